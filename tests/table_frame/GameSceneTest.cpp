// The game's own scene: the resource packs it loads (each one a file of the
// generated skin), the table background read back from the background
// layer (the pattern's tiles, the logo at three sevenths of the table's
// height, the four corners) and the round label on the first round.
#include <fstream>
#include <string>
#include <vector>

#include "engine/widgets/ImageText.h"
#include "tests/table_frame/FrameFixture.h"

namespace {

// Records the packs and files the scene loads, then loads them.
class PackRecordingScene : public CGameScene {
 public:
  uint32_t AddResourceFile(const char* path, const char* name) override {
    loaded.push_back(std::string(name) + " " + path);
    return CGameScene::AddResourceFile(path, name);
  }
  void LoadResourcePack(const char* path) override {
    loaded.push_back(path);
    CGameScene::LoadResourcePack(path);
  }
  std::vector<std::string> loaded;
};

class GameSceneTest : public FrameTest {
 protected:
  CGameScene* NewScene() override { return recording = new PackRecordingScene(); }
  uint32_t Background(int32_t x, int32_t y) const {
    return memory->GetBackground()[size_t(y) * size_t(memory->GetWidth()) + size_t(x)] & 0xFFFFFFu;
  }
  // Every opaque pixel of the picture on a grid of about 8 x 8 points
  // stands on the background with its top-left corner at (left, top).
  void ExpectDrawnAt(const char* name, int32_t left, int32_t top) {
    const ImageInfo art = Image(name);
    ASSERT_NE(nullptr, art.record) << name;
    const auto* pixels = reinterpret_cast<const uint32_t*>(art.record->pixels);
    int checked = 0;
    for (int32_t y = 0; y < art.height; y += std::max(1, art.height / 8)) {
      for (int32_t x = 0; x < art.width; x += std::max(1, art.width / 8)) {
        const size_t row = size_t(art.frame) * art.record->frameHeight + size_t(art.offsetY + y);
        const uint32_t p = pixels[row * art.record->frameWidth + size_t(art.offsetX + x)];
        if ((p >> 24) != 0xFF || (p & 0xFFFFFFu) == 0xFF00FF) continue;
        ++checked;
        EXPECT_TRUE(Near(FramePixel(art, x, y), Background(left + x, top + y)))
            << name << " at " << x << "," << y;
      }
    }
    EXPECT_GT(checked, 0) << name << " has opaque pixels";
  }

  PackRecordingScene* recording = nullptr;
};

TEST_F(GameSceneTest, LoadsTheSkinsPacksInOrderAndEachIsThere) {
  Start(1280, 1000);
  const std::vector<std::string> names = {"skins/frame.kjr",      "skins/common.kjr",        "skins/checkin.kjr",
                                          "skins/hw_sound.kjr",   "skins/聊天框资源包.kjr",  "skins/kjface_lolo.kjr",
                                          "skins/kjfaces_lolo.kjr", "skins/guide.kjr"};
  ASSERT_EQ(names.size() + 1, recording->loaded.size());
  EXPECT_EQ(0u, recording->loaded[0].rfind("advertback ", 0)) << recording->loaded[0];
  EXPECT_NE(std::string::npos, recording->loaded[0].find("skins/advertback.bmp"));
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& path = recording->loaded[i + 1];
    EXPECT_EQ(path.size() - names[i].size(), path.rfind(names[i])) << path;
    EXPECT_TRUE(std::ifstream(path).good()) << path << " is a file of the skin";
  }
  ImageInfo advert = Image("advertback");
  EXPECT_NE(nullptr, advert.record) << "the bitmap is registered under its file name";
}

TEST_F(GameSceneTest, BackgroundTilesLogoAndCorners) {
  Start(1280, 1000);
  const EngineRect area = ViewArea();
  const int32_t W = area.right - area.left, H = area.bottom - area.top;
  const ImageInfo logo = Image("logo");
  ASSERT_NE(nullptr, logo.record);
  ExpectDrawnAt("logo", area.left + W / 2 - logo.width / 2, area.top + (3 * H) / 7 - logo.height / 2);
  const ImageInfo rt = Image("TableCornerRT"), lb = Image("TableCornerLB"), rb = Image("TableCornerRB");
  ExpectDrawnAt("TableCornerLT", area.left, area.top);
  ExpectDrawnAt("TableCornerRT", area.left + W - rt.width, area.top);
  ExpectDrawnAt("TableCornerLB", area.left, area.top + H - lb.height);
  ExpectDrawnAt("TableCornerRB", area.left + W - rb.width, area.top + H - rb.height);
  // A tile of the pattern inside the table, clear of the logo and the
  // corners: tiles start at multiples of the pattern's size from the
  // view's origin.
  const ImageInfo pattern = Image("TablePatten");
  const ImageInfo lt = Image("TableCornerLT");
  ASSERT_GT(pattern.width, 0);
  const int32_t x0 = (area.left + lt.width + pattern.width - 1) / pattern.width * pattern.width;
  const int32_t y0 = (area.top + lt.height + pattern.height - 1) / pattern.height * pattern.height;
  ASSERT_LT(y0 + pattern.height, area.top + (3 * H) / 7 - logo.height / 2) << "the tile lies above the logo";
  ExpectDrawnAt("TablePatten", x0, y0);
}

TEST_F(GameSceneTest, FirstRoundShowsTheRoundLabel) {
  host.match = true;
  Start(1280, 700);
  ASSERT_NE(nullptr, frame->GetRoundLabel());
  EXPECT_FALSE(frame->GetRoundLabel()->IsActive());
  frame->ShowFirstRound();
  EXPECT_EQ("定局淘汰第1轮", frame->RoundString());
  EXPECT_TRUE(frame->GetRoundLabel()->IsActive());
}

}  // namespace
