// Any run of inserts, deletions, caret moves, selections, relayouts,
// scrolls, pointer input and clears on a rich text box of a style the bytes
// choose. After every step the list walk matches the segment count, the
// caret and the selection ends are segments of the list (or null), a
// hovered link is one of the box's links, and a multi-line box's content
// height is its last line's bottom. Escaped text scans to its own
// characters with no link or object.
//
// The engine under the box (its modules, the glyph cells, the pictures)
// and the box of the escape check are built once per process; each input
// has a box and a platform (clipboard, records) of its own, the box removed
// after it with whatever else it made, the pointer is moved away and its
// buttons let go, and the clock moves on far enough that no click or blink
// of one input reaches into the next.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/richtext/EditBox.h"
#include "engine/widgets/richtext/EscapeMarkup.h"
#include "engine/widgets/richtext/RichLink.h"
#include "tests/engine_richtext/FakeRichTextPlatform.h"
#include "tests/engine_richtext/RichTextRig.h"

namespace {

const char* const kPieces[] = {
    "a",        "中",          "\n",          "word ",        "<c=255>",     "<>",
    "#r",       "##",          "#<",          "<size=20>",    "<size=40>",   "<e=b;e=u>",
    "<face=黑体>", "<url=http://a.cn>", "<url_text=http://b.cn,链接>", "<z=pic>", "<z=wide,0,90,20>",
    "<m=pic>",  "<url_btn=http://c.cn,pic>", "<url_load=a,b,TRUE,d>", "\x81",  "#微笑",
    "<size=-3>", "<color=F>",  "\r\n",        "<",            ">",           "#12",
};

// The hit tests as plain walks from the list's start, to check the box's
// indexed walks against.
int32_t RefBand(const RichTextBox* box, const RichSegment* s) {
  const double spacing = box->GetLineSpacing();
  if (spacing < 0) return s->Bottom() + static_cast<int32_t>(-spacing);
  return s->Bottom() + static_cast<int32_t>(std::trunc((s->Bottom() - s->lineTop) * spacing));
}

RichSegment* RefAt(const RichTextBox* box, int32_t px, int32_t py) {
  for (RichSegment* s = box->GetFirstSegment(); s; s = s->next) {
    if (s->IsHidden()) continue;
    if (s->x <= px && px < s->x + s->Advance() && s->lineTop <= py && py < RefBand(box, s)) return s;
  }
  return nullptr;
}

RichSegment* RefCaret(const RichTextBox* box, int32_t px, int32_t py) {
  const bool multi = !(box->GetStyle() & kRichStyleSingleLine);
  for (RichSegment* s = box->GetFirstSegment(); s; s = s->next) {
    if (s->IsHidden()) continue;
    if (!(s->lineTop <= py && py < RefBand(box, s))) continue;
    if (px >= s->x && px < s->x + s->width / 2) return s;
    if (px >= s->x + s->width / 2 && px < s->x + s->Advance()) return s->next;
    if (multi && (s->flags & kRichLineBreak) && py < s->Bottom()) return s;
  }
  return nullptr;
}

RichSegment* RefBelow(const RichTextBox* box, int32_t y) {
  for (RichSegment* s = box->GetFirstSegment(); s; s = s->next) {
    if (!s->IsHidden() && s->Bottom() > y) return s;
  }
  return nullptr;
}

RichLink* RefLink(RichTextBox* box, const RichSegment* segment) {
  const RichSegment* key = nullptr;
  bool reached = false;
  for (RichSegment* s = box->GetFirstSegment(); s; s = s->next) {
    if (s->flags & kRichLinkFirst) key = s;
    if (s == segment) reached = true;
    if (reached && (s->flags & kRichLinkLast)) {
      for (const auto& entry : box->GetLinkMap().Entries()) {
        if (entry.first == key) return dynamic_cast<RichLink*>(box->FindById(entry.second));
      }
      return nullptr;
    }
  }
  return nullptr;
}

void CheckHitTests(RichTextBox* box, int32_t px, int32_t py) {
  if (box->FindSegmentAt(px, py) != RefAt(box, px, py)) std::abort();
  if (box->FindCaretSegment(px, py) != RefCaret(box, px, py)) std::abort();
  if (box->FindSegmentBelow(py) != RefBelow(box, py)) std::abort();
}

bool InList(const RichTextBox* box, const RichSegment* s) { return s == nullptr || box->OwnsSegment(s); }

void Check(RichTextBox* box, int32_t px, int32_t py) {
  CheckHitTests(box, px, py);
  int32_t k = 0;
  for (RichSegment* s = box->GetFirstSegment(); s; s = s->next, ++k) {
    if (k % 5 != 0) continue;
    CheckHitTests(box, s->x + s->width / 2, s->lineTop + 1);
    CheckHitTests(box, s->x + s->Advance() - 1, s->Bottom());
    if (box->FindLinkObject(s) != RefLink(box, s)) std::abort();
  }
  int32_t n = 0;
  const RichSegment* lastVisible = nullptr;
  // Hiding a segment lays nothing out, so the content keeps the room of
  // hidden segments until the next layout: the upper bound reads every
  // segment, hidden or not, and the tallest of them.
  int64_t lowest = 0, tallest = 0;
  for (const RichSegment* s = box->GetFirstSegment(); s; s = s->next) {
    ++n;
    if (!s->IsHidden()) lastVisible = s;
    lowest = std::max<int64_t>(lowest, s->Bottom());
    tallest = std::max<int64_t>(tallest, int64_t(s->Bottom()) - s->lineTop);
  }
  if (n != box->GetSegmentCount()) std::abort();
  if (!InList(box, box->GetCaretSegment())) std::abort();
  if (!InList(box, box->GetSelectionStart()) || !InList(box, box->GetSelectionEnd())) std::abort();
  if (const uint32_t hovered = box->GetHoveredLinkId()) {
    if (dynamic_cast<RichLink*>(box->FindById(hovered))) {
      bool known = false;
      for (const auto& entry : box->GetLinkMap().Entries()) {
        if (entry.second == hovered && box->OwnsSegment(entry.first)) known = true;
      }
      if (!known) std::abort();
    }
  }
  for (const auto& entry : box->GetLinkMap().Entries()) {
    if (!box->OwnsSegment(entry.first)) std::abort();
  }
  if (!(box->GetStyle() & kRichStyleSingleLine) && lastVisible && box->GetSegmentCount() > 0) {
    const int64_t base = int64_t(lastVisible->Bottom()) - box->GetContentTop();
    const int64_t height = box->GetContentHeight();
    // The content may carry a bottom margin below the last line.
    if (height < base) std::abort();
    // Below the lowest segment: at most the line the caret opens after a
    // closing line break and the bottom margin.
    if (height > lowest - box->GetContentTop() + tallest + tallest + 64) std::abort();
  }
}

void CheckEscape(const uint8_t* data, size_t size, RichTextBox* box) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string raw(text.c_str());  // up to the first zero byte
  box->Clear();
  box->InsertText(EscapeMarkup(raw.c_str(), KeepFaceCodes::kYes).c_str());
  std::string expected;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r') continue;
    if (static_cast<unsigned char>(raw[i]) >= 0x81) {
      if (i + 1 >= raw.size()) break;
      expected.append(raw, i, 2);
      ++i;
      continue;
    }
    expected += raw[i];
  }
  std::string got;
  for (const RichSegment* s = box->GetFirstSegment(); s; s = s->next) {
    if (s->IsObject()) std::abort();
    got += s->Text();
  }
  if (got != expected || box->GetLinkMap().Size() != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // A platform of the input's own: it records every composition point and
  // address opened, and keeps the clipboard, which must neither grow from
  // input to input nor reach into the next one.
  FakeRichTextPlatform platform;
  SetRichTextPlatform(&platform);
  // The engine, and the box of the escape check, which clears itself
  // first. The check reads its segments only: a long text wraps in any
  // width, and small canvases keep its clears and draws cheap.
  struct Fixture {
    RichTextRig rig{400, 300};
    RichTextBox* plain = new RichTextBox();
    Fixture() {
      rig.objects->AddObject(plain, nullptr);
      plain->Create(1000, 20, 0xE00, 0);
    }
  };
  static Fixture* const fixture = new Fixture();
  RichTextRig& rig = fixture->rig;
  rig.now += 60000;
  rig.Tick();
  const uint32_t firstId = rig.objects->CreateSceneObject(nullptr)->GetId();
  const uint8_t a = data[0], b = data[1];
  uint32_t style = 0x200 | 0x4;
  if (a & 1) style |= kRichStyleSingleLine;
  if (a & 2) style |= kRichStyleEditable;
  if (a & 4) style |= kRichStyleLinks;
  if (a & 8) style |= kRichStyleUrlLoad;
  if (a & 16) style |= kRichStyleAutoScroll;
  if (a & 32) style |= kRichStylePassword;
  if (a & 64) style |= kRichStyleImmediate;
  const int32_t w = 20 + (b & 0x3F) * 4, h = 14 + ((b >> 6) & 3) * 30;
  RichTextBox* box = (a & 128) ? new EditBox() : new RichTextBox();
  rig.objects->AddObject(box, nullptr);
  box->MoveTo(200, 150);
  if (auto* edit = dynamic_cast<EditBox*>(box)) {
    edit->Create(w, h, style);
    edit->SetMaxLength(data[2] & 1 ? 40 : -1);
  } else {
    box->Create(w, h, style, 0);
  }
  box->Activate();
  box->Refresh();
  if (data[2] & 2) box->SetLineLimit(2 + (data[2] >> 4));
  if (data[2] & 4) box->SetLineSpace(data[2] >> 5);
  if (data[2] & 8) box->SetBottomMargin(data[2] >> 4);
  Check(box, 0, 0);
  size_t i = 3;
  auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
  while (i < size) {
    const uint8_t op = next();
    const uint8_t p = next();
    const uint8_t q = next();
    const int32_t x = 200 - w / 2 + (p % (w + 20)) - 10, y = 150 - h / 2 + (q % (h + 20)) - 10;
    switch (op % 24) {
      case 0:
      case 1:
      case 2: {
        std::string text;
        for (int k = 0; k < 1 + p % 4; ++k) text += kPieces[(q + 7 * k) % (sizeof kPieces / sizeof kPieces[0])];
        box->InsertText(text.c_str());
        break;
      }
      case 3: {
        std::string raw;
        for (int k = 0; k < p % 12 && i < size; ++k) raw += char(next() | 1);
        box->InsertText(raw.c_str());
        break;
      }
      case 4: box->DeleteSegmentAt(p % 40); break;
      case 5: {
        RichSegment* from = box->GetFirstSegment();
        for (int k = 0; from && k < p % 30; ++k) from = from->next;
        RichSegment* to = from;
        for (int k = 0; to && k < q % 8; ++k) to = to->next;
        box->DeleteRange(from, to);
        break;
      }
      case 6: box->CaretLeft(); break;
      case 7: box->CaretRight(); break;
      case 8: box->CaretUp(); break;
      case 9: box->CaretDown(); break;
      case 10: box->SelectAll(); break;
      case 11: box->Relayout(10 + p, 10 + q); break;
      case 12: (p & 1) ? box->ScrollDown() : box->ScrollUp(); break;
      case 13: (p & 1) ? box->ScrollToEnd() : box->ScrollTo(q * 4); break;
      case 14: if (p % 8 == 0) box->Clear(); break;
      case 15: rig.input->OnMouseMove(x, y, 0); break;
      case 16: rig.input->OnLButtonDown(x, y, 1); break;
      case 17: rig.input->OnMouseMove(x, y, 1); break;
      case 18: rig.input->OnLButtonUp(x, y, 0); break;
      case 19: rig.input->OnLButtonDblClk(x, y, 1); break;
      case 20: (p & 1) ? box->DeleteBackward() : box->DeleteForward(); break;
      case 21: {
        RichSegment* s = box->GetFirstSegment();
        for (int k = 0; s && k < p % 20; ++k) s = s->next;
        if (s && s->IsObject()) box->RemoveObject(s->data, q & 1);
        else if (q & 2) box->HideSegmentAt(p % 20);
        else box->ShowAllSegments();
        break;
      }
      case 22: box->PlaceCaret(nullptr); break;
      default:
        for (int k = 0; k < 1 + p % 6; ++k) rig.Tick();
        break;
    }
    Check(box, int32_t(p) - 20, int32_t(q) * 3 - 40 + box->GetScrollY());
  }
  for (int k = 0; k < 6; ++k) rig.Tick();
  Check(box, 5, 5);
  CheckEscape(data, size, fixture->plain);
  rig.input->OnLButtonUp(-1000, -1000, 0);
  rig.input->OnMouseMove(-1000, -1000, 0);
  // Every object the input made goes, the box with what it made (a box
  // does not take all of its canvases with it when it is removed).
  const uint32_t lastId = rig.objects->CreateSceneObject(nullptr)->GetId();
  for (uint32_t id = firstId; id <= lastId; ++id) rig.objects->RemoveObject(id);
  rig.Tick();
  SetRichTextPlatform(nullptr);
  return 0;
}
