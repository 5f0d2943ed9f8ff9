// Where a replay is saved: the hall's "replays" folder, one folder per user
// and per game, the file named after the game (or the match) and the local
// time. The game title and the match name come from the hall and the
// server, so they are made safe as path parts first.
//
// Portable.
#pragma once

#include <cstddef>
#include <string>

#include "table/dialogs/replay/ReplayStream.h"

// Longest path part taken from a title or a name, in bytes.
constexpr size_t kReplayPathPartBytes = 64;
// Paths must stay below this length (the system's limit with its NUL).
constexpr size_t kReplayPathLimit = 260;

// The text as one path part: the characters \ / : * ? " < > | and control
// bytes become '_', so does a leading '.'; the second byte of a GBK
// character is never taken for one of them. Cut to kReplayPathPartBytes on a
// whole character; an empty text gives "_".
std::string ReplayPathPart(const std::string& text);

// "<name>_<y>年<m>月<d>日<h>时<m>分<s>秒" of the local time, without
// leading zeros.
std::string ReplayFileBase(const std::string& name, const ReplayLocalTime& now);

// The folder of a saved file for the chat line: the text before its last
// backslash; the whole path when it has none or when the last one is its
// first character.
std::string ReplayFolderOf(const std::string& path);

// The folder as the address of a chat link tag: the bytes that the tag's
// scanner reads ('<', '>', ',', ';', '#', '=') and '%' itself become "%XX"
// (upper-case hex), so a folder with them still makes one whole link. A
// GBK character's second byte (0x40 and up) is never one of them.
std::string ReplayFolderLinkAddress(const std::string& folder);

// The chat line that tells where a replay was saved, with the folder of
// the saved path as the link's address.
std::string ReplaySavedChatLine(const std::string& path);

// The chat line of a replay that could not be saved.
std::string ReplayNotSavedChatLine();
