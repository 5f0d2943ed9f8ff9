/*
 * Draws the safe box's balance panel and turns its events into requests to the host and openings
 * of the transfer dialogs. Create makes the content canvas before UpdateBalanceText draws on it,
 * and places the buttons last because their row depends on the canvas's top. Buttons and banner
 * report through event codes to HandleEvent, which calls the matching method. The banner, help
 * text and transfer dialogs are made when first needed and then reused. The balance drawn is
 * balance_, set by SetBalance or by a successful RefreshBalance.
 */
#include "table/dialogs/safebox/SafeBoxDlg.h"

#include <cstdio>
#include <cstring>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/core/util/GameLog.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/WidgetEvents.h"
#include "table/dialogs/safebox/DepositDlg.h"
#include "table/dialogs/safebox/SafeBoxEvents.h"
#include "table/dialogs/safebox/SafeBoxHost.h"

#pragma push_macro("DrawText")
#undef DrawText

namespace {
constexpr int32_t kClientWidth = 366;
constexpr int32_t kClientHeight = 235;
constexpr uint32_t kLineColour = 0x96AFA5;
constexpr char kBannerImage[] = "保险箱广告";
constexpr char kFrameLineImage[] = "保险箱框线";
constexpr char kTransferButtonImage[] = "保险箱按钮";

bool IsWebAddress(const std::string& address) {
  auto starts = [&](const char* scheme) {
    const size_t n = std::strlen(scheme);
    if (address.size() <= n) return false;
    for (size_t i = 0; i < n; ++i) {
      char c = address[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != scheme[i]) return false;
    }
    return true;
  };
  return starts("http://") || starts("https://");
}
}  // namespace

void SafeBoxDlg::Create(int32_t balance) {
  SetName("SafeBoxDlg");
  SetBalance(balance);
  SetClientSize(kClientWidth, kClientHeight);
  BuildFrame(ClientWidth(), ClientHeight(), "保险箱");
  CreateContent();
  UpdateBalanceText();
  CreateButtons();
}

void SafeBoxDlg::SetBalance(int32_t balance) {
  if (balance >= 0) balance_ = balance;
}

void SafeBoxDlg::CreateContent() {
  // One pixel wider than the client area, 367 for 366. MoveTo takes the middle, so half of 367 is
  // added to keep the left edge on the client's left edge.
  content_ = dynamic_cast<CanvasObject*>(CreateCanvas(ClientWidth() + 1, ClientHeight(), kWidgetTransparent));
  if (content_ == nullptr) return;
  content_->SetTopLayer();
  SetContent(content_);
  const EngineRect client = ClientRectInScene();
  content_->MoveTo(client.left + (ClientWidth() + 1) / 2.0, client.top + ClientHeight() / 2.0);
  content_->Refresh();
}

// Clears and repaints the whole content canvas, so whatever is drawn on it must be drawn again
// here. The banner and the help text are child canvases: they survive the clear and are only moved
// into place.
void SafeBoxDlg::UpdateBalanceText() {
  if (content_ == nullptr) return;
  content_->Clear();
  int32_t bw = 0, bh = 0, lw = 0, fh = 0;
  ImageSize(kBannerImage, &bw, &bh);
  ImageSize(kFrameLineImage, &lw, &fh);
  const int32_t W = content_->GetPixelWidth(), H = content_->GetPixelHeight();
  // 1. The banner, made once and drawn again.
  if (banner_ == nullptr && bw > 0 && bh > 0) {
    banner_ = dynamic_cast<CanvasObject*>(CreateCanvas(bw, bh, kWidgetTransparent));
    if (banner_ != nullptr) {
      banner_->SetTopLayer();
      banner_->SetInteractive(true);
      // The click is sent to this dialog's id as kSafeBoxBanner, which HandleEvent answers with
      // OpenPayPage.
      banner_->SubscribeRoute(kEventLeftClick, GetId(), kSafeBoxBanner, 0, 0);
      banner_->SetZ(content_->GetZ() + 0.01);
      content_->AddChild(banner_, kWidgetBodyFlags);
    }
  }
  if (banner_ != nullptr) {
    ImageInfo image;
    GetResource(&image, kBannerImage, 0);
    banner_->Clear();
    banner_->DrawImage(&image, 0, 0, bw, bh, 0.0, 1.0);
    banner_->MoveTo(content_->GetX(), content_->GetTop() + 1 + bh / 2.0);
    // Activated only along with the dialog; otherwise a redraw while the safe box is hidden would
    // activate the banner by itself.
    if (IsActive()) banner_->Activate();
    banner_->Refresh();
  }
  // 2. The lines around the banner and the content.
  content_->SetColor(kLineColour, 1.0);
  // The banner covers rows 1 to bh, so the lines at 0 and bh + 1 enclose it without being covered.
  // W - 1 is the last pixel column.
  content_->DrawLine(0, 0, W, 0);
  content_->DrawLine(0, bh + 1, W, bh + 1);
  content_->DrawLine(0, 0, 0, H);
  content_->DrawLine(W - 1, 0, W - 1, H);
  // 3. The frame line.
  ImageInfo line;
  GetResource(&line, kFrameLineImage, 0);
  // Without a record there is no image to draw; the rest of the layout carries on with the sizes
  // read above.
  if (line.record != nullptr) content_->DrawImage(&line, 5, bh + 20, lw, fh, 0.0, 1.0);
  // 4. and 5. The label and the balance.
  content_->SetFont(12, 400, kWidgetFace);
  content_->SetColor(0, 1.0);
  content_->SetSpacing(0, 4);
  content_->DrawText(13, bh + 15, "您在保险箱存有现银：");
  char amount[32];
  std::snprintf(amount, sizeof amount, "%d 两", static_cast<int>(balance_));
  content_->SetFont(25, 1200, kWidgetFace);
  content_->SetSpacing(1, 4);
  // Centres the text by an estimate of 13 pixels per byte, not per character. With W = 367, an
  // eight-byte text starts at (367 - 104) / 2 = 131.
  content_->DrawText((W - 13 * static_cast<int32_t>(std::strlen(amount))) / 2, bh + 33, amount);
  content_->Refresh();
  // 6. The help text on a canvas of its own, made once.
  if (help_ == nullptr && W > 40) {
    // The width test above keeps this canvas's width positive. The text never changes, so it is
    // drawn once, and later calls only place the canvas.
    help_ = dynamic_cast<CanvasObject*>(CreateCanvas(W - 40, 30, kWidgetTransparent));
    if (help_ != nullptr) {
      help_->SetTopLayer();
      help_->SetZ(content_->GetZ() + 0.01);
      help_->SetFont(12, 400, kWidgetFace);
      help_->SetColor(0, 1.0);
      help_->SetSpacing(0, 4);
      help_->DrawWrappedText(
          "您可以在游戏开始之前取出银子划拨到某个游戏，或者从游戏中划出银子存入到保险箱中，确保安全。", 0);
      content_->AddChild(help_, kWidgetBodyFlags);
    }
  }
  if (help_ != nullptr) {
    // This is the canvas's middle: being 30 high, it spans bh + fh + 30 to bh + fh + 60 below the
    // content's top. CreateButtons counts on that lower edge.
    help_->MoveTo(content_->GetX(), content_->GetTop() + bh + fh + 45);
    if (IsActive()) help_->Activate();
    help_->Refresh();
  }
}

void SafeBoxDlg::CreateButtons() {
  int32_t tw = 0, th = 0, cw = 0, ch = 0;
  ImageSize(kTransferButtonImage, &tw, &th);
  ImageSize(kGameDialogButton, &cw, &ch);
  int32_t bw = 0, bh = 0, lw = 0, fh = 0;
  ImageSize(kBannerImage, &bw, &bh);
  ImageSize(kFrameLineImage, &lw, &fh);
  const EngineRect client = ClientRectInScene();
  // Two transfer buttons, the close button and two gaps of 24. With tw = 90 and cw = 60 the row is
  // 288 wide and starts 39 from the client's left; the middles fall at 84, 198 and 297.
  const int32_t row = 2 * tw + cw + 48;
  const double left = client.left + (ClientWidth() - row) / 2.0;
  const double contentTop = content_ != nullptr ? content_->GetTop() : client.top;
  // Halfway between the help text's lower edge and the client's bottom.
  const double y = ((contentTop + bh + fh + 60) + client.bottom) / 2.0;
  takeButton_ = AddButton(kTransferButtonImage, "划拨到游戏", kSafeBoxTake, left + tw / 2.0, y);
  saveButton_ = AddButton(kTransferButtonImage, "存入保险箱", kSafeBoxSave, left + tw + 24 + tw / 2.0, y);
  closeButton_ = AddButton(kGameDialogButton, "关闭", kSafeBoxClose, left + 2 * tw + 48 + cw / 2.0, y);
  AddCornerClose(kSafeBoxClose);
  // No host counts as not allowed. The buttons stay in the row but disabled, and closing remains
  // possible.
  if (host_ == nullptr || !host_->TransfersAllowed()) {
    if (takeButton_ != nullptr) takeButton_->SetEnabled(false);
    if (saveButton_ != nullptr) saveButton_->SetEnabled(false);
  }
}

// OpenPage leaves checking the address to its caller, so that happens here. An unset address is
// ignored silently; one with another scheme is logged and not opened.
void SafeBoxDlg::OpenPayPage() {
  if (host_ == nullptr) return;
  const std::string address = host_->PayUrl();
  if (address.empty()) return;
  if (!IsWebAddress(address)) {
    WriteRunLog("SafeBoxDlg: the pay page is not a web address; not opened");
    return;
  }
  host_->OpenPage(address);
}

void SafeBoxDlg::RefreshBalance() {
  if (host_ == nullptr) return;
  std::string text;
  int32_t balance = 0;
  if (!host_->QuerySafeBox(&text, &balance)) {
    // A failed query leaves the stored and drawn balance as they were. The null record means that
    // the notice's OK delivers no event.
    host_->ShowNotice("保险箱打开失败。", nullptr, kSafeBoxNoticeSeconds, kNoticeOk, kSafeBoxNoticePicture);
    return;
  }
  if (balance != balance_) {
    balance_ = balance;
    UpdateBalanceText();
  }
}

// Hidden dialogs can be skipped because opening either one centres it anyway.
void SafeBoxDlg::CenterSubDialogs() {
  GameDialog* dialogs[2] = {saveDialog_, takeDialog_};
  for (GameDialog* d : dialogs) {
    if (d != nullptr && d->IsActive()) {
      d->CenterOnSurface();
      d->Refresh();
    }
  }
}

// The dialog is built on the first call only. The steps after that block run at every opening, so
// a dialog that was dragged away comes back to the middle with the amount focused.
void SafeBoxDlg::OpenSaveDialog() {
  if (saveDialog_ == nullptr) {
    saveDialog_ = new SaveDepositDlg();
    saveDialog_->SetHost(host_);
    Attach(saveDialog_);
    saveDialog_->Create(host_ != nullptr ? host_->GameTitle() : std::string());
    saveDialog_->SetZ(kSaveDialogZ);
    saveDialog_->SetDraggable(true);
  }
  saveDialog_->CenterOnSurface();
  saveDialog_->Activate();
  saveDialog_->FocusAmount();
  saveDialog_->Refresh();
}

void SafeBoxDlg::OpenTakeDialog() {
  if (takeDialog_ == nullptr) {
    takeDialog_ = new TakeDepositDlg();
    takeDialog_->SetHost(host_);
    Attach(takeDialog_);
    takeDialog_->Create(host_ != nullptr ? host_->GameTitle() : std::string());
    // Above the safe box (89900) but below the save dialog (89970), which matters when both are
    // open.
    takeDialog_->SetZ(kTakeDialogZ);
    takeDialog_->SetDraggable(true);
  }
  takeDialog_->CenterOnSurface();
  takeDialog_->Activate();
  takeDialog_->FocusAmount();
  takeDialog_->Refresh();
}

int32_t SafeBoxDlg::HandleEvent(EventRecord* record) {
  switch (record->code) {
    case kSafeBoxTake:
      OpenTakeDialog();
      break;
    case kSafeBoxSave:
      OpenSaveDialog();
      break;
    case kSafeBoxClose:
      Close();
      break;
    case kSafeBoxRefresh:
      RefreshBalance();
      break;
    case kSafeBoxBanner:
      OpenPayPage();
      break;
    default:
      break;
  }
  // The base class gets every record, including those handled above, and its result is the one
  // returned.
  return GameDialog::HandleEvent(record);
}

#pragma pop_macro("DrawText")
