/*
 * Builds one result table and repaints it for a finished hand on a single canvas, with child
 * canvases for the avatars and three image buttons. Create runs first and once; it stores the view
 * and the kind, which every later drawing step reads, and leaves the box hidden. Draw wipes the
 * canvas, lays the background, has DrawRow fill each row and then adds the totals and the next
 * hand's base. Rows and seats are different indexes: the result and the counters go by seat, the
 * names, avatar words and avatar canvases by row, and rows.seats links them.
 */
#include "table/view/CResultBox.h"

#include <cstdio>

#include "engine/core/object/GameObject.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ImageText.h"
#include "table/view/TableViewHost.h"

namespace {

constexpr uint32_t kColourKey = 0xFF00FF;
constexpr double kBoxZ = 60000.0;
constexpr uint32_t kPartFlags = 0x1BC0EB;
constexpr uint32_t kInEnter = 19840325;
constexpr uint32_t kInLeave = 19840326;
constexpr uint32_t kInDrag = 19840331;
constexpr uint32_t kInRightDown = 19840332;
constexpr int32_t kAvatarSize = 32;
constexpr uint32_t kOwnColour = 0x1CFFB;
constexpr uint32_t kOtherColour = 0xD9ECE0;
// Alignments of the image fonts: from the left, around a point.
constexpr int32_t kFromLeft = 1;
constexpr int32_t kAround = 2;

// Text lines of the rows: 87, 127, 167 and 207 on the canvas.
int32_t RowY(int32_t r) { return 87 + 40 * r; }

ImageText* Pen(GameObject* view, const char* name) {
  return dynamic_cast<ImageText*>(view->FindByName(name));
}

void PenText(ImageText* pen, CanvasObject* canvas, int32_t x, int32_t y, const char* format,
             int32_t value, int32_t align) {
  if (pen == nullptr) return;
  // Room for any 32-bit number: eleven characters at most, and the terminator.
  char text[24];
  std::snprintf(text, sizeof(text), format, value);
  pen->DrawTo(canvas, x, y, text, align);
}

// "+%d" above 0, else "%d".
const char* Signed(int32_t v) { return v > 0 ? "+%d" : "%d"; }

}  // namespace

void ResultRowSeats(int32_t ownSeat, int32_t out[kSeats]) {
  // Adding kSeats - 1 instead of subtracting 1 keeps seat 0 from going negative. Own seat 1 gives
  // the partner 3 and the rows 1, 3, 0, 2.
  auto prev = [](int32_t s) { return (s + kSeats - 1) % kSeats; };
  const int32_t partner = prev(prev(ownSeat));
  out[0] = ownSeat;
  out[1] = partner;
  out[2] = prev(ownSeat);
  out[3] = prev(partner);
}

bool CResultBox::Create(GameObject* view, uint32_t dragTarget, ResultBoxKind kind) {
  // A repeated call keeps the first call's view, kind and drag target.
  if (canvas_ != nullptr) return true;
  if (view == nullptr) return false;
  view_ = view;
  kind_ = kind;
  ImageInfo background;
  view->GetResource(&background, kind == ResultBoxKind::kPlain ? "结算框" : "结算框_鸟王", 0);
  // A background without a size still yields a canvas of at least one pixel each way.
  canvas_ = dynamic_cast<CanvasObject*>(
      view->CreateCanvas(background.width > 0 ? background.width : 1,
                         background.height > 0 ? background.height : 1, kColourKey));
  if (canvas_ == nullptr) return false;
  canvas_->SetTopLayer();
  canvas_->SetZ(kBoxZ);
  // Nicknames come from the network: never markup.
  canvas_->SetTagParsing(false);
  const uint32_t viewId = view->GetId();
  if (kind == ResultBoxKind::kPlain) canvas_->SubscribeRoute(kInDrag, viewId, kEvResultBoxDrag, 0, 0);
  else canvas_->SubscribeRoute(kInDrag, dragTarget, kEvBirdKingBoxDrag, 0, 0);
  canvas_->SubscribeRoute(kInRightDown, viewId, kEvResultBoxClose, 0, 0);
  for (int32_t r = 0; r < kSeats; ++r) {
    avatars_[r] = dynamic_cast<CanvasObject*>(view->CreateCanvas(kAvatarSize, kAvatarSize, kColourKey));
    // The slot stays null and DrawRow leaves out the picture, but still writes the row's text and
    // numbers.
    if (avatars_[r] == nullptr) continue;
    avatars_[r]->SetZ(canvas_->GetZAbove());
    canvas_->AddChild(avatars_[r], kPartFlags);
  }
  // The places are view coordinates worked out from where the canvas stands now, so each button is
  // moved there before it becomes a child of the canvas.
  struct ButtonPlace {
    const char* image;
    uint32_t code;
    double x, y;
  } const buttons[3] = {
      {"结果框关闭按钮", kEvResultBoxClose, canvas_->GetRight() - 27, canvas_->GetTop() + 21},
      {"结果框确定", kEvResultBoxClose, canvas_->GetX(), canvas_->GetBottom() - 31},
      {"分享按钮", kEvShare, canvas_->GetX() + 210, canvas_->GetBottom() - 32},
  };
  for (int32_t i = 0; i < 3; ++i) {
    ImageButton* button = new ImageButton();
    view->Attach(button);
    // A button the view did not take in has no other owner, so it is deleted here and its slot
    // stays null.
    if (!button->IsRegistered()) {
      delete button;
      continue;
    }
    ImageInfo image;
    view->GetResource(&image, buttons[i].image, 0);
    const EventRecord click = MakeEventRecord(viewId, buttons[i].code);
    button->Create(&image, &click, 0, 0);
    button->SetSound(1, "SndTouchButton");
    button->SetSound(2, "SndHitButton");
    button->SetZ(canvas_->GetZAbove());
    button->MoveTo(buttons[i].x, buttons[i].y);
    canvas_->AddChild(button, kPartFlags);
    buttons_[i] = button;
  }
  canvas_->Deactivate();
  return true;
}

void CResultBox::DrawRow(int32_t r, const HandResultRecord& result, const ResultBoxRows& rows) {
  const int32_t s = rows.seats[r];
  if (s < 0 || s >= kSeats) return;
  const int32_t y = RowY(r);
  const bool plain = kind_ == ResultBoxKind::kPlain;
  if (CanvasObject* avatar = avatars_[r]) {
    // The pointer on the avatar shows that player's figure beside the box.
    avatar->Unsubscribe(kInEnter);
    avatar->Unsubscribe(kInLeave);
    avatar->SubscribeRoute(kInEnter, view_->GetId(), kEvResultAvatarEnter, rows.avatars[r], 0);
    avatar->SubscribeRoute(kInLeave, view_->GetId(), kEvResultAvatarLeave, rows.avatars[r], 0);
    avatar->Clear();
    const std::string name = GetAvatarPicture(rows.avatars[r], 1);
    if (!name.empty()) {
      ImageInfo image;
      view_->GetResource(&image, name.c_str(), 0);
      avatar->DrawImage(&image, 0, 0, -1, -1, 0.0, 1.0);
    }
    // MoveTo sets the centre: the 32-pixel picture covers 19 to 51 across, which leaves the
    // nickname at 58 clear of it.
    avatar->MoveTo(canvas_->GetLeft() + 35, canvas_->GetTop() + 94 + 40 * r);
    avatar->Activate();
    avatar->Refresh();
  }
  canvas_->SetColor(s == rows.ownSeat ? kOwnColour : kOtherColour, 1.0);
  canvas_->SetFont(14, 400, "宋体");
  canvas_->DrawText(58, y, rows.nicknames[r].c_str());
  ImageText* pen = Pen(view_, "DigitPen");
  ImageText* tong = Pen(view_, "DigitPenTong");
  const int32_t v = rows.silver ? result.silverResult[s] : result.pointResult[s];
  PenText(pen, canvas_, 480, y, Signed(v), v, kAround);
  // Words 290 to 293 of the result: the seats' sign-in marks.
  if (result.spare288[2 + s] != 0) {
    ImageInfo sign;
    view_->GetResource(&sign, "签", 0);
    canvas_->DrawImage(&sign, 495, y - 12, -1, -1, 0.0, 1.0);
  }
  // The plain box takes its two big-bomb columns from the live counters in rows, the bird-king box
  // its three columns from the hand result.
  if (plain) {
    if (result.jokerCount[s] != 0) {
      ImageInfo bird;
      view_->GetResource(&bird, "鸟", 0);
      canvas_->DrawImage(&bird, 180, y - 7, -1, -1, 0.0, 1.0);
    }
    PenText(tong, canvas_, 325, y, "%d", rows.counters.seat[s].scoreChange, kAround);
    PenText(tong, canvas_, 392, y, "%d", rows.counters.seat[s].bonusUnits, kAround);
  } else {
    PenText(tong, canvas_, 230, y, "%d", result.abandonedBombScore[s], kAround);
    PenText(tong, canvas_, 310, y, "%d", result.abandonedBonusUnits[s], kAround);
    PenText(tong, canvas_, 390, y, "%d", result.jokerPenalty[s], kAround);
  }
}

void CResultBox::DrawWinMark(bool won) {
  ImageInfo mark;
  view_->GetResource(&mark, "图标_胜败", won ? 0 : 1);
  canvas_->DrawImage(&mark, 456, 238, -1, -1, 0.0, 1.0);
  view_->PlaySound(won ? "Snd_clap" : "Snd_lose", 1, nullptr);
}

void CResultBox::Draw(const HandResultRecord& result, const ResultBoxRows& rows) {
  if (canvas_ == nullptr) return;
  const bool plain = kind_ == ResultBoxKind::kPlain;
  canvas_->Clear();
  ImageInfo background;
  view_->GetResource(&background, plain ? "结算框" : "结算框_鸟王", 0);
  canvas_->DrawImage(&background, 0, 0, -1, -1, 0.0, 1.0);
  // An own seat out of range counts as seat 0, so the array reads below stay in bounds.
  const int32_t own = rows.ownSeat >= 0 && rows.ownSeat < kSeats ? rows.ownSeat : 0;
  for (int32_t r = 0; r < kSeats; ++r) DrawRow(r, result, rows);
  ImageText* pen = Pen(view_, "DigitPen");
  if (plain) {
    const int32_t v = rows.silver ? result.silverResult[own] : result.pointResult[own];
    // A result of exactly 0 shows the losing mark and plays the losing sound.
    DrawWinMark(v > 0);
    // Partners sit two seats apart and share a parity: own seat 3 reads entry 1 here and entry 0
    // below. The height 107 lies midway between rows 0 and 1, the own pair, and 187 midway between
    // rows 2 and 3.
    PenText(pen, canvas_, 250, 107, "%d", result.partnershipPoints[own % 2], kAround);
    PenText(pen, canvas_, 250, 187, "%d", result.partnershipPoints[1 - own % 2], kAround);
  }
  ImageInfo base;
  view_->GetResource(&base, rows.silver ? "下局基础银" : "下局基础分", 0);
  canvas_->DrawImage(&base, 31, 241, -1, -1, 0.0, 1.0);
  PenText(Pen(view_, "DigitPen2"), canvas_, 130, 241, "%d",
          rows.silver ? result.nextSilverPerPoint : result.nextBaseScore, kFromLeft);
  if (plain) {
    // Other outcome kinds get no label.
    if (result.outcomeKind == 2 || result.outcomeKind == 3) {
      ImageInfo label;
      view_->GetResource(&label, result.outcomeKind == 2 ? "Zankor" : "Zanakor", 0);
      canvas_->DrawImage(&label, result.outcomeKind == 2 ? 30 : 20, 265, -1, -1, 0.0, 1.0);
    }
  } else {
    // The bird-king box follows the point result even where silver shows.
    DrawWinMark(result.pointResult[own] > 0);
  }
  canvas_->Refresh();
}
