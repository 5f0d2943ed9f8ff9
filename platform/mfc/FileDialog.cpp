/*
 * Fills the system's open or save record in the constructor, then shows the dialog and keeps the
 * chosen path. The record points into this object's own strings and buffer, so they must stay
 * unchanged until DoModal returns.
 */
#include "platform/mfc/FileDialog.h"

#include <cstring>

CFileDialog::CFileDialog(BOOL openMode, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags,
                         LPCSTR filter, HWND owner)
    : open_(openMode) {
  std::memset(&m_ofn, 0, sizeof m_ofn);
  std::memset(file_buffer_, 0, sizeof file_buffer_);
  if (defaultExtension != nullptr) {
    // The system wants the extension without "*." .
    defaultExtension_ = defaultExtension;
    // Cuts through the last dot: "*.txt" becomes "txt".
    const size_t dot = defaultExtension_.rfind('.');
    if (dot != std::string::npos) defaultExtension_.erase(0, dot + 1);
  }
  if (filter != nullptr) {
    filter_ = filter;
    for (char& c : filter_) {
      if (c == '|') c = '\0';
    }
    // The system's list ends with two NULs; this one and the string's own terminator supply them
    // even when the filter lacks its closing "||".
    filter_.push_back('\0');
  }
  if (fileName != nullptr) std::strncpy(file_buffer_, fileName, sizeof file_buffer_ - 1);
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.hwndOwner = owner;
  m_ofn.lpstrFilter = filter_.empty() ? nullptr : filter_.c_str();
  m_ofn.lpstrFile = file_buffer_;
  m_ofn.nMaxFile = sizeof file_buffer_;
  m_ofn.lpstrDefExt = defaultExtension_.empty() ? nullptr : defaultExtension_.c_str();
  m_ofn.Flags = flags | OFN_EXPLORER;
}

INT_PTR CFileDialog::DoModal() {
  const BOOL ok = open_ ? GetOpenFileNameA(&m_ofn) : GetSaveFileNameA(&m_ofn);
  if (!ok) return IDCANCEL;
  file_ = file_buffer_;
  return IDOK;
}
