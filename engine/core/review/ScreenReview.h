// Reads a screen from the scene and tells what a player would see wrong on
// it: a text cut by the picture it is drawn in, two texts over each other, a
// text under a picture or across a picture's edge, a text whose contrast
// with what lies under it is too low to read. The scene gives each object's
// rectangle and each canvas's texts with their boxes, colours and sizes
// (CanvasObject::Ink); the screen's pixels give what lies under a text drawn
// on a transparent canvas.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/util/EngineRect.h"

class ObjectModule;
class SceneObject;

// One thing drawn on the screen, back to front: an object's picture, or a
// text or an image a canvas drew into itself.
struct ScreenItem {
  bool text = false;
  bool button = false;        // a button widget (or its picture) that takes the mouse
  bool wholeObject = true;    // the object itself, not a drawing inside it
  EngineRect box;             // screen pixels
  EngineRect home;            // a drawing: the screen box of its canvas
  EngineRect full;            // the object: its drawn box before any clip
  bool stale = false;         // the object moved or changed since it was drawn
  double alpha = 1.0;         // the object's opacity as drawn
  uint64_t opaque = ~uint64_t(0);  // a drawn image: its 8 x 8 grid of opaque cells
  const SceneObject* object = nullptr;  // null: drawn into the background
  std::string owner;          // the object's class and id (and its parent's)
  // A text:
  std::string words;          // as drawn (GBK)
  uint32_t color = 0;         // 0x00BBGGRR
  int32_t size = 0;
  bool cut = false;           // not all of it inside its canvas, or not all laid out
  std::vector<uint32_t> under;  // its canvas under it before it was drawn
};

struct ScreenSheet {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<ScreenItem> items;
};

struct DrawnInk;

// What the object module draws now on a view of width x height, over what
// was drawn into the background (null: nothing).
ScreenSheet ReadScreen(const ObjectModule& objects, int32_t width, int32_t height,
                       const std::vector<DrawnInk>* background = nullptr);

struct ScreenRules {
  // The pairs a screen lays over each other on purpose (a text and the
  // picture or text it is written on); both items are given.
  std::function<bool(const ScreenItem& text, const ScreenItem& other)> allowOverlap;
  // Texts the screen leaves out of the review.
  std::function<bool(const ScreenItem& text)> skip;
  // Pictures that no other picture may cut into (a logo, a badge), besides
  // the buttons, which are always watched.
  std::function<bool(const ScreenItem& picture)> watch;
};

// The faults, one line each (empty: none). Besides the texts' faults, a
// button or a watched picture that another picture cuts into (they overlap
// where both are opaque, neither holds the other, and they are not two of
// a kind, as the cards of a hand are) is a "clash"; with pixels, a picture
// that nothing covers and that the screen does not show where it stands is
// "unpainted"; an object whose state changed since it was last marked for
// drawing (moved without a refresh) is "stale". pixels are the presented
// screen, 0x00RRGGBB words of width x height rows, or null to leave out
// the contrast of texts on transparent canvases.
std::vector<std::string> ReviewScreen(const ScreenSheet& sheet, const uint32_t* pixels,
                                      const ScreenRules& rules = ScreenRules());

// WCAG contrast ratio of two colours 0x00RRGGBB (1 to 21).
double ContrastRatio(uint32_t rgbA, uint32_t rgbB);
