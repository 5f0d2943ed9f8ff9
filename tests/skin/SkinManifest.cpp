/*
 * Turns the tab-separated manifest into rows for the skin tests, and hands them the folders and
 * manifest path fixed at build time, the client's pack order and the raw bytes of a file. A file
 * that cannot be opened gives an empty result with no error, so a caller has to test for emptiness
 * itself.
 */
#include "tests/skin/SkinManifest.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

std::vector<SkinRow> ReadSkinManifest(const std::string& path) {
  std::vector<SkinRow> rows;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, '\t')) f.push_back(cell);
    // A blank or cut line is dropped; six to eight cells still make a row, but its frames stay 0,
    // so IsPicture() is false.
    if (f.size() < 6) continue;
    SkinRow r;
    r.pack = f[0];
    r.name = f[1];
    r.ext = f[2];
    r.kind = f[3];
    r.width = std::atoi(f[4].c_str());
    r.height = std::atoi(f[5].c_str());
    if (f.size() >= 9) {
      r.frames = std::atoi(f[6].c_str());
      r.trailerHigh = std::atoi(f[7].c_str());
      r.trailerLow = std::atoi(f[8].c_str());
    }
    rows.push_back(r);
  }
  return rows;
}

std::string SkinProgramDir() { return std::string(SKIN_PROGRAM_DIR) + "/"; }
std::string SkinHallDir() { return std::string(SKIN_HALL_DIR) + "/"; }
std::string SkinManifestPath() { return SKIN_MANIFEST; }

const std::vector<std::string>& ClientPackOrder() {
  static const std::vector<std::string> order = {
      "frame.kjr", "common.kjr", "checkin.kjr", "hw_sound.kjr", "聊天框资源包.kjr",
      "kjface_lolo.kjr", "kjfaces_lolo.kjr", "guide.kjr"};
  return order;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
