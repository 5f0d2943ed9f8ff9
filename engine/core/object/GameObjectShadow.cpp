// The blur of a shadow mask: a summed-area table per byte of the pixels,
// then each byte becomes the truncated mean of its clipped 3 x 3 box.
#include <vector>

#include "engine/core/object/GameObject.h"

void BlurShadowMask(uint32_t* grid, int32_t w, int32_t h) {
  if (!grid || w <= 0 || h <= 0) return;
  // The extra row and column at index 0 stay zero, so boxes touching the top or left edge need no
  // special case. They are never written, and the rest is overwritten in each pass, so one table
  // serves all four bytes.
  const size_t stride = size_t(w) + 1;
  std::vector<uint32_t> sum(stride * (size_t(h) + 1));
  std::vector<uint32_t> out(size_t(w) * size_t(h), 0);
  for (int shift = 0; shift < 32; shift += 8) {
    for (int32_t y = 0; y < h; ++y) {
      uint32_t row = 0;
      for (int32_t x = 0; x < w; ++x) {
        row += (grid[size_t(y) * size_t(w) + size_t(x)] >> shift) & 0xFFu;
        sum[(size_t(y) + 1) * stride + size_t(x) + 1] = sum[size_t(y) * stride + size_t(x) + 1] + row;
      }
    }
    for (int32_t y = 0; y < h; ++y) {
      const int32_t y0 = y > 0 ? y - 1 : 0, y1 = y + 1 < h ? y + 1 : h - 1;
      for (int32_t x = 0; x < w; ++x) {
        const int32_t x0 = x > 0 ? x - 1 : 0, x1 = x + 1 < w ? x + 1 : w - 1;
        const uint32_t total = sum[(size_t(y1) + 1) * stride + size_t(x1) + 1] -
                               sum[size_t(y0) * stride + size_t(x1) + 1] -
                               sum[(size_t(y1) + 1) * stride + size_t(x0)] +
                               sum[size_t(y0) * stride + size_t(x0)];
        // The clipped box holds 9 cells inside, 6 at an edge and 4 in a corner of a large enough
        // grid. A lone 255 inside gives 255 / 9 = 28.
        const uint32_t cells = uint32_t(x1 - x0 + 1) * uint32_t(y1 - y0 + 1);
        out[size_t(y) * size_t(w) + size_t(x)] |= (total / cells) << shift;
      }
    }
  }
  // Written back only now, because each pass still reads its byte from the unblurred grid.
  std::copy(out.begin(), out.end(), grid);
}
