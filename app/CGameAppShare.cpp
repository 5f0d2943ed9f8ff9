// The table's share for the running application: the picture is taken of
// the main window (the table window), the hosts come from the program
// ini's [SHARE] section and the share page opens through the client's one
// opener, unsigned.
#include "app/CGameApp.h"
#include "table/dialogs/share/TableShare.h"

namespace {

ShareContext MakeShareContext(CGameApp& app) {
  ShareContext context;
  context.programDir = app.GetProgramDir();
  context.productName = app.GetProductName();
  context.userId = app.GetUserId();
  context.tableWindow = app.GetMainHwnd();
  context.settings = LoadShareSettings(app.GetIniPath().c_str());
  return context;
}

}  // namespace

bool CGameApp::SaveShareScreenshot(const EngineRect* resultBox) {
  ShareContext context = MakeShareContext(*this);
  if (resultBox != nullptr) {
    // The scene fills the window's client area: its coordinates are the
    // window's.
    context.hasResultBox = true;
    context.resultBox = {resultBox->left, resultBox->top, resultBox->right, resultBox->bottom};
  }
  return ::SaveShareScreenshot(context);
}

std::string CGameApp::UploadShareScreenshot(int32_t gameId, int32_t type) {
  return ::UploadShareScreenshot(MakeShareContext(*this), gameId, type);
}

bool CGameApp::ShareToSocial(const void* record, size_t length, const std::string& shareLink) {
  return ::ShareToSocial(MakeShareContext(*this), record, length, shareLink,
                         [this](const std::string& address) { OpenUrlInThread(address.c_str(), 0); });
}
