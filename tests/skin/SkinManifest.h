// The generated skin as the tests see it: the list of every resource the
// generator wrote (its manifest, GBK text) and the folders it wrote them to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SkinRow {
  std::string pack;  // pack file name, or "skins" / "hall" for loose files
  std::string name;  // resource name (GBK), or the relative path of a file
  std::string ext;   // the stored file's extension with its dot
  std::string kind;  // image, strip, button, check, digits, glyphs, slice-v,
                     // slice-h, nine-grid, sound, voice, music, text, file
  int32_t width = 0, height = 0, frames = 0;
  int32_t trailerHigh = 0, trailerLow = 0;

  bool IsPicture() const { return frames > 0; }
  bool IsFile() const { return kind == "file"; }
};

// Reads the manifest; empty when it cannot be read.
std::vector<SkinRow> ReadSkinManifest(const std::string& path);

// Where the build put the skin (set by the test's build rule).
std::string SkinProgramDir();   // ends with a separator
std::string SkinHallDir();      // ends with a separator
std::string SkinManifestPath();

// The packs in the order the client registers them (after the loose
// advertback.bmp); the first pack holding a name wins.
const std::vector<std::string>& ClientPackOrder();

std::vector<uint8_t> ReadBytes(const std::string& path);
