/*
 * Takes the snapshot of a canvas's settings that decides whether a kept look is still good, and
 * compares two such snapshots.
 */
#include "engine/widgets/StateLooks.h"

#include <cstring>

bool StateLooks::Inputs::operator==(const Inputs& o) const {
  // The font is compared byte by byte, so descriptions that differ only in unused bytes count as
  // different, which merely costs a redraw.
  return width == o.width && height == o.height && backColor == o.backColor && colorKey == o.colorKey &&
         tagParsing == o.tagParsing && std::memcmp(&font, &o.font, sizeof font) == 0 && text == o.text &&
         size == o.size && color == o.color && x == o.x && y == o.y;
}

StateLooks::Inputs StateLooks::Of(const CanvasObject& canvas, const std::string& text, int32_t size,
                                  uint32_t color, int32_t x, int32_t y) {
  Inputs in;
  in.width = canvas.GetPixelWidth();
  in.height = canvas.GetPixelHeight();
  in.backColor = canvas.GetBackColor();
  in.colorKey = canvas.GetColorKey();
  in.tagParsing = canvas.TagParsing();
  canvas.GetFontDesc(&in.font);
  in.text = text;
  in.size = size;
  in.color = color;
  in.x = x;
  in.y = y;
  return in;
}
