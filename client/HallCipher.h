// The cipher of the hall's WM_COPYDATA payloads: AES-128 in ECB mode under
// the hall key (QefHallKey, a setting of [QefKeys]), whole 16-byte blocks,
// no header. Enciphering n bytes gives n - n % 16 + 16 bytes, so a buffer
// for either direction is sized by QefCipherOutputLength.
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Enciphers length bytes of input into output (which holds
// QefCipherOutputLength(length) bytes); answers the cipher's result, 1 on
// success. *written, when given, receives the output length.
int EncryptHallData(size_t length, const void* input, void* output,
                    size_t outputCapacity, size_t* written = nullptr);
// Deciphers length bytes (a multiple of 16) of input into output.
int DecryptHallData(size_t length, void* output, size_t outputCapacity,
                    const void* input, size_t* written = nullptr);

// Enciphers a whole record into a new buffer (its length rounded up by the
// cipher rule).
std::vector<uint8_t> EncryptHallRecord(const void* record, size_t length);

// Why a payload from the hall was refused.
enum class HallPayloadFault {
  None,
  NotWholeBlocks,  // cbData is not a multiple of 16 (or is 0)
  TooLarge,        // over kHallPayloadMax
  TooShort,        // shorter than the fixed part the kind carries
  Cipher,          // the cipher refused
};
const char* HallPayloadFaultText(HallPayloadFault fault);

// The fixed part (plain bytes) a kind must carry: 320 for 4 and 7, 16 for
// 6, 272 for 14, 0 (any whole blocks) for 1 and 13 and unknown kinds.
size_t HallPayloadMinimum(uint32_t kind);

// Checks and deciphers one payload of the given kind. On success *plain
// holds QefCipherOutputLength(cbData) bytes of which the first cbData are
// the record (the rest zero); otherwise *plain is empty and the fault is
// answered.
HallPayloadFault OpenHallPayload(uint32_t kind, const void* data,
                                 size_t cbData, std::vector<uint8_t>* plain);
