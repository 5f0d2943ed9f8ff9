// Small shared services of the client: trimming and '|' splitting, integer
// text, wealth titles, colour texts, GBK-safe text cutting, the machine's
// unique id and the hall's paths. None keeps state between calls. Text is
// GBK: a byte of 0x81 or above starts a two-byte character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/ClientPlatform.h"

// Removes the spaces (0x20 only) at both ends, in place; answers the text.
// Null stays null.
char* TrimSpaces(char* text);

// Splits the text in place on '|' into at most n fields (pointers to their
// starts in fields[]), each separator used becoming a zero. When more text
// follows the n-th field's separator, that separator becomes a zero too and
// *rest points after it; otherwise *rest is null (rest may be null). A null
// text gives 0 fields, an empty text one empty field.
int SplitFields(char* text, char** fields, int n, char** rest);

// "%d".
std::string IntToString(int32_t value);

// The leading decimal integer of a text as atoi reads it (spaces, a sign,
// digits); 0 for null. A number beyond 32 bits keeps its low 32 bits.
int32_t ParseLeadingInt(const char* text);

// The wealth title of a silver amount (GBK), from "负债" below 0 up to
// "世界首富" from 26 214 400.
const char* WealthTitle(int32_t silver);
// Copies the title into out (outSize bytes, cut at a whole character).
char* GetWealthTitle(int32_t silver, char* out, size_t outSize);

// "R G B" (space-separated, the last number read again when fewer are
// given) as a COLORREF, each channel its low byte; the fallback for an
// empty or null text.
uint32_t ParseColorText(const char* text, uint32_t fallback);

// The length of the longest prefix of text[0..length) made of whole
// characters and at most maxBytes long.
size_t WholeCharPrefix(const char* text, size_t length, size_t maxBytes);

// The first maxChars characters of a text (a two-byte character counts
// once and is never split; a lead byte without its trail byte is dropped).
std::string FirstChars(const char* text, size_t maxChars);

// Copies a text so that it fits n bytes: whole when it does; when it is
// longer than 4 bytes and n is at least 4, cut at a whole character and
// ended with ".." (or "." after a two-byte character) so that exactly n
// bytes are written; otherwise the longest whole-character prefix within
// n - 1 bytes and a zero. n = 0 writes nothing. Source and destination may
// be the same buffer.
void CopyTextTruncated(const char* source, char* destination, size_t n);

// Copies at most sourceMax bytes of a text from outside into a field of
// fieldSize bytes: cut at a whole character, terminated, the rest of the
// field zero. Answers whether the text had to be cut.
bool CopyTextField(char* field, size_t fieldSize, const char* source,
                   size_t sourceMax);
// The same for a field in place (a record copied from outside).
bool SanitizeTextField(char* field, size_t fieldSize);
template <size_t N>
bool SanitizeTextField(char (&field)[N]) {
  return SanitizeTextField(field, N);
}
// The text of a fixed field, never past its end.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n]) ++n;
  return std::string(field, n);
}

// The hardware addresses of the Ethernet adapters one after the other in
// the buffer, only whole addresses that fit; answers their number, -1 when
// the adapter list cannot be read.
int GetAdapterAddresses(IClientPlatform& platform, uint8_t* buffer,
                        size_t size);

// The machine's id (at most 31 characters and a zero in out[32]): the hex
// text of the adapter addresses, else the stored id of the hall's sibling
// ini, else a new unique id, which is stored there.
constexpr size_t kMachineIdChars = 31;
void GetMachineUniqueId(IClientPlatform& platform, char out[32]);

// The hall's sibling ini: "\mwrn.ini" in the system directory.
std::string GetHallSiblingIni(IClientPlatform& platform);
// [SYSTEM] ExePath of the sibling ini (at most 259 characters).
std::string GetHallExePath(IClientPlatform& platform);
// Drive and directory of the hall program, ending in a backslash; empty
// when ExePath is not set.
std::string GetHallDirectory(IClientPlatform& platform);
// "%sShare\advert\domain.dat" of the hall directory.
std::string GetAdvertDomainFile(IClientPlatform& platform);
