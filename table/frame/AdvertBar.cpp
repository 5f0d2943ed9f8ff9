/*
 * Runs a bar that switches between an advert web window and a score table drawn on a canvas.
 * OnCreate builds the parts and opens the score tab; from then on HandleEvent turns clicks, timer,
 * scroll and roster events into calls. current_ (0 advert, 1 scores) and returns_ are shared by
 * the tab methods and the timer. Scrolling goes through the scroll bar, whose change event moves
 * the canvas. Parts may be null, after a failed creation or in the hidden mode, so methods test
 * them before use.
 */
#include "table/frame/AdvertBar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/HandScoreRing.h"
#include "client/PlayerRecord.h"
#include "engine/core/input/InputModule.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/imaging/GlyphLiteral.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/WidgetEvents.h"
#include "net/QefLog.h"
#include "table/frame/GameFrame.h"
#include "table/frame/GameFrameHost.h"
#include "table/frame/ListScrollBar.h"
#include "table/frame/PanelAddresses.h"
#include "table/frame/PanelFormat.h"

#undef DrawText

namespace {
// Layout values the frame sets (GameCore integer properties).
constexpr int32_t kTabStripHeight = 50007;
constexpr int32_t kTitleRowHeight = 50008;
constexpr int32_t kRowHeight = 50009;
constexpr int32_t kColumnWidth = 50010;
constexpr int32_t kScrollBarHeight = 50011;
// The horizontal scroll bar's pictures: string properties 27 to 31.
constexpr int32_t kHorizontalSkin = 27;
constexpr int32_t kNameColumn = 110;
constexpr int32_t kMostColumns = 31;
constexpr int32_t kKeptGames = HandScoreRing::kHands;
constexpr int32_t kMostSeats = 8;
// A column step never lands closer than this to either end.
constexpr int32_t kScrollMargin = 100;
constexpr uint32_t kFollowFlags = 0x180021;
constexpr uint32_t kTabPictureFlags = 4;

// Null while there is no current frame; callers fall back to defaults or do nothing.
GameFrameHost* Host() {
  GameFrame* root = GameFrame::Current();
  return root != nullptr ? root->GetHost() : nullptr;
}

int32_t Trunc(double v) { return static_cast<int32_t>(v); }

// Reads a fixed-size character array that may fill its whole size without a NUL, so the size ends
// the scan as well.
std::string Field(const char* field, size_t size) {
  size_t n = 0;
  while (n < size && field[n] != 0) ++n;
  return std::string(field, n);
}
}  // namespace

// Hidden needs both the option bit and a user who is not an onlooker; without a host the bar
// counts as not hidden.
bool AdvertBar::Hidden() const {
  GameFrameHost* host = Host();
  return host != nullptr && (host->RoomOptionsEx() & 0x8) != 0 && !host->IsLookerOn();
}

// The number of rows, held between 4 and kMostSeats: a table of 2 seats still gets 4 rows, and a
// missing host counts as 4.
int32_t AdvertBar::Seats4() const {
  GameFrameHost* host = Host();
  const int32_t seats = host != nullptr ? host->TableSeatCount() : 4;
  return std::min(std::max(seats, 4), kMostSeats);
}

// Height of the title row and all seat rows, without the tab strip or scroll bar. With 4 seats, a
// row of 20 and a title of 24 it is 104. Layout and DrawScoreTable both use it, so the canvas and
// the web window agree on the height.
int32_t AdvertBar::RowsHeight() const {
  const int32_t row = std::max(0, GetIntProperty(kRowHeight));
  const int32_t title = std::max(0, GetIntProperty(kTitleRowHeight));
  return Seats4() * row + title;
}

// Attaches the button before anything else, since registration shows whether the attach worked; a
// button that was not registered is deleted here and null is returned. The click and the pointer
// entering send the same code to this bar, so HandleEvent cannot tell them apart.
ImageButton* AdvertBar::MakeTab(const char* picture, uint32_t code) {
  auto* tab = new ImageButton();
  Attach(tab);
  if (!tab->IsRegistered()) {
    delete tab;
    return nullptr;
  }
  ImageInfo image;
  GetResource(&image, picture, 0);
  const EventRecord click = MakeEventRecord(GetId(), code);
  tab->Create(&image, &click, 0, kTabPictureFlags);
  // Pointing at a tab chooses it too.
  tab->SubscribeRoute(kEventPointerEnter, GetId(), code, 0, 0);
  tab->SetZ(GetZ() + 0.01);
  tab->Activate();
  return tab;
}

void AdvertBar::OnCreate() {
  SetName("AdvertBar");
  GameFrameHost* host = Host();
  // A view given earlier through SetWebView is kept; the desktop is asked only when there is none.
  if (!web_) {
    if (GameFrame* root = GameFrame::Current()) web_ = root->Desktop().MakeAdvertWebView();
  }
  if (web_ && !web_->Create(host != nullptr ? host->AdvertDomainFile() : std::string())) {
    QefLogWrite("advert bar: no web window; the advert page is not shown");
  }
  advertTab_ = MakeTab("btnAdvertTab", kAdvertTabEvent);
  if (advertTab_ != nullptr) advertTab_->SetChecked(false);
  // From here on the hidden mode has no second tab, scroll bar or canvas, and current_ keeps its
  // initial 0, so the advert counts as the current tab.
  if (Hidden()) return;

  const bool silverRoom = host != nullptr && (host->RoomOptions() & 0x4) != 0;
  secondTab_ = MakeTab(silverRoom ? "btnDepositTab" : "btnScoreTab", kAdvertSecondTabEvent);

  scroll_ = new ListScrollBar();
  Attach(scroll_);
  if (!scroll_->IsRegistered()) {
    delete scroll_;
    scroll_ = nullptr;
  } else {
    // The five pictures are, in order, track, thumb, grip, left button and right button. The
    // track's height is also the height handed to Setup. A missing name leaves its entry as
    // constructed.
    ImageInfo skin[5];
    for (int32_t i = 0; i < 5; ++i) {
      if (const char* name = GetStringProperty(kHorizontalSkin + i)) GetResource(&skin[i], name, 0);
    }
    scroll_->Setup(GetId(), 100, skin[0].height, kScrollHorizontal, 0);
    scroll_->SetTrackImage(&skin[0]);
    scroll_->SetThumbImage(&skin[1]);
    if (skin[2].record != nullptr) scroll_->SetGripImage(&skin[2]);
    scroll_->SetLeftButtonImage(&skin[3]);
    scroll_->SetRightButtonImage(&skin[4]);
  }

  // The 10 by 10 size is only a start: DrawScoreTable resamples the canvas to the table's real
  // size right below.
  canvas_ = dynamic_cast<CanvasObject*>(CreateCanvas(10, 10, kWidgetTransparent));
  if (canvas_ != nullptr) {
    canvas_->SetZ(GetZ() + 0.005);
    DrawScoreTable();
    if (scroll_ != nullptr) canvas_->AddChild(scroll_, kFollowFlags);
    canvas_->SubscribeRoute(kEventLeftDown, GetId(), kAdvertScorePressed, 0, 0);
  }
  // Must come before ShowScoreTab, which already uses both values: with 3 returns and 10 seconds
  // it leaves returns_ at 2 and starts the first delay.
  if (host != nullptr) {
    interval_ = host->ProgramIniInt("GAMESET", "AdvertACSencond", 10);
    returns_ = host->ProgramIniInt("GAMESET", "AdvertACMaxCount", 3);
  }
  ShowScoreTab();
}

void AdvertBar::ScheduleReturn() {
  const EventRecord back = MakeEventRecord(GetId(), kAdvertReturnTimer);
  // A negative setting counts as 0, which also keeps the cast to unsigned from giving a huge
  // delay; 10 seconds become 10000.
  const int32_t seconds = interval_ > 0 ? interval_ : 0;
  StartDelay(static_cast<uint32_t>(seconds) * 1000u, &back);
}

// Each call takes one return while any are left, and that includes the pointer merely entering the
// tab. Once returns_ is 0 no new delay starts, so the scores stay until something else shows the
// advert.
void AdvertBar::ShowScoreTab() {
  if (Hidden()) return;
  if (advertTab_ != nullptr) {
    advertTab_->Activate();
    advertTab_->SetChecked(false);
    advertTab_->Refresh();
  }
  if (secondTab_ != nullptr) {
    secondTab_->Activate();
    secondTab_->SetChecked(true);
    secondTab_->Refresh();
  }
  HideAdvertWindow();
  if (canvas_ != nullptr) {
    canvas_->Activate();
    canvas_->Refresh();
  }
  current_ = 1;
  if (returns_ > 0) {
    --returns_;
    ScheduleReturn();
  }
}

void AdvertBar::OnAutoReturnTimer() {
  // ShowAdvertTab does not cancel a running delay, so one may end when the advert is already back;
  // it is dropped here.
  if (current_ == 0) return;
  InputState s{};
  GetInputState(&s);
  // The player is looking at the scores: come back later, without using a
  // return.
  if (HitTest(s.x, s.y)) {
    ScheduleReturn();
    return;
  }
  ShowAdvertTab();
}

void AdvertBar::ShowAdvertTab() {
  if (Hidden()) return;
  if (advertTab_ != nullptr) {
    advertTab_->Activate();
    advertTab_->SetChecked(true);
    advertTab_->Refresh();
  }
  if (secondTab_ != nullptr) {
    secondTab_->Activate();
    secondTab_->SetChecked(false);
    secondTab_->Refresh();
  }
  // The web window lies over the engine's drawing, so it is shown and hidden explicitly;
  // deactivating the canvas does not affect it.
  if (web_ && web_->Exists()) web_->Show(true);
  if (canvas_ != nullptr) {
    canvas_->Deactivate();
    canvas_->Refresh();
  }
  current_ = 0;
}

// Testing the tab's active state as well as current_ keeps the advert from counting as shown while
// its tab is inactive.
bool AdvertBar::IsAdvertShown() const {
  return advertTab_ != nullptr && advertTab_->IsActive() && current_ == 0;
}

void AdvertBar::HideAdvertWindow() {
  if (web_ && web_->Exists()) web_->Show(false);
}

// Counterpart of HideAdvertWindow: the window can be hidden for a while and brought back without
// touching current_, and it stays hidden if the scores are the current tab.
void AdvertBar::ShowAdvertWindowIfCurrent() {
  if (IsAdvertShown() && web_ && web_->Exists()) web_->Show(true);
}

// The common gate for LoadAdvertPage and NavigateTo, so an address from the host and one from the
// server pass the same test before the web window gets them.
void AdvertBar::Load(const std::string& address) {
  if (!web_ || !web_->Exists()) return;
  if (!IsAdvertAddressLoadable(address.c_str())) return;
  web_->Navigate(address);
}

void AdvertBar::LoadAdvertPage() {
  GameFrameHost* host = Host();
  if (host == nullptr) return;
  if (host->OfflineMode()) {
    Load("http://" + host->ShopHost() + "/");
    return;
  }
  Load(host->AdvertUrl());
}

void AdvertBar::NavigateTo(const char* address) {
  if (address == nullptr) return;
  Load(address);
}

void AdvertBar::SendPageCommand(const char* text) {
  if (!web_ || !web_->Exists() || text == nullptr) return;
  web_->ClickLinkWithText(text);
}

void AdvertBar::RefreshPage() {
  if (web_ && web_->Exists()) web_->Reload();
}

void AdvertBar::Layout() {
  const double left = GetLeft(), top = GetTop();
  const int32_t strip = std::max(0, GetIntProperty(kTabStripHeight));
  const int32_t rowsH = RowsHeight();
  // An odd table height moves both tabs down by one: 104 gives 0, 105 gives 1.
  const int32_t odd = rowsH % 2 != 0 ? 1 : 0;
  int32_t x1 = Trunc(left);
  if (advertTab_ != nullptr) {
    const double w = advertTab_->GetWidth(), h = advertTab_->GetHeight();
    advertTab_->SetZ(GetZ() + 0.01);
    // MoveTo takes the centre. With top 100, a strip of 30 and a tab 24 high, the centre is at 118
    // and the tab's lower edge at 130, where the strip ends.
    advertTab_->MoveTo(left + w / 2, top + strip - h / 2 + odd);
    advertTab_->Refresh();
    // The second tab starts one unit right of the first, or at the bar's left edge when there is
    // no first tab.
    x1 = Trunc(left + w + 1);
  }
  if (secondTab_ != nullptr) {
    const double w = secondTab_->GetWidth(), h = secondTab_->GetHeight();
    secondTab_->SetZ(GetZ() + 0.01);
    secondTab_->MoveTo(x1 + w / 2, top + strip - h / 2 + odd);
    secondTab_->Refresh();
  }
  if (web_ && web_->Exists()) {
    const int32_t scrollHeight = std::max(0, GetIntProperty(kScrollBarHeight));
    // The page also covers the scroll bar's height, because it takes the place of both the table
    // and the bar below it.
    web_->Move(Trunc(left), Trunc(top + strip), Trunc(GetWidth()), rowsH + scrollHeight);
  }
  if (canvas_ != nullptr) {
    canvas_->SetZ(GetZ() + 0.005);
    canvas_->SetRect(Trunc(left), Trunc(top + strip), Trunc(GetRight()), Trunc(GetBottom()));
    // Puts the canvas's left edge on the bar's left edge and its centre halfway down the rows.
    canvas_->MoveTo(left + canvas_->GetWidth() / 2, top + strip + rowsH / 2);
    canvas_->Refresh();
    if (scroll_ != nullptr) {
      const double h = scroll_->GetHeight();
      scroll_->SetZ(GetZ() + 0.01);
      scroll_->SetSize(GetWidth(), h);
      scroll_->MoveTo(GetX(), canvas_->GetBottom() + h / 2);
      scroll_->Refresh();
      scroll_->SetScroll(scroll_->GetPosition(), GetWidth(), canvas_->GetWidth(), -1.0);
      scroll_->Notify();
    }
    DrawScoreTable();
  }
}

// Redraws the whole table from the host's current data and then sets the scroll bar to 0. Columns
// run from the left: name, total, then games with the newest first. Without a host or scores it
// still draws the grid and headings.
void AdvertBar::DrawScoreTable() {
  GameFrameHost* host = Host();
  const HandScoreRing* scores = host != nullptr ? host->ScoreHistory() : nullptr;
  const int32_t games = scores != nullptr ? std::max(0, scores->Count()) : 0;
  // One column for the total plus one per game, up to kMostColumns; with no games there are still
  // two, the second one blank. Five games give 6 columns.
  const int32_t columns = games == 0 ? 2 : std::min(games + 1, kMostColumns);
  const int32_t seats = Seats4();
  const int32_t column = std::max(0, GetIntProperty(kColumnWidth));
  const int32_t title = std::max(0, GetIntProperty(kTitleRowHeight));
  const int32_t row = std::max(0, GetIntProperty(kRowHeight));
  // With 6 columns of 60 the width is 6 * 60 + 110 = 470, but never less than the bar, so the grid
  // fills it.
  const int32_t width = std::max(columns * column + kNameColumn, Trunc(GetWidth()));
  const int32_t height = RowsHeight();
  if (canvas_ != nullptr) {
    const ListColours colours = host != nullptr ? host->GetListColours() : ListColours();
    // The drawing surface is kept at 1 by 1 or more even when the layout values are still 0.
    canvas_->Resample(std::max(width, 1), std::max(height, 1));
    canvas_->SetSizeClamped(width, height);
    canvas_->SetBackColor(colours.advertBack);
    canvas_->Clear();
    ImageInfo strip;
    GetResource(&strip, "bitHistoryTitle", 0);
    if (strip.record != nullptr) canvas_->DrawImage(&strip, 0, 0, width, title, 0.0, 1.0);

    canvas_->SetColor(colours.advertGrid, 1.0);
    canvas_->DrawLine(kNameColumn, 0, kNameColumn, height);
    for (int32_t c = 0; c < columns; ++c) {
      const int32_t x = kNameColumn + c * column;
      canvas_->DrawLine(x, 0, x, height);
    }
    // One line more than there are seats: the first closes the title row, the others close a row
    // each.
    for (int32_t r = 0; r <= seats; ++r) {
      const int32_t y = title + r * row;
      canvas_->DrawLine(0, y, width, y);
    }
    ImageInfo line;
    GetResource(&line, "jf_line", 0);
    if (line.record != nullptr) {
      // Centres the divider in the title row, one lower: a title of 24 and a picture of 10 give 8.
      // A picture taller than the row starts at 0.
      const int32_t y = std::max(0, (title - line.height) / 2 + 1);
      canvas_->DrawImage(&line, kNameColumn, y, line.width, line.height, 0.0, 1.0);
      for (int32_t c = 0; c < columns; ++c) {
        canvas_->DrawImage(&line, kNameColumn + c * column, y, line.width, line.height, 0.0, 1.0);
      }
    }

    canvas_->SetColor(colours.advertHeader, 1.0);
    canvas_->SetFont(12, 400, kWidgetFace);
    canvas_->DrawText(9, 5, "用户名");
    const bool silverRoom = host != nullptr && (host->RoomOptions() & 0x4) != 0;
    const int32_t firstCentre = kNameColumn + column / 2;
    canvas_->DrawTextCentered(firstCentre, row / 2 - 1, silverRoom ? "总银子" : "总积分");
    const int32_t shown = std::min(games, kKeptGames);
    for (int32_t i = 0; i < shown; ++i) {
      // Headings count down from the latest game: after 12 games the first reads 12, the next 11.
      canvas_->DrawTextCentered(firstCentre + (i + 1) * column, row / 2 - 1,
                                PanelFormat("第%d局", games - i).c_str());
    }

    canvas_->SetColor(colours.advertText, 1.0);
    // r counts drawn rows and seat counts chairs. Empty seats are skipped without leaving a gap,
    // while the scores are still looked up by the real seat.
    int32_t r = 0;
    for (int32_t seat = 0; seat < kMostSeats && host != nullptr; ++seat) {
      const PlayerRecord* player = host->SeatedPlayer(seat);
      if (player == nullptr || player->userId == 0) continue;
      const int32_t centreY = title + row / 2 + r * row;
      canvas_->DrawText(9, title + 7 + r * row,
                        GlyphLiteral(Field(player->nickname, sizeof(player->nickname))).c_str());
      const long long total = scores != nullptr ? static_cast<long long>(scores->Total(seat)) : 0;
      canvas_->DrawTextCentered(firstCentre, centreY, PanelFormat("%lld", total).c_str());
      for (int32_t i = 0; i < shown; ++i) {
        const int32_t game = games - i;
        // Games are numbered from 1 and stored round a ring, so game 1 and game kKeptGames + 1
        // share slot 0; shown never exceeds kKeptGames, so no slot is read twice. scores needs no
        // test here, since without it games and shown are 0 and the loop does not run.
        const int32_t value = scores->Score(seat, (game - 1) % kKeptGames);
        canvas_->DrawTextCentered(firstCentre + (i + 1) * column, centreY, PanelFormat("%d", value).c_str());
      }
      ++r;
    }
    canvas_->Refresh();
  }
  if (scroll_ != nullptr && canvas_ != nullptr) {
    scroll_->SetScroll(0, GetWidth(), canvas_->GetWidth(), -1.0);
    scroll_->Notify();
  }
}

void AdvertBar::RefreshScoreTable() {
  DrawScoreTable();
  if (scroll_ != nullptr && canvas_ != nullptr) {
    scroll_->SetScroll(0, GetWidth(), canvas_->GetWidth(), -1.0);
    scroll_->Notify();
  }
}

void AdvertBar::OnScrollPosition(const ScrollValues* info) {
  if (info == nullptr || canvas_ == nullptr) return;
  // Turns a scroll position into the canvas's centre. With the bar's left at 0, position 60 and
  // total 470 the centre is 175, so a canvas 470 wide starts at -60.
  canvas_->MoveTo(GetLeft() - info->position + info->total / 2, canvas_->GetY());
  canvas_->Refresh();
}

// Sets only the scroll bar; the canvas follows in OnScrollPosition when kEventScrollChanged
// arrives, which keeps the thumb and the table together.
void AdvertBar::ScrollTo(int32_t position) {
  if (scroll_ == nullptr || canvas_ == nullptr) return;
  scroll_->SetScroll(position, GetWidth(), canvas_->GetWidth(), -1.0);
  scroll_->Notify();
}

void AdvertBar::ScrollColumnLeft() {
  if (canvas_ == nullptr) return;
  // How far the canvas's left edge lies beyond the bar's left edge, which is the current position
  // taken from the canvas itself.
  const int32_t offset = Trunc(GetLeft() - canvas_->GetLeft());
  int32_t position = offset - std::max(0, GetIntProperty(kColumnWidth));
  // Near the start the step goes all the way: from 130 with a column of 60 it would reach 70,
  // which becomes 0.
  if (position < kScrollMargin) position = 0;
  ScrollTo(position);
}

void AdvertBar::ScrollColumnRight() {
  if (canvas_ == nullptr) return;
  const int32_t offset = Trunc(GetLeft() - canvas_->GetLeft());
  int32_t position = offset + std::max(0, GetIntProperty(kColumnWidth));
  // The first step from 0 with a column of 60 is widened to 100.
  if (position > 0 && position < kScrollMargin) position = kScrollMargin;
  const int32_t most = Trunc(canvas_->GetWidth() - GetWidth());
  // Must follow the margin step, so that the table's end wins: with only 40 hidden, 60 becomes 100
  // and then 40.
  if (position > most) position = most;
  // A table no wider than the bar has nowhere to go.
  if (position < 0) position = 0;
  ScrollTo(position);
}

// Apart from a null record, which returns 1 at once, every event also goes on to PanelBar after
// the bar's own handling, including the ones handled here.
int32_t AdvertBar::HandleEvent(EventRecord* record) {
  if (record == nullptr) return 1;
  switch (record->code) {
    case kEventScrollChanged:
      OnScrollPosition(reinterpret_cast<const ScrollValues*>(record->param));
      break;
    case kEventScrollRight:
      ScrollColumnRight();
      break;
    case kEventScrollLeft:
      ScrollColumnLeft();
      break;
    case kAdvertTabEvent:
      ShowAdvertTab();
      break;
    case kAdvertSecondTabEvent:
      ShowScoreTab();
      break;
    case kAdvertReturnTimer:
      OnAutoReturnTimer();
      break;
    case kAdvertScorePressed:
      // With no returns left, ShowScoreTab starts no further delay.
      returns_ = 0;
      break;
    case kAdvertRefreshScores:
    case kAdvertPlayerEntered:
    case kAdvertPlayerLeft:
    case kAdvertRandomSeat:
    case kAdvertTableChanged:
      RefreshScoreTable();
      break;
    case kAdvertAddress: {
      // The panel frees its block after the call: the address is copied,
      // read no further than the length it names.
      const char* text = reinterpret_cast<const char*>(record->param);
      if (text != nullptr) {
        // A length of 0 or less means none was given, so kAdvertAddressLimit bounds the read
        // instead; a NUL before the bound ends the text earlier.
        const size_t most = record->data > 0 ? static_cast<size_t>(record->data) : kAdvertAddressLimit;
        NavigateTo(std::string(text, strnlen(text, most)).c_str());
      }
      break;
    }
    default:
      break;
  }
  return PanelBar::HandleEvent(record);
}
