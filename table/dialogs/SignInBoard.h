// The sign-in board of the table view: a scroll with the campaign's period,
// the head number and five day cells with their rewards, one claim button
// a day and a close button. The claim buttons send 80000179 and the close
// button 80000181 to the view that made the board; the board itself never
// talks to the server.
//
// Portable.
#pragma once

#include <array>
#include <cstdint>

#include "client/GameProtocol.h"
#include "engine/core/object/ProxyObject.h"
#include "engine/core/util/EngineRect.h"
#include "table/dialogs/SignInDays.h"

class CanvasObject;
class ImageButton;
class ImageNumber;

// The view's sign-in commands.
constexpr uint32_t kEvSignInClaim = 80000179;
constexpr uint32_t kEvSignInToggleBoard = 80000180;
constexpr uint32_t kEvSignInCloseBoard = 80000181;

class SignInBoard : public ProxyObject {
 public:
  explicit SignInBoard(uint32_t viewId) : viewId_(viewId) {}
  ~SignInBoard() override = default;

  // Builds the scroll canvas, the buttons and the two digit sets; the board
  // starts hidden.
  void OnCreate() override;
  // Shows the board with the claim buttons the last drawing left visible
  // (hiding the board hides them with it).
  void Activate() override;

  // Draws the whole board from the status; keyMatches is the key test (the
  // room's sign-in value equals the game record's word 0).
  void Draw(const SignInStatus& status, bool keyMatches);
  // Centres the board on the area (integer centre of its edges).
  void CenterOn(const EngineRect& area);

  bool AnyClaimable() const;
  const SignInDayStates& DayStates() const { return states_; }
  ImageButton* GetClaimButton(int32_t day) const;
  ImageButton* GetCloseButton() const { return close_; }
  CanvasObject* GetCanvas() const { return canvas_; }

 private:
  void DrawImageAt(const char* name, int32_t frame, int32_t x, int32_t y);
  void ShowClaimButtons();

  uint32_t viewId_;
  CanvasObject* canvas_ = nullptr;
  std::array<ImageButton*, kSignInDays> claim_{};
  ImageButton* close_ = nullptr;
  ImageNumber* plainDigits_ = nullptr;  // "Sign_数字_2"
  ImageNumber* brightDigits_ = nullptr;  // "Sign_数字_3"
  SignInDayStates states_{};
};
