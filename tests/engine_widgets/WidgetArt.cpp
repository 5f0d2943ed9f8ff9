/*
 * Draws the widget tests' pictures in code and packs them, so that expected pixels come from the
 * same constants the tests compare with. A table pairs each resource name with a size, a frame
 * count and a pixel function; Encode turns an entry into PPS bytes and BuildWidgetPack collects
 * them in a pack. WriteWidgetPack puts that pack on disk. An empty result from an encoding stops
 * the build, and the empty pack makes the write return false.
 */
#include "tests/engine_widgets/WidgetArt.h"

#include <cstdio>

#include "engine/core/resource/ResourceKind.h"
#include "engine/core/resource/ResourcePackWriter.h"
#include "engine/imaging/PpsCodec.h"

using namespace widget_art;

namespace {

// A w x h x frames picture whose pixel (frame, x, y) comes from the
// function; caps go into the trailer word as the three-slice drawing reads
// them (cut = trailer + (size + 1) / 2).
struct Art {
  int32_t w, h, frames;
  // A plain function pointer, called with frame, x and y. Only lambdas without captures convert to
  // it, so the table's functions may use constants but no local variables.
  uint32_t (*pixel)(int32_t, int32_t, int32_t);
  int32_t capY = 0;  // vertical caps (0: none)
  int32_t capX = 0;  // horizontal caps
  // A value other than 0 is stored for every frame; 0 leaves the frame values out of the picture.
  uint32_t frameValue = 0;
};

std::vector<uint8_t> Encode(const Art& a) {
  std::vector<uint32_t> px(size_t(a.w) * size_t(a.h) * size_t(a.frames));
  for (int32_t f = 0; f < a.frames; ++f)
    for (int32_t y = 0; y < a.h; ++y)
      for (int32_t x = 0; x < a.w; ++x) px[(size_t(f) * a.h + y) * a.w + x] = a.pixel(f, x, y);
  std::vector<uint32_t> values(size_t(a.frames), a.frameValue);
  ImageRecord r;
  r.frameWidth = static_cast<uint16_t>(a.w);
  r.frameHeight = static_cast<uint16_t>(a.h);
  r.frameCount = static_cast<uint16_t>(a.frames);
  // The record only points at px, and later at values, so both vectors must stay alive and
  // unresized until EncodePps returns.
  r.pixels = reinterpret_cast<uint8_t*>(px.data());
  r.dataSize = static_cast<uint32_t>(px.size() * 4);
  r.flags = LUMENVAR_IMAGE_ALPHA;
  if (a.capX || a.capY) {
    r.flags |= LUMENVAR_IMAGE_TRAILER;
    // The inverse of the reader's formula: a cap of 4 in a height of 40 is stored as 4 - 20 = -16,
    // and the reader gets -16 + 20 = 4 back. An axis without caps stores 0, which puts its cut in
    // the middle.
    r.trailerLow = static_cast<int16_t>(a.capY ? a.capY - (a.h + 1) / 2 : 0);
    r.trailerHigh = static_cast<int16_t>(a.capX ? a.capX - (a.w + 1) / 2 : 0);
  }
  if (a.frameValue) {
    r.flags |= LUMENVAR_IMAGE_FRAME_VALUES;
    r.frameValues = values.data();
  }
  return EncodePps(r, nullptr, PPS_MODE_SMALLER);
}

// The inner area has alpha 0, which is what the dialog looks for as its hole. With w = 120 and
// border = 20 the clear columns are 20 to 99. If two borders fill the width or height, no pixel is
// clear.
uint32_t Skin(int32_t w, int32_t h, int32_t border, int32_t x, int32_t y) {
  const bool inside = x >= border && x < w - border && y >= border && y < h - border;
  return inside ? 0x00000000u : kSkinColor;
}

}  // namespace

std::vector<uint8_t> BuildWidgetPack() {
  const std::pair<const char*, Art> arts[] = {
      {kButton, {kButtonWidth, kButtonHeight, 4, [](int32_t f, int32_t, int32_t) { return kButtonFrames[f]; }}},
      {kCheck, {kCheckSize, kCheckSize, 2, [](int32_t f, int32_t, int32_t) { return kCheckFrames[f]; }}},
      {kDigits, {kDigitWidth, kDigitHeight, 10, [](int32_t f, int32_t, int32_t) { return DigitColor(f); }}},
      {kThumb,
       {kThumbWidth, kThumbHeight, 3,
        [](int32_t f, int32_t, int32_t y) {
          return y < kThumbCap || y >= kThumbHeight - kThumbCap ? kThumbCapColor : kThumbFrames[f];
        },
        kThumbCap}},
      {kTrack,
       {kThumbWidth, 40, 1,
        [](int32_t, int32_t, int32_t y) { return y < kTrackCap || y >= 40 - kTrackCap ? kTrackCapColor : kTrackColor; },
        kTrackCap}},
      {kArrow, {kArrowSize, kArrowSize, 4, [](int32_t f, int32_t, int32_t) { return kButtonFrames[f]; }}},
      {kGrip, {6, 6, 1, [](int32_t, int32_t, int32_t) { return kGripColor; }}},
      {kProgressBack,
       {kProgressBackWidth, kProgressBackHeight, 1, [](int32_t, int32_t, int32_t) { return kProgressBackColor; }}},
      {kProgressFill,
       {kProgressFillWidth, kProgressFillHeight, 1, [](int32_t, int32_t, int32_t) { return kProgressFillColor; }}},
      {kProgressThumb,
       {kProgressThumbWidth, kProgressThumbHeight, 2,
        [](int32_t f, int32_t, int32_t) { return f ? 0xFFFF4040u : 0xFFFFFFFFu; }, 0, 0, 100}},
      {kSkin,
       {kSkinWidth, kSkinHeight, 1,
        [](int32_t, int32_t x, int32_t y) { return Skin(kSkinWidth, kSkinHeight, kSkinBorder, x, y); }}},
      {kSkinWide,
       {120, 100, 1, [](int32_t, int32_t x, int32_t y) { return Skin(120, 100, kSkinWideBorder, x, y); }}},
      {kSkinOpaque, {40, 40, 1, [](int32_t, int32_t, int32_t) { return kSkinColor; }}},
      {kSkinCentre, {8, 8, 1, [](int32_t, int32_t, int32_t) { return kSkinCentreColor; }}},
  };
  ResourcePackWriter writer;
  for (const auto& [name, art] : arts) {
    std::vector<uint8_t> bytes = Encode(art);
    if (bytes.empty()) return {};
    const std::string file = std::string(name) + ".pps";
    // The resource name and the extension hash both come from the file name, so ".pps" must be
    // appended before either is computed.
    writer.Add(ResourceNameOf(file.c_str(), nullptr), ResourceExtHashOf(file.c_str()), std::move(bytes));
  }
  return writer.Build();
}

bool WriteWidgetPack(const std::string& path) {
  // Built before the file is opened, because "wb" empties an existing file: a failed build leaves
  // the old pack as it was.
  const std::vector<uint8_t> image = BuildWidgetPack();
  if (image.empty()) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(image.data(), 1, image.size(), f) == image.size();
  // fclose comes first in the condition so that the file is closed after a short write too. Its
  // result counts because buffered bytes may fail to reach the disk only then.
  return std::fclose(f) == 0 && ok;
}
