// Stand-in for the framework's dialog and control classes: a modeless
// dialog made from a template in the program's resources, bound to its
// object from WM_INITDIALOG on; a static control object bound to a control
// of a dialog; the wait cursor for the life of a scope.
//
// Win32 only.
#pragma once

#include <windows.h>

#include "platform/mfc/Wnd.h"

class CDialog : public CWnd {
 public:
  CDialog() = default;
  ~CDialog() override = default;

  // Makes the dialog modeless from template id of the program's resources
  // with the given parent; FALSE when it could not be made.
  BOOL Create(UINT templateId, CWnd* parent);

  // At WM_INITDIALOG: binds the controls (DoDataExchange); TRUE lets the
  // system set the focus.
  virtual BOOL OnInitDialog();

 protected:
  // Binds control objects to the dialog's controls (BindControl).
  virtual void DoDataExchange() {}
  BOOL BindControl(UINT id, CWnd& control) {
    return control.SubclassDlgItem(id, this);
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam,
                                     LPARAM lParam);
};

class CStatic : public CWnd {
 public:
  CStatic() = default;
  ~CStatic() override = default;
};

class CWaitCursor {
 public:
  CWaitCursor() : previous_(::SetCursor(::LoadCursorA(nullptr, IDC_WAIT))) {}
  ~CWaitCursor() { ::SetCursor(previous_); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;

 private:
  HCURSOR previous_;
};
