/*
 * Turns one record body into packet frames at the end of a send buffer. The record is first
 * encoded into a scratch buffer of length-prefixed parts, which the frame builder then cuts and
 * numbers.
 */
#include "net/QefMessageFrames.h"

#include "net/QefByteBuffer.h"
#include "net/QefPacketCodec.h"

bool QefAppendMessageFrames(QefFrameBuilder& builder, uint32_t type,
                            int32_t messageSerial, uint32_t replyWanted,
                            bool crc, const QefRecordBody& body,
                            const QefCodecSettings& codec, uint32_t partLimit,
                            std::vector<uint8_t>* out) {
  // This codec lives for one call, so the key is expanded again for each message sent this way.
  QefPacketCodec coder(codec.key, codec.keyBits, codec.cipherFlags,
                       codec.zlibFlags);
  return QefAppendMessageFrames(builder, type, messageSerial, replyWanted, crc,
                                body, coder, partLimit, out);
}

bool QefAppendMessageFrames(QefFrameBuilder& builder, uint32_t type,
                            int32_t messageSerial, uint32_t replyWanted,
                            bool crc, const QefRecordBody& body,
                            QefPacketCodec& codec, uint32_t partLimit,
                            std::vector<uint8_t>* out) {
  QefByteBuffer packed;
  if (QefEncodeRecord(body, codec, partLimit, &packed) <= 0) return false;
  const size_t start = out->size();
  const bool ok = builder.AppendFrames(packed.Data(), packed.Size(), type,
                                       messageSerial, replyWanted, crc,
                                       partLimit, out);
  // Frames appended before the failure are cut off again, so messages already queued in *out stay
  // intact.
  if (!ok) out->resize(start);
  return ok;
}
