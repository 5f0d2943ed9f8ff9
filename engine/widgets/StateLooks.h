// The looks a canvas widget showed in its states, each kept with what it
// was drawn from. Showing a state again copies its kept look back into the
// canvas instead of laying out and drawing the caption anew, which is most
// of the cost of a hover; any change of what the drawing depends on (the
// canvas's size, back colour, colour key, font or tag mode, or the widget's
// caption, its size, colour and place) draws the state again and keeps the new look.
// Only states drawn from a cleared canvas may be kept: their look does not
// depend on what the canvas showed before.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/picture/CanvasObject.h"

class StateLooks {
 public:
  // What a state's drawing depends on beside the state itself.
  struct Inputs {
    int32_t width = 0;
    int32_t height = 0;
    uint32_t backColor = 0;
    uint32_t colorKey = 0;
    bool tagParsing = true;
    FontDesc font = MakeEmptyFontDesc();
    std::string text;
    int32_t size = 0;
    uint32_t color = 0;
    int32_t x = 0;  // where the caption is placed, when the widget places it
    int32_t y = 0;

    bool operator==(const Inputs& o) const;
  };

  // Keeps looks for the states 0 to states - 1.
  explicit StateLooks(int32_t states) : entries_(size_t(states > 0 ? states : 0)) {}

  // The canvas's settings as they stand now, with the widget's own.
  static Inputs Of(const CanvasObject& canvas, const std::string& text, int32_t size, uint32_t color,
                   int32_t x = 0, int32_t y = 0);

  // Shows the state's kept look when it was drawn from the same inputs;
  // otherwise runs draw and keeps what it drew (a state outside the kept
  // ones is only drawn).
  template <class Draw>
  void Show(int32_t state, CanvasObject* canvas, const Inputs& in, Draw draw) {
    Entry* e = state >= 0 && size_t(state) < entries_.size() ? &entries_[size_t(state)] : nullptr;
    if (e && e->kept && e->in == in && canvas->ShowLook(e->look)) return;
    draw();
    if (!e) return;
    e->in = in;
    canvas->SaveLook(&e->look);
    e->kept = true;
  }

 private:
  struct Entry {
    bool kept = false;
    Inputs in;
    CanvasLook look;
  };
  std::vector<Entry> entries_;
};
