// Small text helpers of the engine: quads, durations, ASCII lower-casing of
// GBK text, integer parsing, quoted text and comma splitting.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Stores the four values in out[0..3] and returns out.
int32_t* MakeQuad(int32_t* out, int32_t a, int32_t b, int32_t c, int32_t d);

// "mm:ss" up to one hour inclusive, "hh:mm:ss" above.
std::string FormatDuration(uint32_t milliseconds);

// Lower-cases 'A'-'Z' in place; a byte of 0x80 or above starts a GBK double
// byte character, which is left alone (its second byte is skipped too).
void LowerCaseAscii(char* text);
void LowerCaseAscii(std::string& text);

// Leading white space, an optional sign and decimal digits; 0 when none.
// Values beyond the 32-bit range are clamped to it.
int32_t ParseInt(const char* text);

// The characters strictly between the first and the last double quote when
// the text holds two at different places; otherwise the text itself.
std::string GetQuotedText(const char* text);

// Cuts the text at every ','; each piece before a comma is appended (even an
// empty one), the piece after the last comma only when it is not empty.
// Returns the list's size afterwards.
size_t TokenizeText(const char* text, std::vector<std::string>* out);

// The pieces of TokenizeText without appending them anywhere.
std::vector<std::string> SplitCommaPieces(const char* text);
