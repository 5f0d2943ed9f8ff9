// The protection-password key pad's transform, shared by the client's key
// pad and the stand-in game server that checks a take from the safe box.
//
// The typed digits never leave the client: they are cut from their start
// into at most four pieces of `pieceWidth` digits (the last piece holds what
// remains), each piece read as a decimal number, and the sum of the pieces is
// added to the two parts of the server's challenge (challenge / divisor and
// challenge % divisor, truncating toward zero). The sum wraps as signed
// 32-bit arithmetic does on the wire.
//
// The two constants are the [QefKeys] settings KeyPadPieceWidth and
// KeyPadSplitDivisor (QefKeySettings.h); the client and the server read them
// from the same defaults.
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kQefKeyPadMinDigits = 8;
constexpr size_t kQefKeyPadMaxDigits = 16;

// Computes the key-pad result of `digits` (exactly `length` bytes, each
// '0'..'9', 8 to 16 of them) and `challenge` into *result. False, with
// *result untouched, for a length outside 8..16, a byte that is not a digit,
// a piece width outside 4..9 (four pieces must cover 16 digits and a piece
// must fit 32 bits) or a divisor below 1.
bool QefKeyPadResultWith(const char* digits, size_t length, int32_t challenge,
                         int pieceWidth, int32_t splitDivisor,
                         int32_t* result);

// The same with the process-wide settings (QefKeyPadPieceWidth,
// QefKeyPadSplitDivisor).
bool QefKeyPadResult(const char* digits, size_t length, int32_t challenge,
                     int32_t* result);

// The two halves of the transform, for a checker that keeps only the piece
// sum of a password, never its digits. The sum of the pieces of `digits`
// (as above; false, *sum untouched, on the same faults), wrapping in 32
// bits; and the result of a piece sum for a challenge. The result of
// digits and challenge is always QefKeyPadCombine(piece sum, challenge).
bool QefKeyPadPieceSumWith(const char* digits, size_t length, int pieceWidth,
                           uint32_t* sum);
bool QefKeyPadPieceSum(const char* digits, size_t length, uint32_t* sum);
// False for a divisor below 1.
bool QefKeyPadCombineWith(uint32_t pieceSum, int32_t challenge,
                          int32_t splitDivisor, int32_t* result);
bool QefKeyPadCombine(uint32_t pieceSum, int32_t challenge, int32_t* result);
