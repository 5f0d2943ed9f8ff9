/*
 * Supplies the replay board's clock, its open-file dialog and the hand-over of saved match replays
 * to the FTP upload, by way of Win32 calls; the methods share nothing but the ini path, which the
 * upload rereads on each call.
 */
#include "table/dialogs/replay/ReplayPlatformWin32.h"

#include <windows.h>

#include <cctype>

#include "client/FtpUpload.h"
#include "engine/core/util/GameLog.h"
#include "platform/mfc/FileDialog.h"

uint32_t ReplayPlatformWin32::TickMs() { return GetTickCount(); }

ReplayLocalTime ReplayPlatformWin32::LocalNow() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  ReplayLocalTime now;
  now.date = t.wYear * 10000 + t.wMonth * 100 + t.wDay;
  // 14:05:07 becomes 140507, so packed values of one day compare in time order.
  now.time = t.wHour * 10000 + t.wMinute * 100 + t.wSecond;
  return now;
}

bool ReplayPlatformWin32::ChooseReplayFile(const std::string& folder, std::string* path) {
  CFileDialog dialog(TRUE, "*.zqrep", "Replay Name", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
                     "Rep file(*.zqrep)|*.zqrep||", nullptr);
  dialog.m_ofn.lpstrInitialDir = folder.c_str();
  if (dialog.DoModal() != IDOK) return false;
  *path = dialog.GetPathName();
  return true;
}

void ReplayPlatformWin32::UploadMatchReplay(const std::string& path) {
  char server[64] = {};
  GetPrivateProfileStringA("Replay", "FtpServer", "", server, sizeof server, iniPath_.c_str());
  if (server[0] == '\0') return;
  // The remote name is the file's name with its extension in lower case.
  const size_t slash = path.find_last_of("\\/");
  // Both kinds of slash end the folder part; a path without one is used whole as the name.
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) {
    for (size_t i = dot; i < name.size(); ++i) name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  }
  HANDLE thread = StartFtpUpload(path.c_str(), server, "", name.c_str(), "", "", nullptr, 0);
  if (thread == nullptr) {
    WriteRunLog("replay: the match replay could not be handed to the FTP upload");
    return;
  }
  // Closing the handle does not end the thread, which goes on with the upload.
  CloseHandle(thread);
}
