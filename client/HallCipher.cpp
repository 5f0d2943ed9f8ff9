/*
 * Enciphers and deciphers the data exchanged with the hall and checks what comes in. Both
 * directions run through one helper and differ only in the flags passed to the cipher. Outgoing
 * records get a buffer sized by the cipher's length rule, then cut to what was written. Incoming
 * payloads pass the size checks first, so no buffer is allocated for a refused length.
 */
#include "client/HallCipher.h"

#include "client/HallRecords.h"
#include "net/QefCipherBuffer.h"
#include "net/QefKeySettings.h"

const char kHallFrameClass[] = "ZazaZuroFrame";

namespace {

int RunHallCipher(const void* input, size_t length, void* output,
                  size_t capacity, size_t* written, uint32_t flags) {
  QefBlockCipher cipher;
  // Goes in as the room in output and comes back as the length produced.
  size_t outputLength = capacity;
  int ok = cipher.QefCipherBuffer(QefHallKey(), 128,
                                  static_cast<const uint8_t*>(input), length,
                                  static_cast<uint8_t*>(output), &outputLength,
                                  flags);
  // A failed call reports 0, so the capacity is not mistaken for a result length.
  if (written != nullptr) *written = ok ? outputLength : 0;
  return ok;
}

}  // namespace

int EncryptHallData(size_t length, const void* input, void* output,
                    size_t outputCapacity, size_t* written) {
  return RunHallCipher(input, length, output, outputCapacity, written,
                       kQefCipherEncryptFlags);
}

int DecryptHallData(size_t length, void* output, size_t outputCapacity,
                    const void* input, size_t* written) {
  return RunHallCipher(input, length, output, outputCapacity, written,
                       kQefCipherDecryptFlags);
}

std::vector<uint8_t> EncryptHallRecord(const void* record, size_t length) {
  // A record of 532 bytes gets 532 - 4 + 16 = 544 here.
  std::vector<uint8_t> out(QefCipherOutputLength(length));
  size_t written = 0;
  if (!EncryptHallData(length, record, out.data(), out.size(), &written)) {
    return {};
  }
  out.resize(written);
  return out;
}

const char* HallPayloadFaultText(HallPayloadFault fault) {
  switch (fault) {
    case HallPayloadFault::None: return "accepted";
    case HallPayloadFault::NotWholeBlocks: return "not whole 16-byte blocks";
    case HallPayloadFault::TooLarge: return "larger than 1 MiB";
    case HallPayloadFault::TooShort: return "shorter than its record";
    case HallPayloadFault::Cipher: return "the cipher refused it";
  }
  return "unknown";
}

size_t HallPayloadMinimum(uint32_t kind) {
  switch (kind) {
    case kHallLookerOnJoined:
    case kHallPlayerInfo:
      return kHallPlayerRecordSize;
    case kHallPlayerLeft:
      return sizeof(HallPlayerLeftRecord);
    case kHallSignReply:
      return sizeof(SignReply);
    default:
      return 0;
  }
}

HallPayloadFault OpenHallPayload(uint32_t kind, const void* data,
                                 size_t cbData, std::vector<uint8_t>* plain) {
  // Cleared before the checks so that a refusal leaves the caller an empty buffer.
  plain->clear();
  // Zero divides evenly by the block size, so it needs its own test.
  if (cbData == 0 || cbData % kQefCipherBlockSize != 0 || data == nullptr) {
    return HallPayloadFault::NotWholeBlocks;
  }
  if (cbData > kHallPayloadMax) return HallPayloadFault::TooLarge;
  if (cbData < HallPayloadMinimum(kind)) return HallPayloadFault::TooShort;
  // The cipher writes one block more than a whole-block input holds.
  std::vector<uint8_t> out(QefCipherOutputLength(cbData), 0);
  // The tail past cbData is zeroed below whatever the cipher wrote there: for 320 bytes in, out
  // holds 336 and bytes 320 to 335 become zero.
  size_t written = 0;
  if (!DecryptHallData(cbData, out.data(), out.size(), data, &written)) {
    return HallPayloadFault::Cipher;
  }
  // Only the payload's own blocks carry the record.
  for (size_t i = cbData; i < out.size(); ++i) out[i] = 0;
  *plain = std::move(out);
  return HallPayloadFault::None;
}
