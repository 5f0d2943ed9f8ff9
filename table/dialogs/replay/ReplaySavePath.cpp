/*
 * Turns names and local times into file names, and saved paths into chat lines. ReplayFileBase
 * adds its stamp to the name unchecked, so a foreign name goes through ReplayPathPart first. The
 * saved line passes the path through ReplayFolderOf and then ReplayFolderLinkAddress. The
 * functions share no state.
 */
#include "table/dialogs/replay/ReplaySavePath.h"

#include <cstdio>
#include <cstring>

std::string ReplayPathPart(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x81 && i + 1 < text.size()) {
      // A double-byte character: its second byte may look like '\' or '|'.
      if (out.size() + 2 > kReplayPathPartBytes) break;
      // With 63 bytes in out the check above ends the part there, since only half the character
      // would fit.
      out.append(text, i, 2);
      i += 2;
      continue;
    }
    if (out.size() + 1 > kReplayPathPartBytes) break;
    // A byte from 0x80 up gets here only as 0x80 itself or as a lead byte that ends the text.
    const bool bad = c < 0x20 || c == 0x7F || c >= 0x80 || std::strchr("\\/:*?\"<>|", c) != nullptr ||
                     (out.empty() && c == '.');
    out.push_back(bad ? '_' : static_cast<char>(c));
    ++i;
  }
  return out.empty() ? std::string("_") : out;
}

std::string ReplayFileBase(const std::string& name, const ReplayLocalTime& now) {
  char stamp[96];
  // A packed time of 90507 splits into 9, 5 and 7.
  std::snprintf(stamp, sizeof stamp, "_%d年%d月%d日%d时%d分%d秒", static_cast<int>(now.date / 10000),
                static_cast<int>(now.date / 100 % 100), static_cast<int>(now.date % 100),
                static_cast<int>(now.time / 10000), static_cast<int>(now.time / 100 % 100),
                static_cast<int>(now.time % 100));
  return name + stamp;
}

std::string ReplayFolderOf(const std::string& path) {
  const size_t slash = path.rfind('\\');
  if (slash == std::string::npos || slash == 0) return path;
  return path.substr(0, slash);
}

std::string ReplayFolderLinkAddress(const std::string& folder) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(folder.size());
  for (const char c : folder) {
    switch (c) {
      case '<': case '>': case ',': case ';': case '#': case '=': case '%': {
        const unsigned char b = static_cast<unsigned char>(c);
        out += '%';
        // '#' is 0x23 and comes out as "%23".
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
        break;
      }
      default:
        out += c;
    }
  }
  return out;
}

std::string ReplaySavedChatLine(const std::string& path) {
  return " <z=zq系统通知><c=255> 游戏录像已保存到<url_text=" + ReplayFolderLinkAddress(ReplayFolderOf(path)) +
         ",录像目录><c=255>\r\n";
}

std::string ReplayNotSavedChatLine() { return " <z=zq系统通知><c=255> 游戏录像未能保存。<c=255>\r\n"; }
