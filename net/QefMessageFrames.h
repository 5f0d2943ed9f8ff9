// All frames of one message at once: the record encoded and packed by the
// codec (QefEncodeRecord), then cut into numbered, optionally checksummed
// packet frames. For peers that write whole messages into a send queue,
// such as the stand-in game server.
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/QefFrame.h"
#include "net/QefRecord.h"

// Codec settings of one connection.
struct QefCodecSettings {
  const uint8_t* key = nullptr;  // keyBits / 8 bytes
  int keyBits = 0;
  uint32_t cipherFlags = 0;      // 0 or containing 0x100
  uint32_t zlibFlags = 0;        // 0 or containing 0x400
};

// Appends every frame of the message carrying body to *out: packet type
// (kQefPacketMessage or kQefPacketReply), message serial (the request's
// for a reply, builder.NextMessageSerial() otherwise), reply-wanted flag
// and CRC choice; the packet serials come from the builder. False, with
// nothing appended, when the record cannot be encoded.
bool QefAppendMessageFrames(QefFrameBuilder& builder, uint32_t type,
                            int32_t messageSerial, uint32_t replyWanted,
                            bool crc, const QefRecordBody& body,
                            const QefCodecSettings& codec, uint32_t partLimit,
                            std::vector<uint8_t>* out);
// The same through a codec the caller keeps (one per connection).
bool QefAppendMessageFrames(QefFrameBuilder& builder, uint32_t type,
                            int32_t messageSerial, uint32_t replyWanted,
                            bool crc, const QefRecordBody& body,
                            QefPacketCodec& codec, uint32_t partLimit,
                            std::vector<uint8_t>* out);
