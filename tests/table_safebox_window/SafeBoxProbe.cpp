// safebox-probe.exe: the client program (hwmb.exe's application object and
// rule object) with a driver thread that works the safe box at the live
// table the way a player does: mouse and key messages sent to the table
// window, the scene read under the engine's run lock only to find where to
// click, what the notices say, what an edit reads and which digit each key
// pad key shows. The stand-in hall starts it against the stand-in server,
// whose accounts.db the test's runner reads whenever the driver asks (the
// files db-ask.txt and db-answer.txt beside the program). Each step's
// outcome goes to probe-result.txt; the program then exits with 0 when
// every step held.
#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "client/ProgramRule.h"
#include "app/CCardGameApp.h"
#include "app/ClientResources.h"
#include "app/CommThread.h"
#include "client/PlayerRecord.h"
#include "engine/core/host/LumenvarWnd.h"
#include "engine/core/object/AreaObject.h"
#include "engine/widgets/ImageButton.h"
#include "table/dialogs/CSysInfoBox.h"
#include "table/dialogs/safebox/DepositDlg.h"
#include "table/dialogs/safebox/DropCombo.h"
#include "table/dialogs/safebox/AmountInput.h"
#include "table/dialogs/safebox/NumKeyPadDlg.h"
#include "table/dialogs/safebox/NumberEdit.h"
#include "table/dialogs/safebox/SafeBoxDialogs.h"
#include "table/dialogs/safebox/SafeBoxDlg.h"
#include "table/dialogs/safebox/SafeBoxEvents.h"
#include "table/dialogs/safebox/SafeBoxHost.h"
#include "table/dialogs/safebox/SetDepositDlg.h"
#include "table/frame/InputBar.h"
#include "table/frame/PopupMenu.h"
#include "tests/client_system/SystemWindow.h"

namespace {

// The account's protection password, given to the server by the runner.
constexpr char kPassword[] = "20240305";
constexpr int32_t kStartSilver = 10000;
// How long a state may take on a loaded machine before its wait fails.
constexpr DWORD kStateMs = 30000;
// How long a click may take to show before it counts as dropped and is
// made again.
constexpr DWORD kClickMs = 15000;

std::string ProgramFile(const char* name) { return CGameApp::GetModuleDir() + name; }

std::string ReadText(const std::string& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    std::fclose(f);
  }
  return out;
}

void WriteText(const std::string& path, const std::string& text) {
  const std::string part = path + ".part";
  if (FILE* f = std::fopen(part.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    ::MoveFileExA(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
}

class Driver {
 public:
  explicit Driver(CGameApp* app) : app_(app) {}

  int Run() {
    result_ = ProgramFile("probe-result.txt");
    WriteText(result_, "");
    const bool ready = WaitFor("the table with the safe-box button", 60000, [&] {
      return Button() != nullptr && Button()->IsActive() && OwnSilver() == kStartSilver;
    });
    Check(ready, "the table shows the safe-box button (" + std::string(Button() != nullptr ? "found" : "none") +
                     "), the game silver is " + std::to_string(OwnSilver()));
    if (!ready) return Finish();
    // The connection's wait text was shown before the table and is hidden
    // by now or soon: its show may still take the table window's activation.
    WaitTextCameAndWent("the connection's wait text");
    QuickSetMenu();
    OpenSafeBoxFromTheMenu();
    SaveZeroIsRefused();
    CancelledConfirmationMovesNothing();
    SaveFiveHundred();
    TakeThreeHundredByTheKeyPad();
    AWrongPasswordIsRefused();
    QuickAmountsAreWritten();
    QuickSetSavesTheExactDifference();
    QuickSetTakesTheExactDifference();
    KeyPadsWereShuffled();
    return Finish();
  }

 private:
  // ------------------------------------------------------------ steps

  void QuickSetMenu() {
    Step("the quick-set menu");
    ShowMenu();
    PopupMenu* menu = Menu();
    std::vector<std::string> captions;
    bool enabled = true;
    Locked([&] {
      for (int i = 0; i < 8; ++i) {
        PopupMenuItem* item = menu != nullptr ? menu->GetItem(i) : nullptr;
        captions.push_back(item != nullptr ? item->GetCaption() : "-");
        if (i < 6 && item != nullptr && !item->IsInteractive()) enabled = false;
      }
    });
    Check(captions.size() == 8 && captions[0] == "100 两" && captions[5] == "30000 两" && captions[6] == "快速设银" &&
              captions[7] == "保 险 箱",
          "the menu shows the six default amounts and the two dialogs");
    Check(enabled, "a room with the transfer option enables the amounts");
    HideMenu();
  }

  void OpenSafeBoxFromTheMenu() {
    Step("the safe box opens from the menu");
    ShowMenu();
    BlankWaitText();
    ClickMenuItem(7);
    Check(WaitFor("the safe box", kStateMs, [&] { return Box() != nullptr && Box()->IsActive(); }), "the safe box shows");
    WaitTextCameAndWent("the safe box's wait text");
    int32_t balance = -1;
    Locked([&] { balance = Box() != nullptr ? Box()->GetBalance() : -1; });
    Check(balance == 0, "its balance is the server's 0");
  }

  void SaveZeroIsRefused() {
    Step("save 0 is refused before any request");
    DepositDlg* save = OpenTransfer(true);
    if (save == nullptr) return;
    TypeAmount(save, "0");
    const uint32_t seen = NewestNoticeId();
    ClickButtonWithCode(save, kSaveOk);
    const uint32_t notice = WaitNotice(seen);
    Check(notice != 0 && NoticeText(notice) == "请输入银子数额。", "the notice asks for an amount");
    CloseNotice(notice, 0);
    ExpectDatabase(kStartSilver, 0, "nothing moved");
  }

  void CancelledConfirmationMovesNothing() {
    Step("a cancelled confirmation");
    DepositDlg* save = OpenTransfer(true);
    if (save == nullptr) return;
    TypeAmount(save, "500");
    const uint32_t seen = NewestNoticeId();
    ClickButtonWithCode(save, kSaveOk);
    const uint32_t confirm = WaitNotice(seen);
    Check(confirm != 0 && ButtonCount(confirm) == 2, "the save asks to confirm with OK and Cancel");
    CloseNotice(confirm, 1);
    // A transfer that went anyway would show here or, were it late, in the
    // exact balances the next steps expect.
    ExpectDatabase(kStartSilver, 0, "nothing moved");
  }

  void SaveFiveHundred() {
    Step("save 500");
    DepositDlg* save = OpenTransfer(true);
    if (save == nullptr) return;
    TypeAmount(save, "500");
    uint32_t seen = NewestNoticeId();
    ClickButtonWithCode(save, kSaveOk);
    const uint32_t confirm = WaitNotice(seen);
    Check(confirm != 0 && ButtonCount(confirm) == 2, "the confirmation");
    seen = NewestNoticeId();
    BlankWaitText();
    CloseNotice(confirm, 0);
    WaitTextCameAndWent("the save's wait text");
    const uint32_t done = WaitNotice(seen);
    Check(done != 0 && NoticeText(done) == "银子已经存入保险箱！", "the success notice: " + NoticeText(done));
    CloseNotice(done, 0);
    Check(WaitFor("the safe box to close", kStateMs, [&] { return !Box()->IsActive(); }),
          "the success notice's OK closes the safe box");
    ExpectDatabase(kStartSilver - 500, 500, "500 went into the safe box");
  }

  void TakeThreeHundredByTheKeyPad() {
    Step("take 300 through the key pad");
    Take("300", kPassword, "safebox-keypad.png");
    const uint32_t done = WaitNotice(noticeBefore_);
    Check(done != 0 && NoticeText(done).find("银子已经成功划入") == 0, "the success notice: " + NoticeText(done));
    CloseNotice(done, 0);
    ExpectDatabase(kStartSilver - 200, 200, "300 came out of the safe box");
  }

  void AWrongPasswordIsRefused() {
    Step("a wrong password");
    Take("100", "11112222");
    const uint32_t refused = WaitNotice(noticeBefore_);
    Check(refused != 0 && NoticeText(refused) == "保护密码计算结果错误。",
          "the server's 1011 text: " + NoticeText(refused));
    CloseNotice(refused, 0);
    ExpectDatabase(kStartSilver - 200, 200, "nothing moved");
    CloseTransfers();
  }

  void QuickAmountsAreWritten() {
    Step("the quick-amount dialog writes Fix0..Fix5");
    ShowMenu();
    ClickMenuItem(6);
    SetDepositDlg* dialog = nullptr;
    Check(WaitFor("the quick-amount dialog", kStateMs, [&] {
            dialog = Dialogs() != nullptr ? Dialogs()->GetQuickAmountDialog() : nullptr;
            return dialog != nullptr && dialog->IsActive();
          }),
          "the dialog shows");
    if (dialog == nullptr) return;
    const char* amounts[] = {"9000", "9600", "300", "400", "500", "600"};
    for (int i = 0; i < SetDepositDlg::kAmounts; ++i) {
      NumberEdit* edit = nullptr;
      AmountInput* input = nullptr;
      Locked([&] {
        input = dialog->GetInput(i);
        edit = input != nullptr ? input->GetEdit() : nullptr;
      });
      const std::string text = input != nullptr ? TypeInto(edit, input, amounts[i]) : std::string();
      Check(text == amounts[i], std::string("input ") + std::to_string(i) + " reads " + amounts[i] + ", not " + text);
    }
    ClickButtonWithCode(dialog, kQuickAmountsOk);
    Check(WaitFor("the dialog to close", kStateMs, [&] { return !dialog->IsActive(); }), "OK closes the dialog");
    SafeBoxHost* host = app_->SafeBox();
    for (int i = 0; i < SetDepositDlg::kAmounts; ++i) {
      char key[8];
      std::snprintf(key, sizeof key, "Fix%d", i);
      std::string value;
      Locked([&] { value = host != nullptr ? host->ReadSetting(SettingsFile::kUser, "FIXDEPOSIT", key) : ""; });
      Check(value == amounts[i], std::string(key) + " is " + amounts[i] + " in the per-user file, not '" + value + "'");
    }
  }

  void QuickSetSavesTheExactDifference() {
    Step("the quick set saves what is above the amount");
    ShowMenu();
    std::string caption;
    Locked([&] { caption = Menu()->GetItem(0)->GetCaption(); });
    Check(caption == "9000 两", "the menu reads the file again: " + caption);
    const uint32_t seen = NewestNoticeId();
    BlankWaitText();
    ClickMenuItem(0);
    WaitTextCameAndWent("the quick save's wait text");
    const uint32_t done = WaitNotice(seen);
    Check(done != 0 && NoticeText(done).find("(已经存入保险箱 800 两，") != std::string::npos &&
              NoticeText(done).find("当前有银子 9000 两)") != std::string::npos,
          "the notice names 800 and 9000: " + NoticeText(done));
    CloseNotice(done, 0);
    ExpectDatabase(9000, 1000, "exactly 800 was saved");
  }

  void QuickSetTakesTheExactDifference() {
    Step("the quick set takes what is below the amount");
    WaitFor("the game silver", kStateMs, [&] { return OwnSilver() == 9000; });
    ShowMenu();
    BlankWaitText();
    ClickMenuItem(1);
    NumKeyPadDlg* pad = WaitKeyPad();
    WaitTextCameAndWent("the protection query's wait text");
    if (pad == nullptr) return;
    Check(pad->GetMode() == 1, "the bar's key pad answers the bar");
    const uint32_t seen = NewestNoticeId();
    TypeOnKeyPad(pad, kPassword);
    const uint32_t done = WaitNotice(seen);
    Check(done != 0 && NoticeText(done).find("(已经从保险箱中取出 600 两，") != std::string::npos &&
              NoticeText(done).find("当前有银子 9600 两)") != std::string::npos,
          "the notice names 600 and 9600: " + NoticeText(done));
    CloseNotice(done, 0);
    ExpectDatabase(9600, 400, "exactly 600 was taken");
  }

  void KeyPadsWereShuffled() {
    Step("the key pad's keys are shuffled");
    bool permutations = !layouts_.empty();
    for (const std::vector<int32_t>& layout : layouts_) {
      std::vector<int32_t> sorted = layout;
      std::sort(sorted.begin(), sorted.end());
      for (int32_t d = 0; d < 10; ++d) permutations = permutations && sorted.size() == 10 && sorted[size_t(d)] == d;
    }
    Check(permutations, "each showing is a permutation of 0..9");
    const std::set<std::vector<int32_t>> distinct(layouts_.begin(), layouts_.end());
    Check(layouts_.size() >= 3 && distinct.size() == layouts_.size(), "each showing has a new order");
  }

  // ------------------------------------------------------------ flows

  // Opens the safe box when it is hidden, then its save or take dialog.
  DepositDlg* OpenTransferOf(bool save) {
    if (Box() == nullptr || !Box()->IsActive()) {
      ShowMenu();
      BlankWaitText();
      ClickMenuItem(7);
      WaitFor("the safe box", kStateMs, [&] { return Box() != nullptr && Box()->IsActive(); });
      WaitTextCameAndWent("the safe box's wait text");
    }
    DepositDlg* dialog = nullptr;
    auto current = [&] {
      dialog = Box() != nullptr ? (save ? static_cast<DepositDlg*>(Box()->GetSaveDialog())
                                        : static_cast<DepositDlg*>(Box()->GetTakeDialog()))
                                : nullptr;
      return dialog != nullptr && dialog->IsActive();
    };
    bool open = false;
    Locked([&] { open = current(); });
    if (open) return dialog;
    // A busy machine may drop a click; the button is pressed again then.
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
      ImageButton* button = nullptr;
      Locked([&] { button = Box() != nullptr ? (save ? Box()->GetSaveButton() : Box()->GetTakeButton()) : nullptr; });
      ClickObject(button);
      shown = WaitFor(save ? "the save dialog" : "the take dialog", kClickMs, current);
    }
    Check(shown, save ? "the save dialog shows" : "the take dialog shows");
    return shown ? dialog : nullptr;
  }
  DepositDlg* OpenTransfer(bool save) { return OpenTransferOf(save); }

  // With a shot name, the window is saved as PNG while the key pad shows.
  void Take(const char* amount, const char* digits, const char* shot = nullptr) {
    DepositDlg* take = OpenTransferOf(false);
    if (take == nullptr) return;
    TypeAmount(take, amount);
    const WindowShot before = CaptureClient(Window());
    BlankWaitText();
    ClickButtonWithCode(take, kTakeOk);
    NumKeyPadDlg* pad = WaitKeyPad();
    WaitTextCameAndWent("the protection query's wait text");
    if (pad == nullptr) return;
    Check(pad->GetMode() == 0, "the take dialog's key pad answers the dialog");
    const char* shots = std::getenv("QEF_SCREENSHOT_DIR");
    if (shot != nullptr && shots != nullptr) {
      // The shot once the pad is on the screen: its middle no longer shows
      // what stood there before.
      int x = 0, y = 0;
      Locked([&] {
        x = static_cast<int>(pad->GetX());
        y = static_cast<int>(pad->GetY());
      });
      WindowShot shown;
      const bool painted = CaptureUntil(Window(), &shown,
                                        [&](const WindowShot& s) { return ChangedAround(before, s, x, y, 20) > 100; });
      Check(painted, "the key pad is on the screen");
      Check(SavePng(shown, std::string(shots) + "\\" + shot), std::string("the window is saved as ") + shot);
    }
    noticeBefore_ = NewestNoticeId();
    TypeOnKeyPad(pad, digits);
  }

  void CloseTransfers() {
    Locked([&] {
      if (Box() != nullptr) {
        if (Box()->GetTakeDialog() != nullptr) Box()->GetTakeDialog()->Close();
        if (Box()->GetSaveDialog() != nullptr) Box()->GetSaveDialog()->Close();
        Box()->Close();
      }
    });
  }

  NumKeyPadDlg* WaitKeyPad() {
    NumKeyPadDlg* pad = nullptr;
    const bool shown = WaitFor("the key pad", kStateMs, [&] {
      pad = Dialogs() != nullptr ? Dialogs()->GetKeyPad() : nullptr;
      return pad != nullptr && pad->IsActive();
    });
    Check(shown, "the key pad shows");
    return shown ? pad : nullptr;
  }

  // Reads which digit each key shows, then clicks the keys of the digits
  // and OK, which takes the silver behind a wait text. The digits are never
  // written anywhere.
  void TypeOnKeyPad(NumKeyPadDlg* pad, const char* digits) {
    std::vector<int32_t> layout;
    Locked([&] {
      for (size_t i = 0; i < NumKeyPadDlg::kDigitKeys; ++i) layout.push_back(pad->KeyDigit(i));
    });
    layouts_.push_back(layout);
    for (const char* d = digits; *d != '\0'; ++d) {
      for (size_t i = 0; i < layout.size(); ++i) {
        if (layout[i] != *d - '0') continue;
        ImageButton* key = nullptr;
        size_t before = 0;
        Locked([&] {
          key = pad->GetKey(i);
          before = pad->TypedLength();
        });
        // A click the busy machine dropped is made again.
        for (int attempt = 0; attempt < 3; ++attempt) {
          ClickObject(key);
          if (WaitFor("the key's digit", kClickMs, [&] { return pad->TypedLength() > before; })) break;
        }
      }
    }
    size_t typed = 0;
    Locked([&] { typed = pad->TypedLength(); });
    Check(typed == std::strlen(digits), "every key click typed one digit");
    ImageButton* ok = nullptr;
    Locked([&] { ok = pad->GetKey(11); });
    BlankWaitText();
    ClickObject(ok);
    WaitTextCameAndWent("the take's wait text");
  }

  void TypeAmount(DepositDlg* dialog, const char* amount) {
    NumberEdit* edit = nullptr;
    DropCombo* input = nullptr;
    Locked([&] {
      input = dialog->GetAmountInput();
      edit = input != nullptr ? input->GetEdit() : nullptr;
    });
    const std::string text = input != nullptr ? TypeInto(edit, input, amount) : std::string();
    Check(text == amount, std::string("the typed amount reads ") + amount + ", not " + text);
  }
  // Clicks into the edit, empties it and types the amount a digit at a
  // time, each one read back before the next. Every key is taken by the
  // window before the next is made (see Key), so when a state does not come
  // (the click did not give the edit the focus, a digit went astray) nothing
  // is left in flight and the whole is made again from the empty edit.
  // Answers what the input reads at the end.
  template <typename Input>
  std::string TypeInto(NumberEdit* edit, Input* input, const char* amount) {
    auto read = [&] { return input->GetText(); };
    std::string text;
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (attempt > 0) Log("  typing again: the edit read '" + text + "'");
      ClickObject(edit);
      if (!WaitFor("the edit to take the focus", kClickMs, [&] { return (edit->GetFlags() & kSceneHasFocus) != 0; })) {
        continue;
      }
      // The caret to the end of what the box holds, everything before it
      // removed.
      for (int i = 0; i < 12; ++i) Key(VK_RIGHT, 0);
      for (int i = 0; i < 12; ++i) Key(VK_BACK, 0);
      if (!WaitFor("the edit to read empty", kStateMs, [&] { return (text = read()).empty(); })) continue;
      std::string typed;
      for (const char* c = amount; *c != '\0' && text == typed; ++c) {
        const std::string before = text;
        Key(static_cast<UINT>(*c), *c);
        typed += *c;
        WaitFor("the digit in the edit", kStateMs, [&] { return (text = read()) != before; });
      }
      if (text == amount) return text;
    }
    return text;
  }

  // ------------------------------------------------------------ scene

  template <typename F>
  void Locked(F f) {
    CLumenvarWnd* window = app_->GetMainWindow();
    if (window == nullptr) return;
    EngineLockGuard guard(window->GetCore()->GetRunLock());
    f();
  }
  SceneObject* Find(const char* name) {
    CLumenvarWnd* window = app_->GetMainWindow();
    AreaObject* root = window != nullptr ? window->GetRootScene() : nullptr;
    return root != nullptr ? root->FindByName(name) : nullptr;
  }
  InputBar* Bar() { return dynamic_cast<InputBar*>(Find("InputBar")); }
  ImageButton* Button() { return dynamic_cast<ImageButton*>(Find("系统栏划银按钮")); }
  PopupMenu* Menu() { return Bar() != nullptr ? Bar()->GetQuickSetMenu() : nullptr; }
  SafeBoxDialogs* Dialogs() { return Bar() != nullptr ? Bar()->Dialogs() : nullptr; }
  SafeBoxDlg* Box() { return Dialogs() != nullptr ? Dialogs()->GetSafeBox() : nullptr; }
  int32_t OwnSilver() {
    int32_t silver = -1;
    Locked([&] {
      const PlayerRecord* own = app_->FindPlayerRecord(app_->OwnUserId());
      silver = own != nullptr ? own->silver : -1;
    });
    return silver;
  }

  // The notice boxes are the scene's CSysInfoBox objects; the newest has
  // the highest id. A notice closes itself after a while and may then be
  // gone, so the driver holds notices by id and looks them up under the
  // lock.
  CSysInfoBox* Notice(uint32_t id) {
    CLumenvarWnd* window = app_->GetMainWindow();
    AreaObject* root = window != nullptr ? window->GetRootScene() : nullptr;
    auto* box = root != nullptr && id != 0 ? dynamic_cast<CSysInfoBox*>(root->FindById(id)) : nullptr;
    return box != nullptr && box->IsActive() ? box : nullptr;
  }
  uint32_t NewestNoticeId() {
    uint32_t newest = 0;
    Locked([&] {
      for (uint32_t id = 1; id < 200000; ++id) {
        if (Notice(id) != nullptr) newest = id;
      }
    });
    return newest;
  }
  uint32_t WaitNotice(uint32_t after) {
    uint32_t found = 0;
    WaitFor("a notice", kStateMs, [&] {
      for (uint32_t id = after + 1; id < 200000; ++id) {
        if (Notice(id) != nullptr) found = id;
      }
      return found != 0;
    });
    return found;
  }
  std::string NoticeText(uint32_t id) {
    std::string text = "(none)";
    Locked([&] {
      if (CSysInfoBox* box = Notice(id)) text = box->GetText();
    });
    return text;
  }
  size_t ButtonCount(uint32_t id) {
    size_t n = 0;
    Locked([&] {
      if (CSysInfoBox* box = Notice(id)) n = box->GetButtonCount();
    });
    return n;
  }
  // A notice box goes away once answered.
  void CloseNotice(uint32_t id, size_t button) {
    if (id == 0) return;
    ImageButton* b = nullptr;
    Locked([&] {
      if (CSysInfoBox* box = Notice(id)) b = box->GetButton(button);
    });
    Check(b != nullptr, "the notice is there to be answered");
    if (b == nullptr) return;
    ClickObject(b);
    WaitFor("the notice to close", kStateMs, [&] { return Notice(id) == nullptr; });
  }

  void ShowMenu() {
    if (Menu() != nullptr && Menu()->IsActive()) return;
    ImageButton* button = nullptr;
    Locked([&] { button = Button(); });
    ClickObject(button);
    if (!WaitFor("the quick-set menu", kClickMs, [&] { return Menu() != nullptr && Menu()->IsActive(); })) {
      // The button was left checked: the next press opens the menu.
      ClickObject(button);
      WaitFor("the quick-set menu", kStateMs, [&] { return Menu() != nullptr && Menu()->IsActive(); });
    }
  }
  void HideMenu() {
    ImageButton* button = nullptr;
    Locked([&] { button = Button(); });
    ClickObject(button);
    WaitFor("the menu to close", kStateMs, [&] { return !Menu()->IsActive(); });
  }
  void ClickMenuItem(int i) {
    PopupMenuItem* item = nullptr;
    Locked([&] { item = Menu() != nullptr ? Menu()->GetItem(i) : nullptr; });
    ClickObject(item);
  }
  // The active button of the dialog whose click goes to it with that code.
  void ClickButtonWithCode(SceneObject* dialog, uint32_t code) {
    ImageButton* found = nullptr;
    Locked([&] {
      CLumenvarWnd* window = app_->GetMainWindow();
      AreaObject* root = window->GetRootScene();
      for (uint32_t id = 1; id < 200000 && found == nullptr; ++id) {
        auto* b = dynamic_cast<ImageButton*>(root->FindById(id));
        if (b != nullptr && b->IsActive() && b->GetClickRecord().code == code &&
            b->GetClickRecord().target == dialog->GetId()) {
          found = b;
        }
      }
    });
    Check(found != nullptr, "a button sends " + std::to_string(code));
    ClickObject(found);
  }

  // ------------------------------------------------------------ input

  HWND Window() {
    CLumenvarWnd* window = app_->GetMainWindow();
    return window != nullptr ? window->GetSafeHwnd() : nullptr;
  }
  // Input goes to the table window's procedure by SendMessage: each message
  // is taken before the next is made, so nothing typed or clicked is still
  // queued when the driver reads what it did or makes it again. Sent, not
  // posted, also keeps the message loop's TranslateMessage out: a posted
  // key down gains a character of its own there, on top of the one the
  // driver sends, and whether the edit takes it depends on whether the key
  // up came before it. The window's engine acts on the messages at its next
  // tick.
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageA(Window(), message, wParam, lParam);
  }
  // A left click at the object's centre, as the window receives one.
  void ClickObject(SceneObject* object) {
    if (object == nullptr) {
      Check(false, "an object to click is missing");
      return;
    }
    int x = 0, y = 0;
    Locked([&] {
      x = static_cast<int>(object->GetX());
      y = static_cast<int>(object->GetY());
    });
    HWND window = Window();
    const LPARAM at = MAKELPARAM(x, y);
    POINT screen = {x, y};
    ::ClientToScreen(window, &screen);
    ::SetCursorPos(screen.x, screen.y);
    // A hand's pace between the pointer's arrival, the press and the release.
    Send(WM_MOUSEMOVE, 0, at);
    ::Sleep(120);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::Sleep(120);
    Send(WM_LBUTTONUP, 0, at);
  }
  // A key pressed and released, with the character it types (c, or none).
  void Key(UINT vk, char c) {
    Send(WM_KEYDOWN, vk, 1);
    if (c != 0) Send(WM_CHAR, static_cast<unsigned char>(c), 1);
    Send(WM_KEYUP, vk, 0xC0000001);
  }

  // The wait text of a request: the communication thread shows it, which
  // brings its dialog to the foreground and so takes the activation from
  // the table window, and hides it again; both are posted to that thread
  // and happen whenever it gets to them. A table window that loses the
  // activation makes its engine forget the pressed button, the pointer's
  // object and the keyboard focus, and open pop-ups close: a click or a
  // key made before the window has taken that loss goes astray. So the
  // dialog's text is blanked before an action that shows a wait text, and
  // after it the driver waits until the text has come (the show was
  // handled), the dialog is hidden (so was the hide) and the table
  // window's thread has taken whatever the show sent it.
  void BlankWaitText() {
    if (HWND wait = CommThreadControl::WaitWindow()) ::SetDlgItemTextA(wait, IDC_WAIT_TEXT, "");
  }
  void WaitTextCameAndWent(const char* what) {
    HWND wait = CommThreadControl::WaitWindow();
    if (wait == nullptr) {
      Check(false, std::string(what) + ": the wait dialog exists");
      return;
    }
    char text[256] = "";
    const bool came = WaitOutside(std::string(what) + " to show", [&] {
      return ::GetDlgItemTextA(wait, IDC_WAIT_TEXT, text, sizeof text) > 0;
    });
    // Once a message sent to the dialog is answered, the show's handler has
    // ended: the dialog was brought to the foreground before it shows.
    ::SendMessageA(wait, WM_NULL, 0, 0);
    const bool went = WaitOutside(std::string(what) + " to hide", [&] { return !::IsWindowVisible(wait); });
    // Sent messages reach a thread in order: what the show sent the table
    // window's thread has been handled once this one is.
    Send(WM_NULL, 0, 0);
    Check(came && went, std::string(what) + " came and went");
  }

  // ------------------------------------------------------------ results

  // accounts.db as the runner read it when asked.
  void ExpectDatabase(int32_t silver, int32_t safeBox, const std::string& what) {
    ++asked_;
    const std::string answer = ProgramFile("db-answer.txt");
    WriteText(ProgramFile("db-ask.txt"), std::to_string(asked_) + "\n");
    long gotAsk = -1, gotSilver = -1, gotSafe = -1;
    // Only the answer to this ask counts: an earlier one may still stand.
    const bool answered = WaitFor("the database", kStateMs, [&] {
      return std::sscanf(ReadText(answer).c_str(), "%ld %ld %ld", &gotAsk, &gotSilver, &gotSafe) == 3 &&
             gotAsk == asked_;
    });
    char line[200];
    std::snprintf(line, sizeof line, "accounts.db: silver %ld, safe box %ld (wanted %d, %d)%s", gotSilver, gotSafe,
                  silver, safeBox, answered ? "" : " from an earlier ask: this one had no answer");
    Check(answered && gotSilver == silver && gotSafe == safeBox, what + "; " + line);
  }

  // A state of the scene, read under the engine's run lock.
  bool WaitFor(const char* what, DWORD ms, const std::function<bool()>& ok) {
    return Waited(what, ::WaitUntil(
                            [&] {
                              bool held = false;
                              Locked([&] { held = ok(); });
                              return held;
                            },
                            ms, 50));
  }
  // A state outside the engine (a window of another thread).
  bool WaitOutside(const std::string& what, const std::function<bool()>& ok) {
    return Waited(what, ::WaitUntil(ok, kStateMs));
  }
  bool Waited(const std::string& what, bool held) {
    if (!held) Log("  waited in vain for " + what);
    return held;
  }
  void Step(const char* name) { Log(std::string("step ") + name); }
  void Check(bool held, const std::string& what) {
    if (!held) ++failures_;
    Log(std::string(held ? "  ok " : "  FAIL ") + what);
  }
  void Log(const std::string& line) {
    log_ += line + "\n";
    WriteText(result_, log_);
  }
  int Finish() {
    Log(failures_ == 0 ? "all steps held" : std::to_string(failures_) + " checks failed");
    return failures_ == 0 ? 0 : 1;
  }

  CGameApp* app_;
  std::string result_;
  std::string log_;
  int failures_ = 0;
  long asked_ = 0;
  uint32_t noticeBefore_ = 0;
  std::vector<std::vector<int32_t>> layouts_;
};

class ProbeApp : public CCardGameApp {
 public:
  BOOL InitInstance() override {
    const BOOL ok = CCardGameApp::InitInstance();
    if (ok) {
      ::CreateThread(
          nullptr, 0,
          [](LPVOID self) -> DWORD {
            Driver driver(static_cast<ProbeApp*>(self));
            const int code = driver.Run();
            // The runner reads the result file; the table is left at once.
            ::ExitProcess(static_cast<UINT>(code));
          },
          this, 0, nullptr);
    }
    return ok;
  }
};

ProbeApp theProbe;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  return AfxWinMain(instance, previous, commandLine, show);
}
