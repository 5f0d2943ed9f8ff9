// A rasteriser without a font engine: each character fills its cell (the
// single-byte advance, or the size for a double-byte character, by the font
// size) with one coverage value. It stands in for GDI in the portable build,
// and tests read back exactly where each character landed: with
// kCoverageFromChar a character's coverage is its last byte, so each
// character's cell can be told from its neighbours'.
#pragma once

#include <string>
#include <vector>

#include "engine/imaging/GlyphRendererRaster.h"

class GlyphRendererCells : public GlyphRasterizer {
 public:
  // One Render call as the renderer made it.
  struct Call {
    std::string bytes;
    GlyphFont font;
  };

  static constexpr int kCoverageFromChar = -1;

  explicit GlyphRendererCells(int coverage = 255) : coverage_(coverage) {}

  bool Open() override;
  void Close() override;
  const uint32_t* Render(const GlyphFont& font, const char* bytes, int count) override;

  // Makes the next Open fail (a bitmap that cannot be created).
  void FailOpen(bool fail) { failOpen_ = fail; }
  // The record of calls, for tests: kept unless switched off, and at most
  // kCallRecordLimit of them since the last ClearCalls (later calls are only
  // counted), so that a rasteriser drawing for a long time does not grow.
  static constexpr size_t kCallRecordLimit = 4096;
  void KeepCalls(bool keep) { keepCalls_ = keep; }
  const std::vector<Call>& Calls() const { return calls_; }
  size_t UnrecordedCalls() const { return unrecorded_; }
  void ClearCalls() {
    calls_.clear();
    unrecorded_ = 0;
  }

 private:
  int coverage_;
  bool failOpen_ = false;
  bool keepCalls_ = true;
  std::vector<uint32_t> bits_;
  int32_t dirtyRows_ = 0;
  int32_t dirtyCols_ = 0;
  std::vector<Call> calls_;
  size_t unrecorded_ = 0;
};
