#include "platform/mfc/Dialog.h"

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  if (GetSafeHwnd() != nullptr) return FALSE;
  HWND hwnd = ::CreateDialogParamA(
      ::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId),
      parent ? parent->GetSafeHwnd() : nullptr, DialogProc,
      reinterpret_cast<LPARAM>(this));
  return hwnd != nullptr;
}

BOOL CDialog::OnInitDialog() {
  DoDataExchange();
  return TRUE;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CWnd::WindowProc(message, wParam, lParam);
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM,
                                     LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  // From here on the dialog's messages reach the object's WindowProc, and
  // its default processing is the system dialog procedure (which calls
  // this one, which then leaves every message to it).
  CDialog* self = reinterpret_cast<CDialog*>(lParam);
  if (self == nullptr || !self->AttachDialogWindow(hwnd)) return TRUE;
  return self->OnInitDialog();
}
