// The vector loops of DrawImage against the scalar loops: random pictures,
// surfaces, rectangles, flags, opacities, tints and angles are drawn through
// each and every byte of the surfaces must agree.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/imaging/SoftwareBlitter.h"
#include "tests/engine_imaging/ImagingTestSupport.h"

namespace {

// Alpha bytes drawn so that whole vectors of 0 and of 255 occur as well as
// mixed ones: runs of one value, each run 0, 255 or anything.
class Bytes {
 public:
  // Holds a reference, so the generator must outlive this object. All values come from that one
  // sequence: adding or removing a draw anywhere changes every later round.
  explicit Bytes(std::mt19937& rng) : rng_(rng) {}
  // When a run is used up, picks a new length of 1 to 24 and a kind: 0 gives a run of 0, 1 a run
  // of 255, and 2 or 3 a fresh random byte on each call. With a length of 5 and kind 1, the next
  // five calls, this one included, return 255.
  uint8_t Alpha() {
    if (left_ == 0) {
      left_ = Pick(1, 24);
      const int kind = Pick(0, 3);
      run_ = kind == 0 ? 0 : kind == 1 ? 255 : -1;
    }
    --left_;
    return run_ >= 0 ? uint8_t(run_) : uint8_t(Pick(0, 255));
  }
  // One byte in ten is forced to an extreme, 0 or 255, where rounding and saturation are most
  // likely to differ.
  uint8_t Colour() { return Pick(0, 9) == 0 ? uint8_t(Pick(0, 1) * 255) : uint8_t(Pick(0, 255)); }
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

 private:
  std::mt19937& rng_;
  int left_ = 0;
  // The value of the current run, or -1 for a mixed one. It is not read before the first call sets
  // it, because left_ starts at 0.
  int run_ = 0;
};

// A picture of one of six flag combinations, with one or two frames, whose pixel bytes follow the
// layout its flags call for.
TestPicture RandomPicture(Bytes& b) {
  static const uint32_t kFlags[] = {0, LUMENVAR_IMAGE_ALPHA, LUMENVAR_IMAGE_COLORKEY,
                                    LUMENVAR_IMAGE_ALPHA | LUMENVAR_IMAGE_COLORKEY,
                                    LUMENVAR_IMAGE_PALETTE_RGB,
                                    LUMENVAR_IMAGE_PALETTE_RGB | LUMENVAR_IMAGE_ALPHA};
  const uint32_t flags = kFlags[b.Pick(0, 5)];
  const uint16_t w = uint16_t(b.Pick(1, 70)), h = uint16_t(b.Pick(1, 40));
  const uint16_t frames = uint16_t(b.Pick(1, 2));
  TestPicture p(w, h, frames, flags);
  const uint32_t bytes = ImageBytesPerPixel(flags);
  for (size_t i = 0; i < p.bytes.size(); i += bytes) {
    if (bytes == 4) {
      p.bytes[i] = b.Colour();
      p.bytes[i + 1] = b.Colour();
      p.bytes[i + 2] = b.Colour();
      p.bytes[i + 3] = b.Alpha();
    } else {
      // The first byte goes up to 20 while the palette below has 1 to 20 colours, so it can lie
      // past the palette's end, such as 17 with 5 colours.
      p.bytes[i] = uint8_t(b.Pick(0, 20));
      if (bytes == 2) p.bytes[i + 1] = b.Alpha();
    }
  }
  if (flags & LUMENVAR_IMAGE_PALETTE_RGB) {
    std::vector<uint8_t> rgb(size_t(b.Pick(1, 20)) * 3);
    for (uint8_t& c : rgb) c = b.Colour();
    p.SetPalette(rgb);
    // Keys go up to 25 but the bytes above stop at 20, so some keys match no pixel.
    p.record.colorKey = uint32_t(b.Pick(0, 25));
  }
  return p;
}

TEST(BlitterLoops, VectorLoopsDrawTheBytesOfTheScalarLoops) {
  std::vector<BlitLoops> vectors = {BlitLoops::kVector4};
  // The wider loops are compared only where this machine offers them.
  if (BlitLoopsAvailable(BlitLoops::kVector8)) vectors.push_back(BlitLoops::kVector8);
  static const double kAngles[] = {0.0, 0.5, 30.0, 90.0, 180.0, 271.3};
  static const uint32_t kFlagBits[] = {LUMENVAR_DRAW_CLIP, LUMENVAR_DRAW_ON_OPAQUE,
                                       LUMENVAR_DRAW_SMOOTH_ROTATE, LUMENVAR_DRAW_INVERT,
                                       LUMENVAR_DRAW_SMOOTH_SCALE};
  // A fixed seed repeats the same rounds on every run, so the round number in a failure message
  // can be found again.
  std::mt19937 rng(20251219);
  Bytes b(rng);
  for (int round = 0; round < 3000; ++round) {
    const TestPicture p = RandomPicture(b);
    TestSurface base(b.Pick(8, 90), b.Pick(8, 60), 0);
    for (uint32_t& px : base.pixels)
      px = uint32_t(b.Alpha()) << 24 | uint32_t(b.Colour()) << 16 | uint32_t(b.Colour()) << 8 |
           b.Colour();
    DrawCommand c;
    // One round in three picks from the table, which itself holds 0.0; the others are not rotated.
    c.angle = b.Pick(0, 2) == 0 ? kAngles[b.Pick(0, 5)] : 0.0;
    c.width = b.Pick(0, 4) == 0 ? b.Pick(1, 90) : p.record.frameWidth;
    c.height = b.Pick(0, 4) == 0 ? b.Pick(1, 60) : p.record.frameHeight;
    // The centre may lie up to 20 pixels outside the surface, so that pictures are cut at its
    // edges or miss it.
    c.centerX = c.referenceX = b.Pick(-20, base.width + 20);
    c.centerY = c.referenceY = b.Pick(-20, base.height + 20);
    for (uint32_t bit : kFlagBits)
      if (b.Pick(0, 3) == 0) c.flags |= bit;
    // The sides are drawn independently, so the clip may be empty or reversed, such as left 30
    // with right -10.
    c.clip = MakeRect(b.Pick(-30, 30), b.Pick(-30, 30), b.Pick(-10, 60), b.Pick(-10, 60));
    // The source rectangle may start before the frame or run past it: sx = 8 with the full frame
    // width ends 8 pixels beyond.
    const int32_t sx = b.Pick(-4, 8), sy = b.Pick(-4, 8);
    const int32_t sw = b.Pick(0, 4) == 0 ? b.Pick(1, 80) : p.record.frameWidth;
    const int32_t sh = b.Pick(0, 4) == 0 ? b.Pick(1, 50) : p.record.frameHeight;
    if (c.width != sw || c.height != sh) {
      // A scaled picture is drawn at the requested size.
      c.width = b.Pick(0, 1) ? sw : c.width;
      c.height = b.Pick(0, 1) ? sh : c.height;
    }
    // Kind 0 is fully opaque, kind 1 an exact step of 1/255, and kinds 2 and 3 thousandths from 0
    // to 1, which mostly fall between such steps.
    const int alphaKind = b.Pick(0, 3);
    const double alpha = alphaKind == 0 ? 1.0 : alphaKind == 1 ? b.Pick(1, 254) / 255.0
                                                                : b.Pick(0, 1000) / 1000.0;
    const uint32_t tint = b.Pick(0, 2) == 0 ? uint32_t(b.Pick(0, 255)) << 24 |
                                                  uint32_t(b.Pick(0, 0xFFFFFF))
                                            : kImageNoTint;

    // Each drawing starts from its own copy of the surface and of the command, since the call
    // writes into both; the radius it leaves in the command is compared too.
    TestSurface expected = base;
    DrawCommand ce = c;
    PixelSurface ve = expected.View();
    DrawImageWithLoops(BlitLoops::kScalar, ve, ce, p.record, sx, sy, sw, sh, alpha, tint);
    for (BlitLoops loops : vectors) {
      TestSurface got = base;
      DrawCommand cg = c;
      PixelSurface vg = got.View();
      DrawImageWithLoops(loops, vg, cg, p.record, sx, sy, sw, sh, alpha, tint);
      // The whole surface is compared, so a stray pixel outside the clip fails as well.
      ASSERT_EQ(got.pixels, expected.pixels)
          << "round " << round << " loops " << int(loops) << " picture flags " << p.record.flags
          << " draw flags " << c.flags << " angle " << c.angle << " alpha " << alpha << " tint "
          << tint;
      ASSERT_EQ(cg.radius, ce.radius);
    }
  }
}

}  // namespace

namespace {

// Pictures whose cover of a rectangle is kReplaces or kOpaque give that
// rectangle the same pixels whatever the surface held (kReplaces), or
// whatever it held of one alpha (kOpaque); a drawing over a known surface
// (DrawCommand::under) writes exactly what the usual drawing writes over
// such a surface, with every loop, and tells when its picture was not
// opaque after all.
TEST(BlitterLoops, CoversDrawWhatTheUsualDrawingDraws) {
  // The scalar loops are tested here too: the reference is their usual drawing, without a known
  // surface under it.
  std::vector<BlitLoops> loops = {BlitLoops::kScalar, BlitLoops::kVector4};
  if (BlitLoopsAvailable(BlitLoops::kVector8)) loops.push_back(BlitLoops::kVector8);
  std::mt19937 rng(20261220);
  Bytes b(rng);
  int replaces = 0, opaque = 0, holes = 0;
  for (int round = 0; round < 2000; ++round) {
    const bool perPixelAlpha = b.Pick(0, 1) == 1;
    const uint16_t w = uint16_t(b.Pick(1, 40)), h = uint16_t(b.Pick(1, 30));
    TestPicture p(w, h, 1, perPixelAlpha ? uint32_t(LUMENVAR_IMAGE_ALPHA) : 0u);
    // Matters only with per-pixel alpha: about one pixel in 61 then takes a byte from Alpha(),
    // which may still happen to be 255.
    const bool hole = b.Pick(0, 3) == 0;
    for (size_t i = 0; i < p.bytes.size(); i += 4) {
      p.bytes[i] = b.Colour(), p.bytes[i + 1] = b.Colour(), p.bytes[i + 2] = b.Colour();
      p.bytes[i + 3] = perPixelAlpha && !(hole && b.Pick(0, 60) == 0) ? 255 : b.Alpha();
    }
    // Kind 0 gives alpha 0, kind 1 alpha 255 and any other kind mixed alphas. The colours are
    // random even under alpha 0, and two calls give different surfaces.
    auto surface = [&](int alphaKind) {
      TestSurface s(48, 36, 0);
      for (uint32_t& px : s.pixels) {
        const uint32_t a = alphaKind == 0 ? 0u : alphaKind == 1 ? 255u : b.Alpha();
        px = a << 24 | uint32_t(b.Colour()) << 16 | uint32_t(b.Colour()) << 8 | b.Colour();
      }
      return s;
    };
    DrawCommand c;
    c.width = w, c.height = h;
    c.centerX = c.referenceX = b.Pick(-5, 52);
    c.centerY = c.referenceY = b.Pick(-5, 40);
    const int32_t left = b.Pick(0, 47), top = b.Pick(0, 35);
    // The rectangle may pass the surface's edge: left 47 plus 20 ends at 67 on a surface 48 wide.
    const EngineRect rect = MakeRect(left, top, left + b.Pick(1, 20), top + b.Pick(1, 15));
    TestSurface probe = surface(2);
    DrawCommand cc = c;
    const DrawCover checked = DrawCoverOf(probe.View(), cc, p.record, 0, 0, w, h, 1.0, kImageNoTint, rect);
    // Both questions are asked of the same fresh command.
    cc = c;
    // The last argument, false, asks for the answer without looking for pixels that are not
    // opaque, so a picture with a hole can still be called kOpaque here.
    const DrawCover unchecked =
        DrawCoverOf(probe.View(), cc, p.record, 0, 0, w, h, 1.0, kImageNoTint, rect, nullptr, false);
    if (unchecked == DrawCover::kPartly) continue;
    // The two answers may differ in one way only: the checked one finds a hole and falls back to
    // kPartly.
    ASSERT_TRUE(checked == unchecked || (checked == DrawCover::kPartly && unchecked == DrawCover::kOpaque))
        << "round " << round;
    if (unchecked == DrawCover::kReplaces) {
      ++replaces;
      // Two different surfaces drawn with the same picture must agree inside the rectangle, which
      // shows that nothing of the old pixels is left there.
      TestSurface one = surface(2), two = surface(2);
      DrawCommand c1 = c, c2 = c;
      DrawImageInAreas(one.View(), c1, p.record, 0, 0, w, h, 1.0, kImageNoTint, &rect, 1);
      DrawImageInAreas(two.View(), c2, p.record, 0, 0, w, h, 1.0, kImageNoTint, &rect, 1);
      for (int32_t y = rect.top; y < rect.bottom; ++y)
        for (int32_t x = rect.left; x < rect.right; ++x)
          ASSERT_EQ(one.At(x, y), two.At(x, y)) << "round " << round << " at " << x << "," << y;
      continue;
    }
    // The unchecked answer is kOpaque here, so a checked answer that differs means a hole.
    checked == DrawCover::kOpaque ? ++opaque : ++holes;
    for (const DrawUnder under : {kUnderClear, kUnderOpaque}) {
      // The reference really holds the alpha that the command will only claim: 0 for kUnderClear,
      // 255 for kUnderOpaque.
      TestSurface expected = surface(under == kUnderClear ? 0 : 1);
      DrawCommand ce = c;
      DrawImageWithLoops(BlitLoops::kScalar, expected.View(), ce, p.record, 0, 0, w, h, 1.0,
                         kImageNoTint, &rect, 1);
      for (BlitLoops l : loops) {
        // Over other pixels (of any alpha): they are not read.
        TestSurface got = surface(2);
        // Kept to check that pixels outside the rectangle stay untouched.
        TestSurface before = got;
        DrawCommand cg = c;
        cg.under = under;
        DrawImageWithLoops(l, got.View(), cg, p.record, 0, 0, w, h, 1.0, kImageNoTint, &rect, 1);
        ASSERT_EQ(checked == DrawCover::kOpaque, cg.sourceOpaque) << "round " << round;
        // With a hole the drawing reports that its picture was not opaque, and its pixels are not
        // compared.
        if (!cg.sourceOpaque) continue;
        for (int32_t y = 0; y < got.height; ++y)
          for (int32_t x = 0; x < got.width; ++x) {
            const bool inside = RectContainsPoint(rect, x, y);
            ASSERT_EQ(inside ? expected.At(x, y) : before.At(x, y), got.At(x, y))
                << "round " << round << " loops " << int(l) << " under " << int(under) << " at "
                << x << "," << y;
          }
      }
    }
  }
  // The table of rounds reached every kind.
  EXPECT_GT(replaces, 0);
  // Without these counts, a cover test that always answered kPartly would skip every round and
  // pass.
  EXPECT_GT(opaque, 0);
  EXPECT_GT(holes, 0);
}

}  // namespace
