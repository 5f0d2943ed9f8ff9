// Stand-in for the framework's file dialog over the system's common
// dialog: open or save mode, a default extension, an initial file name,
// OFN_* flags, a filter in the framework's "text|pattern|...||" form and an
// initial folder. Only what the program uses is offered.
//
// Win32 only.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <string>

class CFileDialog {
 public:
  CFileDialog(BOOL openMode, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags, LPCSTR filter,
              HWND owner);
  CFileDialog(const CFileDialog&) = delete;
  CFileDialog& operator=(const CFileDialog&) = delete;

  // IDOK when the user chose a file, IDCANCEL otherwise.
  INT_PTR DoModal();
  // The chosen file's full path.
  std::string GetPathName() const { return file_; }
  // The system's record; m_ofn.lpstrInitialDir may be set before DoModal.
  OPENFILENAMEA m_ofn;

 private:
  BOOL open_;
  std::string defaultExtension_;
  std::string filter_;  // the framework's '|' turned into NULs
  char file_buffer_[MAX_PATH];
  std::string file_;
};
