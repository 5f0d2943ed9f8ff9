// The side panel's top bar outside a match, "AdvertBar": under a strip of
// two tabs it shows either the advert page (a web window over the engine's
// drawing) or the table's score history (a canvas with a horizontal list
// scroll bar). The score tab shows first and returns by itself to the
// advert after a few seconds, a limited number of times; a press on the
// score table stops that. In the hidden table mode the bar has only the
// advert tab and the web window.
//
// The web window comes from the frame's desktop (or SetWebView before the
// bar is attached); without one the bar still draws its score table.
//
// Portable.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "table/frame/PanelBar.h"
#include "table/frame/AdvertWebView.h"

class CanvasObject;
class GameFrameHost;
class ImageButton;
class ListScrollBar;
struct ScrollValues;

enum AdvertTabCommand : uint32_t {
  kAdvertTabEvent = 19840402,
  kAdvertSecondTabEvent = 19840403,
  kAdvertReturnTimer = 19840404,
  kAdvertScorePressed = 19840405,
  kAdvertRefreshScores = 80000054,
  // From the panel: the roster changed (a player came or left, random
  // seats, another table), and the address the server sent (param: the
  // text, data: its length).
  kAdvertPlayerEntered = 80000014,
  kAdvertPlayerLeft = 80000016,
  kAdvertRandomSeat = 80000018,
  kAdvertTableChanged = 80000020,
  kAdvertAddress = 80000060,
};

class AdvertBar : public PanelBar {
 public:
  AdvertBar() = default;
  ~AdvertBar() override = default;

  void OnCreate() override;
  int32_t HandleEvent(EventRecord* record) override;

  // Gives the bar its web window; call before the bar is attached.
  void SetWebView(std::unique_ptr<AdvertWebView> view) { web_ = std::move(view); }

  // The shop site when offline, else the application's advert address;
  // only an http or https address below 256 bytes is loaded.
  virtual void LoadAdvertPage();
  // Places the tabs, the web window, the score table and its scroll bar.
  void Layout() override;
  // The score table of the table just entered.
  void OnTableReady() override { DrawScoreTable(); }
  // Clicks the page's links with that text (only while the window exists).
  virtual void SendPageCommand(const char* text);
  virtual void RefreshPage();
  // Loads an address the server sent; only an http or https address below
  // 256 bytes, the rest is logged and dropped.
  virtual void NavigateTo(const char* address);
  virtual void DrawScoreTable();
  // DrawScoreTable, then the scroll bar back at 0.
  virtual void RefreshScoreTable();
  virtual void OnScrollPosition(const ScrollValues* info);
  virtual void ScrollColumnLeft();
  virtual void ScrollColumnRight();
  virtual void ShowAdvertTab();
  virtual void ShowScoreTab();
  virtual void OnAutoReturnTimer();
  // The advert tab is active and current.
  virtual bool IsAdvertShown() const;
  virtual void HideAdvertWindow();
  virtual void ShowAdvertWindowIfCurrent();

  int32_t GetCurrentTab() const { return current_; }
  int32_t GetReturnCount() const { return returns_; }
  int32_t GetReturnSeconds() const { return interval_; }
  ImageButton* GetAdvertTab() const { return advertTab_; }
  ImageButton* GetSecondTab() const { return secondTab_; }
  CanvasObject* GetScoreCanvas() const { return canvas_; }
  ListScrollBar* GetScrollBar() const { return scroll_; }
  AdvertWebView* GetWebView() const { return web_.get(); }

 private:
  bool Hidden() const;
  int32_t Seats4() const;
  int32_t RowsHeight() const;
  ImageButton* MakeTab(const char* picture, uint32_t code);
  void ScheduleReturn();
  void Load(const std::string& address);
  void ScrollTo(int32_t position);

  ImageButton* secondTab_ = nullptr;
  ImageButton* advertTab_ = nullptr;
  int32_t interval_ = 10;
  int32_t returns_ = 3;
  int32_t current_ = 0;
  std::unique_ptr<AdvertWebView> web_;
  CanvasObject* canvas_ = nullptr;
  ListScrollBar* scroll_ = nullptr;
};
