// Turning outside text (a player's chat, a nickname, a file's line) into
// rich text markup that shows exactly its own characters: the one way such
// text may enter a rich text box or the side panel's chat.
#pragma once

#include <string>

enum class KeepFaceCodes { kNo, kYes };

// Walks the text as the markup scanner does (a byte of 0x81 or more takes
// the next byte with it as one character) and writes:
//   "<" as "#<", ">" as "#>", "#" as "##";
//   with KeepFaceCodes::kYes, a "#" followed by two double-byte characters
//   (a face code such as "#微笑") unchanged, so the chat still shows faces;
//   a lone lead byte at the end of the text is dropped;
//   every other byte as it is.
// Scanning the result makes no tag, colour code, link or object; it yields
// the text's own characters (less "\r", which the scanner always skips).
// A null text gives an empty result.
std::string EscapeMarkup(const char* text, KeepFaceCodes keepFaces);
