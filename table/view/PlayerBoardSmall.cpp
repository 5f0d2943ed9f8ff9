/*
 * Draws one player's board at the table: a name plate, a character figure, a rest-card number, a
 * status icon and a state picture. Create builds the first four for a position and comes first;
 * SetSeat then ties the board to a seat and ClearSeat unties it. Names, scores and characters are
 * read from the application through seat_ at each redraw, while turnMark_ and hover_ choose the
 * plate's frame. Layout places plate, figure and state picture in that order, as the later ones
 * use sizes or edges of the earlier ones. Enter and leave input on the plate comes back through
 * HandleEvent.
 */
#include "table/view/PlayerBoardSmall.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "client/CTableClient.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageNumber.h"
#include "table/view/TableViewHost.h"
#include "table/view/ViewSupport.h"

namespace {

constexpr const char* kPlateImage = "PlayerBoardSmall";
constexpr uint32_t kColourKey = 0xFF00FF;
constexpr uint32_t kBodyFlags = 0x1BC0EB;
constexpr uint32_t kPlateChildFlags = 0x180A2;
// LayoutFigure uses the halves of these two sizes as plain numbers, 67 and 135, so a change here
// has to be made there as well.
constexpr int32_t kFigureWidth = 135;
constexpr int32_t kFigureHeight = 270;
// Input codes on the plate.
constexpr uint32_t kInEnter = 19840325;
constexpr uint32_t kInLeave = 19840326;
constexpr uint32_t kInLeftDown = 19840328;
constexpr uint32_t kInRightDown = 19840332;

}  // namespace

PlayerBoardSmall::~PlayerBoardSmall() {
  // Only the board's own state: the children go with the engine's objects.
  seat_ = -1;
}

CTableClient* PlayerBoardSmall::GetApp() const { return CTableClient::Current(); }

EngineRect PlayerBoardSmall::Area() const { return ViewAreaOf(this); }

int32_t PlayerBoardSmall::SeatCount() const {
  CTableClient* app = GetApp();
  return app != nullptr ? app->GetSeatCount() : 4;
}

// The plate is made first because the figure, the number and the icon take their z from it. The
// figure's offset runs from 0.8 at position 0 down to 0.5 at position 3, so figures over equal
// plates do not share a z.
void PlayerBoardSmall::Create(int32_t position) {
  position_ = position;
  CreatePlate();
  figure_ = CreateFigureCanvas();
  if (figure_ != nullptr && plate_ != nullptr) {
    figure_->SetZ(plate_->GetZ() + (8 - position) * 0.1);
    figure_->SetAngle(0);
  }
  CreateRestCards(2);
  if (plate_ != nullptr) restCards_->SetZ(plate_->GetZ() + 0.1);
  CreateStatusIcon(40);
  FinishPlate();
}

void PlayerBoardSmall::CreatePlate() {
  ImageInfo plateImage;
  GetResource(&plateImage, kPlateImage, 0);
  // A picture without a usable size still gives a canvas of at least 1 by 1.
  plate_ = dynamic_cast<CanvasObject*>(
      CreateCanvas(plateImage.width > 0 ? plateImage.width : 1,
                   plateImage.height > 0 ? plateImage.height : 1, kColourKey));
}

CanvasObject* PlayerBoardSmall::CreateFigureCanvas() {
  return dynamic_cast<CanvasObject*>(CreateCanvas(kFigureWidth, kFigureHeight, kColourKey));
}

void PlayerBoardSmall::CreateRestCards(int32_t digits) {
  restCards_ = new ImageNumber();
  Attach(restCards_);
  restCards_->Create("digit_restcard", digits);
  ImageInfo zhang;
  GetResource(&zhang, "word_zhang", 0);
  // The glyph is registered under the same text that the suffix then names, so the two strings
  // must stay equal.
  restCards_->AddGlyph("张", &zhang);
  restCards_->SetSuffix("张");
}

void PlayerBoardSmall::CreateStatusIcon(double left) {
  ImageInfo icon;
  GetResource(&icon, "animation_AutoPlay", 0);
  statusIcon_ = dynamic_cast<PictureObject*>(CreatePicture(&icon));
  if (plate_ != nullptr && statusIcon_ != nullptr) {
    // Placed in scene coordinates from the plate's present position, then handed to the plate as a
    // child.
    statusIcon_->MoveTo(plate_->GetLeft() + left, plate_->GetY() + 3);
    statusIcon_->SetZ(plate_->GetZ() + 0.1);
    plate_->AddChild(statusIcon_, kPlateChildFlags);
  }
}

void PlayerBoardSmall::FinishPlate() {
  if (plate_ != nullptr) {
    plate_->SetTopLayer();
    plate_->SetZ(1000.0);
    plate_->SetColor(0xFFFFFF, 1.0);
    SetBody(plate_, kBodyFlags);
  }
  // The position keeps the names of the boards apart, as in "玩家姓名板2".
  char name[32];
  std::snprintf(name, sizeof(name), "玩家姓名板%d", position_);
  SetName(name);
}

// Ties the board to a seat; -1 is ignored, and ClearSeat is the way to empty the board. seat_ is
// set before anything is drawn, because DrawPlate and ShowFigure look the player up through it.
void PlayerBoardSmall::SetSeat(int32_t seat) {
  if (seat == -1) return;
  seat_ = seat;
  DrawPlate();
  CTableClient* app = GetApp();
  ShowRankBadge(app != nullptr ? app->GetSeatExtraValue(seat) : -1);
  if (plate_ != nullptr) {
    const int32_t user = app != nullptr ? app->GetSeatPlayer(seat) : 0;
    const uint32_t root = GetParent() != nullptr && GetParent()->GetParent() != nullptr
                              ? GetParent()->GetParent()->GetId()
                              : 0;
    // SetSeat may run again for another player, so the old routes go first; otherwise a click
    // would still carry the former user. The user is fixed at this moment, so a new player in the
    // same seat needs another SetSeat. The two click routes go to the grandparent, or to id 0 when
    // there is none.
    plate_->Unsubscribe(kInEnter);
    plate_->Unsubscribe(kInLeave);
    plate_->Unsubscribe(kInLeftDown);
    plate_->Unsubscribe(kInRightDown);
    plate_->SubscribeRoute(kInEnter, GetId(), kEvBoardEnter, 0, 0);
    plate_->SubscribeRoute(kInLeave, GetId(), kEvBoardLeave, 0, 0);
    plate_->SubscribeRoute(kInLeftDown, root, kEvShowPlayerDetail, user, 0);
    plate_->SubscribeRoute(kInRightDown, root, kEvClosePlayerDetail, user, 0);
  }
  Activate();
  Refresh();
  ShowFigure();
}

void PlayerBoardSmall::ClearSeat() {
  if (plate_ != nullptr) plate_->Unsubscribe(kInEnter);
  if (restCards_ != nullptr) {
    restCards_->Deactivate();
    restCards_->Refresh();
  }
  if (statePicture_ != nullptr) {
    statePicture_->Deactivate();
    statePicture_->Refresh();
  }
  // Must be -1 before SetAutoPlay(0): that call ends in StatusIconOff, which would otherwise bring
  // back the rank badge of the seat being left.
  seat_ = -1;
  turnMark_ = 0;
  SetAutoPlay(0);
  Deactivate();
  Refresh();
  HideFigure();
}

void PlayerBoardSmall::ResetHand() {
  // Reset before DrawPlate, which reads it to choose the frame.
  turnMark_ = 0;
  if (restCards_ != nullptr) {
    restCards_->Deactivate();
    restCards_->Refresh();
  }
  DrawPlate();
}

// Redraws the whole plate, and does nothing for an empty seat. The frame is drawn first, because
// DrawPlateFrame clears the canvas and also fills in the nickname. A match puts the name at the
// top and the score below; otherwise the name sits in the middle.
void PlayerBoardSmall::DrawPlate() {
  if (seat_ == -1 || plate_ == nullptr) return;
  CTableClient* app = GetApp();
  PlateName nick;
  // The turn mark wins over hovering: frame 1 for the turn, 2 for hovering alone, 0 for neither.
  DrawPlateFrame(turnMark_ ? 1 : (hover_ ? 2 : 0), &nick);
  const int32_t w = plate_->GetPixelWidth();
  const int32_t h = plate_->GetPixelHeight();
  plate_->SetColor(0xFAE5, 1.0);
  plate_->SetFont(14, 400, "宋体");
  if (app != nullptr && app->IsMatch()) {
    plate_->DrawTextCentered(w / 2, 11, nick.text);
    ImageInfo score;
    GetResource(&score, "Player_MatchScore", turnMark_ ? 1 : 0);
    // Leaves 3 pixels under the score picture: with a plate height of 60 and a picture height of
    // 20 it starts at 37.
    const int32_t sy = h - 3 - score.height;
    plate_->DrawImage(&score, (w - score.width) / 2, sy, -1, -1, 0.0, 1.0);
    const MatchSeatRecord* record = app->MatchSeat(seat_);
    char text[32];
    int32_t value = 0;
    // The score is the 32-bit word at index 47 of the match record, that is at byte 188. Without a
    // record the plate shows 0.
    if (record != nullptr) std::memcpy(&value, reinterpret_cast<const int32_t*>(record) + 47, 4);
    std::snprintf(text, sizeof(text), "积分:%d", value);
    plate_->SetColor(0xC7E0D0, 1.0);
    plate_->SetFont(12, 400, "宋体");
    plate_->DrawTextCentered(w / 2, sy + score.height / 2, text);
  } else {
    plate_->DrawTextCentered(w / 2, h / 2, nick.text);
  }
  plate_->Refresh();
}

void PlayerBoardSmall::DrawPlateFrame(int32_t frame, PlateName* nick) {
  CTableClient* app = GetApp();
  plate_->Clear();
  ImageInfo image;
  GetResource(&image, kPlateImage, frame);
  plate_->DrawImage(&image, 0, 0, 0, 0, 0.0, 1.0);
  const int32_t w = plate_->GetPixelWidth();
  const int32_t h = plate_->GetPixelHeight();
  const PlayerRecord* player = app != nullptr ? app->SeatRecord(seat_) : nullptr;
  if (player != nullptr) {
    const std::string avatar = GetAvatarPicture(player->word19, 1);
    // An empty picture name leaves the avatar out; the nickname is copied either way.
    if (!avatar.empty()) {
      ImageInfo small;
      GetResource(&small, avatar.c_str(), 0);
      plate_->DrawImage(&small, 80, h - 33, -1, -1, 0.0, 1.0);
    }
    std::memcpy(nick->text, player->nickname, sizeof(player->nickname));
  }
  nameRight_ = w / 2 + 56;
}

// Centres the plate along its edge of the area. At the sides it is turned a quarter, so its pixel
// height lies across and half of it is the distance from the edge: with a width of 1000 and a
// plate height of 40, position 3 gets x 980 and covers 960 to 1000. Any position outside 0 to 3
// returns before anything moves.
void PlayerBoardSmall::Layout() {
  if (plate_ == nullptr) return;
  const EngineRect a = Area();
  const int32_t W = a.right - a.left;
  const int32_t H = a.bottom - a.top;
  const int32_t ph = plate_->GetPixelHeight();
  const int32_t n = SeatCount();
  double x = 0, y = 0, angle = 0;
  switch (position_) {
    case 0: x = W / 2; y = H - ph / 2.0; break;
    case 1: x = ph / 2.0 - 1; y = H / 2; angle = 270; break;
    case 2:
      // With three seats, position 2 is the right-hand player and takes the place position 3 has
      // with four.
      if (n == 3) { x = W - ph / 2.0; y = H / 2; angle = 90; }
      else { x = W / 2; y = ph / 2.0; }
      break;
    case 3: x = W - ph / 2.0; y = H / 2; angle = 90; break;
    default: return;
  }
  SetAngle(0);
  MoveTo(a.left + x, a.top + y);
  SetAngle(angle);
  LayoutFigure();
  LayoutStatePicture();
}

// Puts the figure against the plate's inner side. The figure is not turned, so half its width (67)
// counts at the sides and half its height (135) at top and bottom. With a width of 1000 and a
// plate height of 40, the right side gets x 893, which puts the figure's right edge at about 960,
// where the plate begins.
void PlayerBoardSmall::LayoutFigure() {
  if (figure_ == nullptr || plate_ == nullptr) return;
  const EngineRect a = Area();
  const int32_t W = a.right - a.left;
  const int32_t H = a.bottom - a.top;
  const int32_t ph = plate_->GetPixelHeight();
  const bool right = position_ == 3 || (position_ == 2 && SeatCount() == 3);
  double x = 0, y = 0;
  if (position_ == 0) { x = W / 2; y = H - 135 - ph; }
  else if (position_ == 1) { x = ph + 67; y = H / 2; }
  else if (right) { x = W - 67 - ph; y = H / 2; }
  else if (position_ == 2) { x = W / 2; y = ph + 135; }
  figure_->MoveTo(a.left + x, a.top + y);
  figure_->Refresh();
}

// Sets the state picture beside a visible figure, on the side towards the table for left and right
// seats, or at a fixed place when no figure is shown. It therefore has to run after LayoutFigure.
void PlayerBoardSmall::LayoutStatePicture() {
  if (statePicture_ == nullptr) return;
  const EngineRect a = Area();
  const int32_t W = a.right - a.left;
  const int32_t H = a.bottom - a.top;
  // Half the width makes the edges touch: a figure ending at 160 and a picture 60 wide give x 190.
  const double half = statePicture_->GetWidth() / 2;
  const bool right = position_ == 3 || (position_ == 2 && SeatCount() == 3);
  double x = 0, y = 0;
  if (IsFigureShown()) {
    y = figure_->GetY();
    if (position_ == 0) x = a.left + W / 2 + 125;
    else if (right) x = figure_->GetLeft() - half;
    else x = figure_->GetRight() + half;
  } else if (position_ == 0) {
    x = a.left + W / 2; y = a.top + 3 * H / 4;
  } else if (position_ == 1) {
    x = a.left + 135; y = a.top + H / 2;
  } else if (right) {
    x = a.left + W - 135; y = a.top + H / 2;
  } else {
    x = a.left + W / 2; y = a.top + 135;
  }
  statePicture_->MoveTo(x, y);
  statePicture_->Refresh();
}

void PlayerBoardSmall::SetTurnMark(int32_t flag) {
  turnMark_ = flag;
  DrawPlate();
}

void PlayerBoardSmall::ShowReady() { ShowStatePicture("animation_Ready"); }

void PlayerBoardSmall::HideReady() { HideStatePicture(); }

// One picture object is made on first use and then given new images. The layout follows the image
// change because it depends on the picture's width.
void PlayerBoardSmall::ShowStatePicture(const char* imageName) {
  ImageInfo image;
  GetResource(&image, imageName, 0);
  if (statePicture_ == nullptr) {
    statePicture_ = dynamic_cast<PictureObject*>(CreatePicture(&image));
    if (statePicture_ == nullptr) return;
    statePicture_->SetTopLayer();
    statePicture_->SetZ(10000.0);
  } else {
    statePicture_->SetImage(&image, true);
  }
  LayoutStatePicture();
  statePicture_->Activate();
  statePicture_->Refresh();
}

void PlayerBoardSmall::HideStatePicture() {
  if (statePicture_ == nullptr) return;
  statePicture_->Deactivate();
  statePicture_->Refresh();
}

// Works out the clock's place in scene coordinates, writes it to out, which must not be null, and
// returns the same pointer. Only position 0 uses flag and the two properties; the other positions
// have fixed distances from their edge.
BoardPoint* PlayerBoardSmall::GetClockPoint(BoardPoint* out, int32_t flag) {
  const EngineRect a = Area();
  const int32_t W = a.right - a.left;
  const int32_t H = a.bottom - a.top;
  const int32_t k = GetIntProperty(50019) + GetIntProperty(50016);
  CTableClient* app = GetApp();
  const bool right = position_ == 3 || (position_ == 2 && SeatCount() == 3);
  double x = 0, y = 0;
  if (position_ == 0) {
    y = H - k - 48;
    // With a table the clock is centred. Otherwise, or without an app, it moves left by 80 for
    // flag 1, 160 for flag 0 and 200 for other values.
    if (app != nullptr && app->GetMyTable() != 0) x = W / 2;
    else if (flag == 1) x = W / 2 - 80;
    else if (flag == 0) x = W / 2 - 160;
    else x = W / 2 - 200;
  } else if (position_ == 1) {
    x = 180; y = H / 2;
  } else if (right) {
    x = W - 180; y = H / 2;
  } else {
    x = W / 2; y = 180;
  }
  out->x = a.left + x;
  out->y = a.top + y;
  return out;
}

// Names of up to 9 bytes stay whole if they fit; "ABCDEFGHIJ" becomes "ABCDEFGH..". The size of 11
// covers 8 bytes, two dots and the terminator. Source and destination must be separate buffers,
// since the destination is emptied before the source is measured.
void PlayerBoardSmall::ShortenName(const char* source, char* destination, size_t size) {
  if (destination == nullptr || size == 0) return;
  destination[0] = '\0';
  if (source == nullptr) return;
  const size_t length = std::strlen(source);
  if (length >= 10 && size >= 11) {
    // At most 8 bytes, never half of a double-byte character.
    size_t cut = 0;
    while (cut < 8) {
      // cut stands at the start of a character on each pass, so a byte of 0x81 or above is a lead
      // byte here. After 7 bytes a double-byte character no longer fits and the cut stays at 7.
      const size_t n = static_cast<unsigned char>(source[cut]) >= 0x81 ? 2 : 1;
      if (cut + n > 8) break;
      cut += n;
    }
    std::memcpy(destination, source, cut);
    // The count of 3 takes the terminator along with the two dots.
    std::memcpy(destination + cut, "..", 3);
  } else {
    std::snprintf(destination, size, "%s", source);
  }
}

// The arguments are not used; DrawPlate reads the score from the match record again.
void PlayerBoardSmall::RefreshScore(int32_t, int32_t) { DrawPlate(); }

void PlayerBoardSmall::StartPulse(const char* imageName, int32_t cycles) {
  if (statusIcon_ == nullptr) return;
  // The icon's running actions end first, so a new pulse does not run on top of an old one.
  StopObjectActions(statusIcon_->GetId());
  ImageInfo image;
  GetResource(&image, imageName, 0);
  statusIcon_->SetImage(&image, true);
  statusIcon_->Activate();
  statusIcon_->Refresh();
  StartAction(statusIcon_, 0.1, cycles, 200, 1.0, 0.3, nullptr);
}

void PlayerBoardSmall::StatusIconOff() {
  if (statusIcon_ == nullptr) return;
  StopObjectActions(statusIcon_->GetId());
  CTableClient* app = GetApp();
  // A pulse stopped midway may leave the icon partly faded, so full alpha is restored before the
  // badge is shown.
  statusIcon_->SetAlpha(1.0);
  ShowRankBadge(app != nullptr && seat_ >= 0 ? app->GetSeatExtraValue(seat_) : -1);
}

// The rank is also the frame of the badge picture. 0 is a valid rank; a negative value hides the
// icon.
void PlayerBoardSmall::ShowRankBadge(int32_t rank) {
  if (statusIcon_ == nullptr) return;
  if (rank >= 0) {
    ImageInfo badge;
    GetResource(&badge, "bit_Duan", rank);
    statusIcon_->SetImage(&badge, true);
    statusIcon_->Activate();
  } else {
    statusIcon_->Deactivate();
  }
  statusIcon_->Refresh();
}

// Auto play and offline share one icon, so the latest of the two calls decides what it shows.
void PlayerBoardSmall::SetAutoPlay(int32_t on) {
  if (on) StartPulse("animation_AutoPlay", PulseCycles());
  else StatusIconOff();
}

void PlayerBoardSmall::SetOffline(int32_t on) {
  offline_ = on;
  if (on) StartPulse("animation_Offline", PulseCycles());
  else StatusIconOff();
}

void PlayerBoardSmall::HideStatusIcon() {
  if (statusIcon_ == nullptr) return;
  statusIcon_->Deactivate();
  statusIcon_->Refresh();
}

// Zero or less hides the number. A positive count only sets the value; placing and activating it
// is the work of ShowRestCardsAt.
void PlayerBoardSmall::SetRestCards(int32_t count) {
  if (restCards_ == nullptr) return;
  if (count <= 0) {
    restCards_->Deactivate();
    restCards_->Refresh();
    return;
  }
  restCards_->SetValue(count);
}

void PlayerBoardSmall::ShowRestCardsAt(int32_t x, int32_t y) {
  if (restCards_ == nullptr) return;
  restCards_->MoveTo(x, y);
  restCards_->Activate();
  restCards_->Refresh();
}

int32_t PlayerBoardSmall::GetRestCardsWidth() const {
  return restCards_ != nullptr ? static_cast<int32_t>(restCards_->GetWidth()) : 0;
}

int32_t PlayerBoardSmall::GetRestCardsHeight() const {
  return restCards_ != nullptr ? static_cast<int32_t>(restCards_->GetHeight()) : 0;
}

void PlayerBoardSmall::ShowFigure() {
  // DrawFigure activates or hides the canvas, so the test below sees whether this seat has a
  // figure to place.
  DrawFigure();
  if (figure_ == nullptr || !figure_->IsActive()) return;
  LayoutFigure();
}

// Gives 0 for an empty seat or a missing record, which PaintFigure treats as having no figure.
int32_t PlayerBoardSmall::SeatCharacter() const {
  CTableClient* app = GetApp();
  const PlayerRecord* player = app != nullptr && seat_ >= 0 ? app->SeatRecord(seat_) : nullptr;
  return player != nullptr ? player->word19 : 0;
}

// Paints only characters above 1 that have a picture name. On false the canvas is left untouched,
// and the caller clears it.
bool PlayerBoardSmall::PaintFigure(CanvasObject* canvas) {
  const int32_t character = SeatCharacter();
  const std::string name = character > 1 ? GetAvatarPicture(character, 3) : std::string();
  if (name.empty()) return false;
  ImageInfo image;
  GetResource(&image, name.c_str(), 0);
  // Limits the drawn part to the top left 135 by 270 pixels, the size of the figure canvas.
  image.offsetX = 0;
  image.offsetY = 0;
  image.width = kFigureWidth;
  image.height = kFigureHeight;
  canvas->Clear();
  canvas->DrawImage(&image, 0, 0, 0, 0, 0.0, 1.0);
  return true;
}

// Repaints the figure from its picture each time, so the mirroring below starts from the
// unmirrored image and repeated calls do not flip it back and forth.
void PlayerBoardSmall::DrawFigure() {
  if (figure_ == nullptr) return;
  if (!PaintFigure(figure_)) {
    figure_->Clear();
    HideFigure();
    return;
  }
  // The seats at the top and on the right look towards the table.
  const bool mirror = position_ == 3 || position_ == 2;
  if (mirror) {
    uint32_t* pixels = figure_->GetPixels();
    const int32_t stride = figure_->GetPixelWidth();
    for (int32_t row = 0; row < kFigureHeight && pixels != nullptr; ++row) {
      uint32_t* line = pixels + static_cast<size_t>(row) * stride;
      // Swaps column x with column 134 - x: 0 with 134, up to 66 with 68. The middle column 67
      // stays, and running past it would undo the swaps.
      for (int32_t x = 0; x < kFigureWidth / 2; ++x) {
        const uint32_t t = line[x];
        line[x] = line[kFigureWidth - 1 - x];
        line[kFigureWidth - 1 - x] = t;
      }
    }
  }
  figure_->Activate();
  figure_->Refresh();
}

void PlayerBoardSmall::HideFigure() {
  CanvasObject* figure = FigureCanvas();
  if (figure == nullptr) return;
  figure->Deactivate();
  figure->Refresh();
}

int32_t PlayerBoardSmall::IsFigureShown() const {
  const CanvasObject* figure = FigureCanvas();
  return figure != nullptr && figure->IsActive() ? 1 : 0;
}

// Redraws in place: the figure is painted again but not laid out, unlike in ShowFigure.
void PlayerBoardSmall::RefreshParts(int32_t plate, int32_t figure) {
  if (plate) DrawPlate();
  if (figure) DrawFigure();
}

// Tracks hovering through the routes made in SetSeat. Every record, handled here or not, still
// goes on to the base class, whose answer is returned.
int32_t PlayerBoardSmall::HandleEvent(EventRecord* record) {
  if (record != nullptr && record->code == kEvBoardEnter) {
    hover_ = 1;
    DrawPlate();
  } else if (record != nullptr && record->code == kEvBoardLeave) {
    hover_ = 0;
    DrawPlate();
  }
  return ProxyObject::HandleEvent(record);
}
