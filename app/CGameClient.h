// The application's services that reach into the table's scene: the scene
// look-ups through the root scene, notices and chat lines on the frame and
// the side panel, the prompts of the silver limits, the frame calls of the
// table and match entry, the side panel's refreshes, the match list's
// order and the ranking page. The Win32 application derives from it and
// supplies the hooks of CTableClient that need a window (wait text,
// message box, hall messages).
//
// Portable. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/CTableClient.h"

class CGameTableEvents;
class SceneObject;

class CGameClient : public CTableClient {
 public:
  using CTableClient::CTableClient;

  // The one application object of the run, as CTableClient::Current, when
  // it is one of these.
  static CGameClient* Current();

  // --- Scene look-ups (null before the main window exists) ---
  CMainGameView* GetMainGameView() const override;
  SubSystem* GetSidePanel() const override;

  // --- Notices and chat lines ---
  void ShowSystemText(const char* text) override;
  void ShowNotice(const char* text, const int32_t* command, int a, int b, int c,
                  const char* icon) override;
  void ShowNoticeEx(const char* text, int a, int b, const char* icon) override;
  void ShowNoticeBox(const char* text, const char* link, int linkWord, int seconds, int style,
                     const char* picture, const char* word1, const char* word2) override;

  // --- Prompts ---
  void PromptSilverTooLow(const void* data, size_t length) override;
  void PromptSilverTooHigh(const void* data, size_t length) override;

  // --- Entry results to the frame ---
  void FrameEnterTableWaiting(const void* data, size_t length) override;
  void FrameEnterTableRunning(const void* data, size_t length) override;
  void FrameEnterTableResumed(const void* data, size_t length) override;
  // The fee of the match block into the frame's match values.
  void FillMatchFee();
  void FrameMatchSeat() override;
  void OnMatchNoSignUp() override;
  void OnMatchWashout() override;
  void OnMatchEnd() override;
  void OnMatchLate() override;
  void OnMatchStarted() override;
  void OnMatchSystemCancel() override;
  void OnMatchSelfCancel() override;
  void OnMatchWaitSignUpCheck() override;
  void OnMatchSystemRejected() override;

  // --- Frame refreshes of the roster operations ---
  void RefreshPlayerDetail() override;
  void OnSeatSilverChanged(const SeatSilverNotice& record) override;
  void OnSeatValueChanged(const SeatValueNotice& record) override;
  void OnSeatNicknamesChanged(const void* texts, size_t length) override;

  // --- Match list ---
  // Orders the list, then event 80000022 to the panel and the view.
  void SortMatchList() override;

  // --- Side panel refreshes ---
  void RefreshAdvertBar() override;
  void RefreshUserList() override;
  void UpdateUserList() override;
  // With a ranking text, the advert bar's page command "刷新排名" (it
  // refreshes the ranking page); nothing without one or without the bar.
  void RefreshRanking() override;

 protected:
  // Hands the scene object the event {0, code, param, 0} at once.
  static void SendEvent(SceneObject* target, uint32_t code, intptr_t param);
  SceneObject* FindPanelChild(const char* name) const;
};
