// The record blocks handed to the owner of a connection for one incoming
// message or one connection event, and their coding.
//
// Record bytes (the input of the encoder, the output of the decoder):
//   [six message-head words] [data length n, signed] [n bytes of data]
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/QefByteBuffer.h"

// The head of a received message (24 bytes, the same words as the record
// head block at the front of a parts buffer).
struct QefRecordHead {
  uint32_t socket = 0;        // 0: the connection's socket handle (32 bits)
  uint32_t serial = 0;        // 1: message serial; 0 for an event
  uint32_t replyWanted = 0;   // 2: reply-wanted flag; 0 for an event
  uint32_t connectionId = 0;  // 3: connection id when the record was made
  uint32_t unused4 = 0;
  uint32_t unused5 = 0;
};
static_assert(sizeof(QefRecordHead) == 24, "the record head is six words");

// The body: the six message-head words, the data length and the data. It
// lives in one process only, so the data pointer is a full pointer beside
// the words. A body owns its data block (QefAllocRecordData /
// QefFreeRecordData).
struct QefRecordBody {
  // Word 1 is the request, notification or result id; for an event all are
  // zero except word 1 (kQefEventClosed or kQefEventError).
  uint32_t words[6] = {};
  int32_t length = 0;        // data length in bytes, never negative here
  uint8_t* data = nullptr;   // length bytes, or null when length is 0
};

constexpr uint32_t kQefEventClosed = 1;  // closed by the peer
constexpr uint32_t kQefEventError = 2;   // socket or protocol error

// Size of the six head words and the length word of the record bytes.
constexpr size_t kQefRecordFixedSize = 28;
// The largest data length a record may carry.
constexpr size_t kQefRecordDataBound = (size_t(1) << 20) - kQefRecordFixedSize;

// A new data block of n bytes (null for n = 0 or when memory runs out).
uint8_t* QefAllocRecordData(size_t n);
// Frees the data block and clears the pointer and the length; nothing for
// a null body or pointer.
void QefFreeRecordData(QefRecordBody* body);
// Frees, in this order, the body's data, the body and the head (each may be
// null): what every receiver of a record pair does.
void QefFreeRecord(QefRecordHead* head, QefRecordBody* body);

// Copies the eight words; a length above 0 gets a new data block with a
// copy of the data, else the pointer is null. False (target data null,
// length 0) when the block cannot be made or the source's length is
// negative or its data missing.
bool QefCopyRecordBody(QefRecordBody* target, const QefRecordBody* source);

// From the parts buffer of a complete message (a 24-byte record head block,
// then the parts as length-prefixed slices) to a new heap head and body
// (delete / QefFreeRecord). False, with nothing made, when the buffer is
// shorter than the head, the parts do not unpack, a layer fails, or the
// record is short: fewer than 28 bytes, a negative length, or fewer data
// bytes than its length word.
bool QefDecodeRecord(const uint8_t* bytes, size_t size, QefRecordHead** head,
                     QefRecordBody** body, const uint8_t* key, int keyBits,
                     uint32_t cipherFlags, uint32_t zlibFlags,
                     uint32_t partLimit);

class QefPacketCodec;

// The same through a codec the caller keeps (one per connection: its key is
// expanded once, not per message).
bool QefDecodeRecord(const uint8_t* bytes, size_t size, QefRecordHead** head,
                     QefRecordBody** body, QefPacketCodec& codec,
                     uint32_t partLimit);

// The record bytes of a body, encoded with the codec settings and packed
// into parts of at most partLimit bytes (parts is emptied first). Answers
// the number of parts, 0 on failure (a negative length, data missing, a
// record above 1 MiB, or a failing layer).
int QefEncodeRecord(const QefRecordBody& body, const uint8_t* key, int keyBits,
                    uint32_t cipherFlags, uint32_t zlibFlags,
                    uint32_t partLimit, QefByteBuffer* parts);
// The same through a codec the caller keeps.
int QefEncodeRecord(const QefRecordBody& body, QefPacketCodec& codec,
                    uint32_t partLimit, QefByteBuffer* parts);
