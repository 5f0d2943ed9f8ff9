/*
 * Makes pictures in memory, encodes them as image files and sets up a core that can use them. For
 * the stb formats, Channels flattens the pixel words to bytes and the library passes its output to
 * Append; EncodeGif builds its file by hand, with image data from GifImageData and colours from
 * GifColor. PaintRig wires one core and its modules together: AddImageFile registers encoded bytes
 * as a resource, and Tick sets the clock and runs the core.
 */
#include "tests/engine_paint/TestImages.h"

#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace {

void Append(void* context, void* data, int size) {
  Bytes* out = static_cast<Bytes*>(context);
  const uint8_t* p = static_cast<const uint8_t*>(data);
  // The library may deliver a file in several pieces, so each is added after the last and nothing
  // is cleared.
  out->insert(out->end(), p, p + size);
}

// Bytes red, green, blue (, alpha) of the picture.
std::vector<uint8_t> Channels(const TestPicture& p, int channels) {
  std::vector<uint8_t> out;
  for (uint32_t v : p.pixels) {
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
    // With 4 channels 0x80FF4020 becomes FF 40 20 80; with 3 the last byte is left out.
    if (channels == 4) out.push_back(uint8_t(v >> 24));
  }
  return out;
}

// LZW codes of a gif image at 3 bits: a clear code before every two
// pixels keeps the code table from growing past 3-bit codes.
Bytes GifImageData(const std::vector<uint8_t>& indices) {
  Bytes out;
  uint32_t bits = 0, count = 0;
  auto put = [&](uint32_t code) {
    // Codes fill each byte from its low bit: pixels 0, 1 give codes 4, 0, 1, 5 and so the bytes 44
    // 0A.
    bits |= code << count;
    count += 3;
    while (count >= 8) {
      out.push_back(uint8_t(bits));
      bits >>= 8;
      count -= 8;
    }
  };
  for (size_t i = 0; i < indices.size(); ++i) {
    if (i % 2 == 0) put(4);  // clear
    // Indices must stay below 4, since 4 and 5 are the control codes.
    put(indices[i]);
  }
  put(5);  // end of information
  if (count) out.push_back(uint8_t(bits));
  Bytes blocks;
  blocks.push_back(2);  // minimum code size
  // A length byte caps each block at 255 bytes, so 600 bytes split into 255, 255 and 90; the zero
  // length after the loop ends the chain.
  for (size_t at = 0; at < out.size(); at += 255) {
    const size_t n = std::min<size_t>(255, out.size() - at);
    blocks.push_back(uint8_t(n));
    blocks.insert(blocks.end(), out.begin() + long(at), out.begin() + long(at + n));
  }
  blocks.push_back(0);
  return blocks;
}

}  // namespace

TestPicture QuarterPicture(int32_t w, int32_t h, uint8_t alpha) {
  TestPicture p;
  p.width = w;
  p.height = h;
  p.pixels.resize(size_t(w) * size_t(h));
  const uint32_t a = uint32_t(alpha) << 24;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // Halves round down: at width 3 the left part has one column and the right two.
      const bool right = x >= w / 2, bottom = y >= h / 2;
      const uint32_t rgb = !right && !bottom ? 0xFF0000u : right && !bottom ? 0x00FF00u
                           : !right         ? 0x0000FFu
                                            : 0xFFFFFFu;
      p.pixels[size_t(y) * size_t(w) + size_t(x)] = a | rgb;
    }
  return p;
}

Bytes EncodePng(const TestPicture& p, int channels) {
  Bytes out;
  const auto c = Channels(p, channels);
  stbi_write_png_to_func(Append, &out, p.width, p.height, channels, c.data(), p.width * channels);
  return out;
}

Bytes EncodeBmp(const TestPicture& p) {
  Bytes out;
  const auto c = Channels(p, 3);
  stbi_write_bmp_to_func(Append, &out, p.width, p.height, 3, c.data());
  return out;
}

Bytes EncodeJpg(const TestPicture& p, int quality) {
  Bytes out;
  const auto c = Channels(p, 3);
  stbi_write_jpg_to_func(Append, &out, p.width, p.height, 3, c.data(), quality);
  return out;
}

Bytes EncodeTga(const TestPicture& p) {
  Bytes out;
  const auto c = Channels(p, 3);
  // The library run-length codes tga by default, which the tight-file decoder test relies on.
  stbi_write_tga_to_func(Append, &out, p.width, p.height, 3, c.data());
  return out;
}

uint32_t GifColor(uint8_t index) {
  static const uint32_t table[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  return table[index & 3];
}

Bytes EncodeGif(int32_t w, int32_t h, const std::vector<GifFrame>& frames) {
  Bytes g = {'G', 'I', 'F', '8', '9', 'a'};
  auto word = [&](uint32_t v) {
    g.push_back(uint8_t(v));
    g.push_back(uint8_t(v >> 8));
  };
  word(uint32_t(w));
  word(uint32_t(h));
  g.push_back(0xF1);  // global table of 4 colours
  g.push_back(0);
  g.push_back(0);
  for (int i = 0; i < 4; ++i) {
    const uint32_t c = GifColor(uint8_t(i));
    g.push_back(uint8_t(c >> 16));
    g.push_back(uint8_t(c >> 8));
    g.push_back(uint8_t(c));
  }
  for (const GifFrame& f : frames) {
    // Graphic control: disposal "leave in place", delay, transparency.
    g.insert(g.end(), {0x21, 0xF9, 4, uint8_t(0x04 | (f.transparent >= 0 ? 1 : 0))});
    word(f.delay);
    g.push_back(uint8_t(f.transparent >= 0 ? f.transparent : 0));
    g.push_back(0);
    g.push_back(0x2C);
    // Each frame starts at 0,0 and covers the whole screen, so its indices must number w * h.
    word(0);
    word(0);
    word(uint32_t(w));
    word(uint32_t(h));
    g.push_back(0);
    const Bytes data = GifImageData(f.indices);
    g.insert(g.end(), data.begin(), data.end());
  }
  g.push_back(0x3B);
  return g;
}

PaintRig::PaintRig(int32_t width, int32_t height, uint32_t depth, MemoryPaintModule* module,
                   void* window) {
  auto c = std::make_unique<ManualEngineClock>();
  // The raw pointer is taken before the move hands the clock to the core; Tick needs it later.
  clock = c.get();
  core = std::make_unique<GameCore>(std::move(c));
  if (window) core->SetWindow(window);
  resources = new ResourceModule();
  objects = new ObjectModule();
  paint = module ? module : new MemoryPaintModule();
  // A module handed in keeps its own depth, and the depth argument is ignored.
  if (!module) paint->SetDepth(depth);
  core->LoadModule(resources, 1, 0);
  core->LoadModule(objects, 1, 0);
  core->LoadModule(paint, 1, 0);
  objects->SetViewCentre(width / 2, height / 2);
  objects->SetViewSize(width, height);
  paint->Resize(width, height);
}

PaintRig::~PaintRig() { core.reset(); }

void PaintRig::AddImageFile(const char* fileName, const Bytes& bytes) {
  // At least one byte is allocated, so an empty file still has a valid pointer with size 0.
  uint8_t* data = new uint8_t[bytes.size() ? bytes.size() : 1];
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  NameKey key;
  resources->AddMemory(&key, fileName, data, uint32_t(bytes.size()));
}

void PaintRig::Tick(uint64_t now) {
  // The time must be set before the run, or the core would work with the previous tick's time.
  clock->Set(now);
  core->Run();
}
