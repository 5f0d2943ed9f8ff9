// The message layers as the game server applies them, over the network
// library's codec: records go out enciphered under the channel key without
// the zlib layer, cut into parts of at most 4000 bytes, every frame with its
// CRC; received messages are decoded by their own layer flags (both layers
// are understood). A link keeps one codec (ServerMakeCodec) for all its
// messages, so its key is expanded once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "net/QefFrame.h"
#include "net/QefPacketCodec.h"

// The codec of a link under the 16-byte channel key.
std::unique_ptr<QefPacketCodec> ServerMakeCodec(const uint8_t key[16]);

// Appends the frames of the record {head word 1 = word1, data} to out, as
// packet type `type` with message serial `serial`.
bool ServerAppendMessage(QefFrameBuilder& builder, QefPacketCodec& codec,
                         uint32_t type, int32_t serial, int32_t word1,
                         const void* data, size_t size,
                         std::vector<uint8_t>* out);

// A complete parts buffer of the receiver (record head block, then parts)
// decoded into head word 1 and the data. False when it cannot be decoded.
bool ServerDecodeMessage(QefPacketCodec& codec, const uint8_t* parts,
                         size_t size, int32_t* word1,
                         std::vector<uint8_t>* data);
