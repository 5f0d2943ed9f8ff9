// The generated skin loads as the client loads it: the packs in the
// client's order through the real ResourceModule, every picture through the
// paint module with the size, frames and trailer its row gives, the sounds
// through the audio stand-in's decoder, the song through the MIDI player,
// and the loose files of the skins folder and the hall's folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/music/MidiStreamPlayer.h"
#include "engine/core/music/MusicModule.h"
#include "engine/core/util/NameKey.h"
#include "engine/core/resource/ResourceModule.h"
#include "engine/imaging/ImageRecord.h"
#include "platform/audio/AudioDecode.h"
#include "platform/imagedecoder/ImageDecoder.h"
#include "tests/engine_music/FakeMidiDriver.h"
#include "tests/engine_paint/TestImages.h"
#include "tests/skin/SkinManifest.h"

namespace {

// The ending a row's name needs to become a resource key. Frames decide first, so a picture of
// whatever kind gets ".imge"; what is neither picture nor text, music included, gets ".sound".
// Loose files have no key, so callers skip them beforehand.
std::string Suffix(const SkinRow& r) {
  if (r.IsPicture()) return ".imge";
  if (r.kind == "text") return ".text";
  return ".sound";
}

std::string PackPath(const std::string& pack) { return SkinProgramDir() + "skins/" + pack; }

// Manifest names separate folders with backslashes; they become slashes so that the path also
// opens outside Windows. A pack value other than "hall" is looked up in the skins folder.
std::string FilePath(const SkinRow& r) {
  std::string rel = r.name;
  std::replace(rel.begin(), rel.end(), '\\', '/');
  return (r.pack == "hall" ? SkinHallDir() : SkinProgramDir() + "skins/") + rel;
}

// The pixels of one frame (rows of 0xAARRGGBB-ordered BGRA bytes).
std::vector<uint8_t> Frame(const ImageRecord& rec, int32_t f, int32_t x0 = 0, int32_t w = -1) {
  // A negative w means the full frame width. Otherwise x0 + w must stay within frameWidth: a wider
  // cut would run on into the next row.
  if (w < 0) w = rec.frameWidth;
  std::vector<uint8_t> out;
  for (int32_t y = 0; y < rec.frameHeight; ++y) {
    // Frames lie one below the other in a single buffer with 4 bytes a pixel and no row padding.
    // In a 50x68 picture, row 3 of frame 2 is row 2 * 68 + 3 = 139 and starts at byte 139 * 50 * 4
    // = 27800.
    const uint8_t* row = rec.pixels + (size_t(f) * rec.frameHeight + y) * rec.frameWidth * 4;
    out.insert(out.end(), row + x0 * 4, row + (x0 + w) * 4);
  }
  return out;
}

// The alpha is the last of a pixel's four bytes, hence the + 3; f, x and y are not checked against
// the record.
uint8_t Alpha(const ImageRecord& rec, int32_t f, int32_t x, int32_t y) {
  return rec.pixels[((size_t(f) * rec.frameHeight + y) * rec.frameWidth + x) * 4 + 3];
}

class SkinTest : public ::testing::Test {
 protected:
  // The manifest is read once and shared by the tests of this suite, which only read it. The rig,
  // by contrast, is a member and so is built and filled anew for each test.
  static void SetUpTestSuite() { rows_ = ReadSkinManifest(SkinManifestPath()); }

  void SetUp() override {
    // Most tests loop over the rows and would pass without checking anything if the list were
    // empty; a fatal failure here keeps the test body from running.
    ASSERT_FALSE(rows_.empty()) << "no skin manifest at " << SkinManifestPath();
    // As the client: the loose advert background first, then the packs.
    NameKey key;
    rig.resources->AddFile(&key, (SkinProgramDir() + "skins/advertback.bmp").c_str(), nullptr);
    for (const std::string& pack : ClientPackOrder()) {
      EXPECT_GT(rig.resources->LoadPackFile(PackPath(pack).c_str()), 0) << pack;
    }
  }

  // Asks the paint module by the bare resource name, while lookups through GetEntry need the
  // ".imge" ending in the key. Callers assert that the record is not null before they read it.
  const ImageRecord* Picture(const SkinRow& r) {
    ImageInfo info;
    rig.paint->GetImageInfo(&info, r.name.c_str(), 0);
    return info.record;
  }

  static std::vector<SkinRow> rows_;
  PaintRig rig{64, 64};
};
std::vector<SkinRow> SkinTest::rows_;

}  // namespace

TEST_F(SkinTest, EachPackHoldsExactlyItsRowsAndTheClientLoadsEveryPack) {
  std::map<std::string, int32_t> expected;
  for (const SkinRow& r : rows_) {
    if (r.IsFile()) continue;
    expected[r.pack]++;
    EXPECT_NE(ClientPackOrder().end(),
              std::find(ClientPackOrder().begin(), ClientPackOrder().end(), r.pack))
        << r.name << " is in " << r.pack << ", which the client never loads";
  }
  for (const std::string& pack : ClientPackOrder()) {
    // A new core and module for each pack, because the rig already holds all of them: the number
    // returned then depends on this one file and can be compared with its rows.
    GameCore core;
    auto* res = new ResourceModule;
    ASSERT_EQ(LUMENVAR_RETURN_OK, core.LoadModule(res, 1, 1));
    EXPECT_EQ(expected[pack], res->LoadPackFile(PackPath(pack).c_str())) << pack;
  }
}

TEST_F(SkinTest, EveryNameResolvesUnderItsKindWithItsFileExtension) {
  std::set<std::string> keys;
  for (const SkinRow& r : rows_) {
    if (r.IsFile()) continue;
    const std::string full = r.name + Suffix(r);
    // The ending is part of the compared key, so a picture and a sound may share a name. Two rows
    // with the same full key fail even when they sit in different packs, since the earlier pack
    // would hide the later one.
    EXPECT_TRUE(keys.insert(full).second) << "two rows for " << full;
    ResourceEntry* e = rig.resources->GetEntry(MakeNameKey(full.c_str()));
    ASSERT_NE(nullptr, e) << "missing from the packs: " << full;
    // The key's ending tells the kind, while extHash tells the format of the stored file: a sound
    // stored as Ogg is found under ".sound" but must carry the hash of its own extension.
    EXPECT_EQ(NameHash(r.ext.c_str()), e->extHash) << full;
    EXPECT_GT(e->size, 0u) << full;
    rig.resources->ReleaseData(MakeNameKey(full.c_str()));
  }
}

TEST_F(SkinTest, EveryPictureDecodesWithItsSizeFramesAndTrailer) {
  for (const SkinRow& r : rows_) {
    if (!r.IsPicture()) continue;
    SCOPED_TRACE(r.name);
    const ImageRecord* rec = Picture(r);
    ASSERT_NE(nullptr, rec) << "does not load: " << r.name;
    EXPECT_EQ(r.width, rec->frameWidth);
    EXPECT_EQ(r.height, rec->frameHeight);
    EXPECT_EQ(r.frames, rec->frameCount);
    EXPECT_EQ(r.trailerHigh, rec->trailerHigh);
    EXPECT_EQ(r.trailerLow, rec->trailerLow);
    // Frame actions run on the frame values: an animation has no zero delay.
    if (rec->frameCount > 1) {
      ASSERT_NE(nullptr, rec->frameValues);
      for (int32_t f = 0; f < rec->frameCount; ++f) EXPECT_GT(rec->frameValues[f], 0u) << f;
    }
    // No frame is blank, and the frames of a strip are not all one picture.
    std::set<std::vector<uint8_t>> distinct;
    for (int32_t f = 0; f < rec->frameCount; ++f) {
      int32_t seen = 0;
      for (int32_t y = 0; y < rec->frameHeight; ++y)
        for (int32_t x = 0; x < rec->frameWidth; ++x) seen += Alpha(*rec, f, x, y) > 0;
      // One pixel that is not fully transparent is enough for a frame to count as drawn.
      EXPECT_GT(seen, 0) << "frame " << f << " is empty";
      // Whole frames are the set's elements, so identical frames collapse into one. Three frames
      // of which two are equal leave 2 elements: enough for a strip, too few for a button or check
      // box, which needs as many as it has frames.
      distinct.insert(Frame(*rec, f));
    }
    if (rec->frameCount > 1) {
      EXPECT_GT(distinct.size(), 1u);
    }
    // Every state of a button or a check box looks different.
    if (r.kind == "button" || r.kind == "check") {
      EXPECT_EQ(size_t(rec->frameCount), distinct.size());
    }
  }
}

// What the client's layout needs of the pictures, independent of the
// generator's own table: fixed sizes, limits forced by fixed positions, and
// frame counts the code indexes.
TEST_F(SkinTest, PicturesFitTheLayoutThatUsesThem) {
  // In the table equal minimum and maximum pin a size, and kBig leaves the upper side open.
  // GameIcon, with 1, kBig, 1, 25, 1, may have any width up to 32768, is at most 25 high and has a
  // single frame.
  constexpr int32_t kAny = 0, kBig = 1 << 15;
  struct Need {
    const char* name;
    int32_t minW, maxW, minH, maxH, frames;  // frames 0: any
  } needs[] = {
      {"牌正面50x68", 50, 50, 68, 68, 54},     {"牌正面71x96", 71, 71, 96, 96, 54},
      {"牌正面82x110", 82, 82, 110, 110, 54},  {"牌正面98x132", 98, 98, 132, 132, 54},
      {"牌背面50x68", 50, 50, 68, 68, 1},      {"牌背面71x96", 71, 71, 96, 96, 1},
      {"牌背面82x110", 82, 82, 110, 110, 1},   {"牌背面98x132", 98, 98, 132, 132, 1},
      {"牌角", 1, kBig, 1, kBig, 54},
      {"Frame_Top", 1, kBig, 25, 25, 1},       {"Frame_Bottom", 1, kBig, 3, 3, 1},
      {"Frame_Left", 3, 3, 1, kBig, 1},        {"Frame_Right", 3, 3, 1, kBig, 1},
      {"GameIcon", 1, kBig, 1, 25, 1},
      {"箭头右", 6, 6, 85, 85, 2},             {"箭头左", 6, 6, 85, 85, 2},
      {"word_waitmatchstart", 1, 40, 1, 42, 18}, {"digit_waitmatchstart", 1, 40, 1, 42, 10},
      {"word_washturn", 1, kBig, 1, kBig, 6},  {"word_resttable", 1, kBig, 1, kBig, 11},
      {"MatchResultDlg", 250, kBig, 200, kBig, 1}, {"bit_systemboard", 230, kBig, 185, kBig, 1},
      {"bit_playerdetail", 250, kBig, 305, kBig, 1},
      {"digit_Pen", 1, kBig, 1, kBig, 12},     {"digit_Pen_Tong", 1, kBig, 1, kBig, 12},
      {"digiti_Clock", 1, kBig, 1, kBig, 10},  {"digit_green", 1, kBig, 1, kBig, 10},
      {"bit_SystemBar", 1, kBig, 1, kBig, 3},  {"UserListBlock", 1, kBig, 1, kBig, 3},
      {"MatchListBlock", 1, kBig, 1, kBig, 5}, {"ScrollBar_VertBtn", 1, kBig, 1, kBig, 3},
      {"ScrollBar_HorzBtn", 1, kBig, 1, kBig, 3},
      {"btnAdvertTab", 1, kBig, 1, 28, 4},     {"btnScoreTab", 1, kBig, 1, 28, 4},
      {"btnDepositTab", 1, kBig, 1, 28, 4},    {"btnFace", 1, kBig, 1, 26, 4},
      {"zq清屏按钮", 1, kBig, 1, 26, 4},       {"zq截屏按钮", 1, kBig, 1, 26, 4},
      {"zq投诉按钮", 1, kBig, 1, 26, 4},       {"zq保险箱按钮", 1, kBig, 1, 26, 4},
      {"bit_LookOn", 1, 32, 1, 30, 1},         {"快速设银图标", 1, kBig, 1, 23, 1},
      {"保险箱图标", 1, kBig, 1, 23, 1},       {"jf_line", 1, kBig, 1, 22, 1},
      {"游戏信息框", 143, 143, 66, 66, 1},     {"str_基础分", 1, 70, 1, kBig, 1},
      {"结算框", 500, kBig, 280, kBig, 1},     {"结算框_鸟王", 500, kBig, 280, kBig, 1},
      {"bit_tong", 1, kBig, 1, 44, 1},         {"bit_jiang", 1, kBig, 1, 44, 1},
      {"烟花", 1, 150, 1, 44, kAny},           {"语音框_1", 200, 200, 53, 53, 1},
      {"语音框_2", 200, 200, 1, kBig, 1},      {"语音框_3", 200, 200, 19, 19, 1},
      {"chat", 1, 187, 1, 140, kAny},          {"系统通知框_按钮", 34, 34, 30, 30, 4},
      {"保险箱广告", 1, 366, 1, kBig, 1},      {"bit_gamesetboard", 210, kBig, 200, kBig, 1},
      {"复选框", 1, kBig, 1, kBig, 2},         {"btn_check", 1, kBig, 1, kBig, 2},
      {"Sign_卷轴", 560, kBig, 310, kBig, 1},  {"Sign_天", 1, kBig, 1, kBig, 5},
      {"Sign_底框", 1, kBig, 1, kBig, 2},      {"Sign_积分", 1, kBig, 1, kBig, 2},
      {"bit_gameGuideboard", 460, kBig, 230, kBig, 1},
      {"bit_movie_0", 1, 330, 1, 130, kAny},   {"bit_movie_1", 1, 330, 1, 130, kAny},
      {"bit_movie_2", 1, 330, 1, 130, kAny},   {"PlayerBoardSmall", 1, kBig, 1, kBig, 4},
      {"名次", 1, kBig, 1, kBig, 4},           {"图标_胜败", 1, kBig, 1, kBig, 2},
      {"Player_MatchScore", 1, kBig, 1, kBig, 2}, {"Rep_Rrogressbar", 1, kBig, 1, kBig, 2},
      {"系统信息框模板", 1, kBig, 1, kBig, 2}, {"系统通知框模板", 1, kBig, 1, kBig, 2},
      {"TablePatten", 1, kBig, 1, kBig, 1},    {"SystemChatBox2", 1, kBig, 1, kBig, 1},
      {"kjf打牌", 1, 48, 1, 48, kAny},         {"kjfs打牌", 1, kBig, 1, kBig, 1},
  };
  auto info = [this](const char* name) {
    ImageInfo i;
    rig.paint->GetImageInfo(&i, name, 0);
    return i;
  };
  for (const Need& n : needs) {
    SCOPED_TRACE(n.name);
    const ImageInfo i = info(n.name);
    ASSERT_NE(nullptr, i.record) << "missing: " << n.name;
    EXPECT_GE(i.width, n.minW);
    EXPECT_LE(i.width, n.maxW);
    EXPECT_GE(i.height, n.minH);
    EXPECT_LE(i.height, n.maxH);
    // kAny does not accept every count: such a picture is an animation and must have more than one
    // frame. The other rows need their exact number, because code that indexes frames relies on
    // it.
    if (n.frames) {
      EXPECT_EQ(n.frames, i.record->frameCount);
    } else {
      EXPECT_GT(i.record->frameCount, 1);
    }
  }
  // Pictures whose sizes the layout ties together.
  EXPECT_EQ(info("ScrollBar_VertBack").height, info("SystemUserListBar").height);
  EXPECT_EQ(info("ScrollBar_VertBack").width, info("ScrollBar_VertBtn").width);
  EXPECT_EQ(info("ScrollBar_HorzBack").height, info("ScrollBar_HorzBtn").height);
  EXPECT_GE(info("SystemInputBar").height, 32 + info("InputBoxBkg").height);
  // Two safe-box buttons, one plain button and 48 px fit the 366-px client.
  EXPECT_LE(2 * info("保险箱按钮").width + info("系统通知框_按钮").width + 48, 366);
  // The record can be read without a check because "chat" is in the table above, whose ASSERT
  // would have ended the test had it been missing. That row only asked for more than one frame.
  EXPECT_GE(info("chat").record->frameCount, 5);
}

TEST_F(SkinTest, ThreeSliceCapsFitInsideTheirPictures) {
  for (const SkinRow& r : rows_) {
    if (r.kind != "slice-v" && r.kind != "slice-h") continue;
    SCOPED_TRACE(r.name);
    const ImageRecord* rec = Picture(r);
    ASSERT_NE(nullptr, rec);
    EXPECT_TRUE(rec->flags & LUMENVAR_IMAGE_TRAILER);
    // The canvas cuts at trailer + (size + 1) / 2 from each end: a cap
    // above 0 and at most half the picture leaves a middle band to stretch.
    const bool vertical = r.kind == "slice-v";
    const int32_t size = vertical ? rec->frameHeight : rec->frameWidth;
    // The trailer value is an offset from the middle and has to be negative. With a height of 21
    // and trailerLow -6 the cut is -6 + 11 = 5, so two caps take 10 rows and 11 are left to
    // stretch; with 0 the cut is 11 and 22 exceeds the height. Vertical pictures use trailerLow,
    // horizontal ones trailerHigh.
    const int32_t cut = (vertical ? rec->trailerLow : rec->trailerHigh) + (size + 1) / 2;
    EXPECT_GT(cut, 0);
    EXPECT_LT(2 * cut, size);
  }
}

TEST_F(SkinTest, DialogSkinsHaveAClearCentreInsideAnOpaqueBorder) {
  int checked = 0;
  for (const SkinRow& r : rows_) {
    if (r.kind != "nine-grid") continue;
    SCOPED_TRACE(r.name);
    const ImageRecord* rec = Picture(r);
    ASSERT_NE(nullptr, rec);
    ASSERT_EQ(2, rec->frameCount);
    const int32_t w = rec->frameWidth, h = rec->frameHeight, mx = w / 2, my = h / 2;
    // The dialog scans alpha along the middle row and column.
    EXPECT_EQ(255, Alpha(*rec, 0, 0, my));
    EXPECT_EQ(255, Alpha(*rec, 0, w - 1, my));
    EXPECT_EQ(255, Alpha(*rec, 0, mx, 0));
    EXPECT_EQ(255, Alpha(*rec, 0, mx, h - 1));
    EXPECT_EQ(0, Alpha(*rec, 0, mx, my));
    int32_t left = 0, top = 0;
    while (left < w && Alpha(*rec, 0, left, my) != 0) ++left;
    while (top < h && Alpha(*rec, 0, mx, top) != 0) ++top;
    // left and top now hold the thickness of the border, counted from the edge to the first fully
    // transparent pixel; the bounds in the loops stop the count when there is none. At least 3
    // pixels are required.
    EXPECT_GT(left, 2);
    EXPECT_GT(top, 2);
    // The clear band must reach as far to the right as the left border is thick. With w = 100 and
    // left = 8, x runs from 8 to 91, so a right border thicker than 8 pixels fails.
    for (int32_t x = left; x < w - left; ++x) EXPECT_EQ(0, Alpha(*rec, 0, x, my)) << x;
    // Frame 1 fills the client area: opaque everywhere.
    for (int32_t y = 0; y < h; y += 7)
      for (int32_t x = 0; x < w; x += 7) EXPECT_EQ(255, Alpha(*rec, 1, x, y));
    ++checked;
  }
  // Without this count the test would pass when the manifest has no nine-grid row at all.
  EXPECT_EQ(2, checked);
}

TEST_F(SkinTest, CardsAreToldApartByTheStripAFannedHandShows) {
  for (const char* name : {"牌正面50x68", "牌正面71x96", "牌正面82x110", "牌正面98x132", "牌角"}) {
    SCOPED_TRACE(name);
    ImageInfo info;
    rig.paint->GetImageInfo(&info, name, 0);
    ASSERT_NE(nullptr, info.record);
    const ImageRecord& rec = *info.record;
    // Fatal, because the loop below reads 54 frames from the pixel buffer without asking the
    // record again.
    ASSERT_EQ(54, rec.frameCount);
    // In a fanned hand only the left part of a card shows: a third of it
    // must already tell every card of the 54 apart.
    const int32_t strip = std::string(name) == "牌角" ? rec.frameWidth : rec.frameWidth / 3;
    std::map<std::vector<uint8_t>, int32_t> seen;
    for (int32_t f = 0; f < 54; ++f) {
      // emplace keeps the entry that is already there, so on a clash it->second is the earlier
      // frame with the same strip and the message can name both.
      auto [it, fresh] = seen.emplace(Frame(rec, f, 0, strip), f);
      EXPECT_TRUE(fresh) << "frames " << it->second << " and " << f << " look alike";
    }
  }
}

TEST_F(SkinTest, FaceIndexListsTheFacesInTableOrderOnOneLine) {
  ResourceEntry* e = rig.resources->GetEntry(MakeNameKey("表情索引.text"));
  ASSERT_NE(nullptr, e);
  // The length is passed explicitly, so the text does not depend on a terminating zero in the
  // resource.
  const std::string text(reinterpret_cast<const char*>(e->data), e->size);
  EXPECT_EQ(0u, text.rfind("嗯哈=0|白眼=1|", 0));
  // 囧 is the GBK extension code 0x87E5, kept as it is.
  EXPECT_NE(std::string::npos, text.find("\x87\xE5\x87\xE5=11|"));
  // Faces 0 to 76 make 77 entries, and the bar stands between entries but not after the last,
  // which gives 76 bars.
  EXPECT_EQ(76, std::count(text.begin(), text.end(), '|'));
  EXPECT_EQ(std::string::npos, text.find_first_of(" \r\n\t"));
  const std::string last = "猪头=76";
  EXPECT_EQ(text.size() - last.size(), text.rfind(last));
  // Every face of the index has both its pictures.
  size_t start = 0;
  while (start < text.size()) {
    // The last entry has no bar: find then gives npos, min turns it into the text's size, and
    // start moves past the end, which stops the loop. For the first entry, 嗯哈=0, the pictures
    // looked up are kjf嗯哈 and kjfs嗯哈.
    const size_t bar = std::min(text.find('|', start), text.size());
    const std::string face = text.substr(start, text.find('=', start) - start);
    EXPECT_TRUE(rig.resources->Contains(MakeNameKey(("kjf" + face + ".imge").c_str()))) << face;
    EXPECT_TRUE(rig.resources->Contains(MakeNameKey(("kjfs" + face + ".imge").c_str()))) << face;
    start = bar + 1;
  }
}

TEST_F(SkinTest, EverySoundDecodesAndIsHeard) {
  for (const SkinRow& r : rows_) {
    if (r.kind != "sound" && r.kind != "voice") continue;
    SCOPED_TRACE(r.name);
    const NameKey key = MakeNameKey((r.name + ".sound").c_str());
    ResourceEntry* e = rig.resources->GetEntry(key);
    ASSERT_NE(nullptr, e);
    DecodedSound s;
    ASSERT_TRUE(DecodeSound(e->data, e->size, &s));
    ASSERT_GT(s.BlockAlign(), 0u);
    // Dividing by the block size counts a moment once however many channels it has. At 44100 Hz an
    // effect needs 44100 / 50 = 882 samples, and a voice 13230 + 882 = 14112, about a third of a
    // second.
    const size_t samples = s.pcm.size() / s.BlockAlign();
    // A voice says at least a word; an effect lasts at least 20 ms.
    EXPECT_GE(samples, size_t(s.rate) * (r.kind == "voice" ? 3 : 0) / 10 + s.rate / 50);
    int peak = 0;
    // Joins two bytes, low one first, into a signed 16-bit value: 0x18, 0xFC is 0xFC18, or -1000,
    // and counts as 1000. The i + 1 in the condition keeps an odd last byte from being read past
    // the end.
    for (size_t i = 0; i + 1 < s.pcm.size(); i += 2)
      peak = std::max(peak, std::abs(int(int16_t(s.pcm[i] | (s.pcm[i + 1] << 8)))));
    EXPECT_GT(peak, 1500);
    rig.resources->ReleaseData(key);
  }
}

TEST_F(SkinTest, TheSongPlaysThroughTheMidiPlayerToItsEnd) {
  int songs = 0;
  for (const SkinRow& r : rows_) {
    if (r.kind != "music") continue;
    SCOPED_TRACE(r.name);
    ++songs;
    ResourceEntry* e = rig.resources->GetEntry(MakeNameKey((r.name + ".sound").c_str()));
    ASSERT_NE(nullptr, e);
    FakeMidiLog log;
    auto driver = std::make_unique<FakeMidiDriver>(&log);
    // The plain pointer is taken before the move, since the player owns the driver afterwards; it
    // may be used only while the player lives.
    FakeMidiDriver* device = driver.get();
    MidiStreamPlayer player(std::move(driver));
    // Open takes ownership of its buffer, but the entry's bytes belong to the resource module, so
    // the player gets a copy.
    auto bytes = std::make_unique<uint8_t[]>(e->size);
    std::copy(e->data, e->data + e->size, bytes.get());
    ASSERT_EQ(1, player.Open(std::move(bytes), e->size, nullptr));
    ASSERT_EQ(1, player.Play(0));
    // The limit of 10000 steps keeps a song that never ends from hanging the test; the state check
    // after the loop tells that case from a real end.
    for (int i = 0; i < 10000 && player.GetState() != uint32_t(kMidiStateEnded); ++i) {
      ASSERT_TRUE(device->ReturnNext());
    }
    ASSERT_EQ(uint32_t(kMidiStateEnded), player.GetState());
    // Every note that starts also ends, on every channel it uses.
    std::map<uint32_t, int> open;
    int notes = 0;
    std::set<uint32_t> channels;
    for (const auto& buffer : log.queuedEvents) {
      for (const StreamEvent& ev : buffer) {
        const uint32_t status = ev.word & 0xF0, channel = ev.word & 0x0F;
        // Channel and note together make the key, so the same note on two channels is tracked
        // apart. The word 0x00643C92 has status 0x90, channel 2, note 60 and velocity 100, and its
        // key is 0x23C.
        const uint32_t key = (channel << 8) | ((ev.word >> 8) & 0x7F);
        const uint32_t velocity = (ev.word >> 16) & 0x7F;
        // This must come before the status is used: the low 24 bits of a tempo event are a
        // duration, not a message. A tempo of 0x07A190 would otherwise pass for a start of note 33
        // with velocity 7.
        if ((ev.word >> 24) & 0x01) continue;  // a tempo event
        if (status == 0x90 && velocity > 0) {
          ++open[key];
          ++notes;
          channels.insert(channel);
        } else if (status == 0x80 || (status == 0x90 && velocity == 0)) {
          // In MIDI a note-on with velocity 0 also ends the note. An end without a start drives
          // the count below 0, so the check for 0 finds surplus ends as well as hanging notes.
          --open[key];
        }
      }
    }
    EXPECT_GT(notes, 50);
    EXPECT_GE(channels.size(), 3u);
    for (const auto& [key, count] : open) EXPECT_EQ(0, count) << "note " << key;
  }
  EXPECT_EQ(1, songs);
}

TEST_F(SkinTest, TheBackgroundMusicStartsAsMidiByItsName) {
  FakeMidiLog log;
  // The factory lets the module build its MIDI driver as a fake one that writes to the local log.
  auto* music = new MusicModule(nullptr, [&log] { return std::make_unique<FakeMidiDriver>(&log); });
  ASSERT_EQ(LUMENVAR_RETURN_OK, rig.core->LoadModule(music, 1, 0));
  // The view starts "default" with 10000 repeats on MIDI channel 0.
  EXPECT_EQ(0u, music->PlaySound("default", 10000, nullptr));
  ASSERT_NE(nullptr, music->GetMidiPlayer());
  EXPECT_TRUE(music->GetMidiPlayer()->HasData());
  EXPECT_TRUE(music->GetMidiPlayer()->IsPlaying());
  ASSERT_NE(nullptr, music->GetPlaying());
  EXPECT_EQ(0u, music->GetPlaying()->channel);
  music->StopAll();
  // The fake device's log lives on this stack: the module goes first.
  EXPECT_EQ(LUMENVAR_RETURN_OK, rig.core->UnloadModule(kMusicModuleId));
}

TEST_F(SkinTest, LooseFilesAndHallFoldersAreWhereTheClientLooks) {
  ImageInfo info;
  rig.paint->GetImageInfo(&info, "advertback", 0);
  EXPECT_NE(nullptr, info.record) << "skins\\advertback.bmp";
  std::set<std::string> characterZero;
  for (const SkinRow& r : rows_) {
    if (!r.IsFile()) continue;
    SCOPED_TRACE(r.name);
    const std::vector<uint8_t> bytes = ReadBytes(FilePath(r));
    ASSERT_FALSE(bytes.empty()) << FilePath(r);
    if (r.ext == ".png" || r.ext == ".bmp") {
      DecodedImage image;
      ASSERT_EQ(DecodeImageBytes(bytes.data(), uint32_t(bytes.size()),
                                 r.ext == ".png" ? kImageFormatPng : kImageFormatBmp, &image),
                ImageDecodeResult::kDecoded);
      EXPECT_EQ(r.width, image.width);
      EXPECT_EQ(r.height, image.height);
      // The search is done on the manifest's name, which still has its backslashes, and not on the
      // path from FilePath, where they have been replaced.
      if (r.name.find("Character\\0\\") != std::string::npos) characterZero.insert(r.name);
    } else if (r.ext == ".ico") {
      // Fatal, because the next lines read the six header bytes of an icon file: a reserved word
      // of 0, the type 1 and the number of images, each with the low byte first.
      ASSERT_GE(bytes.size(), 6u);
      EXPECT_EQ(0, bytes[0] | bytes[1]);
      EXPECT_EQ(1, bytes[2] | (bytes[3] << 8));
      EXPECT_GE(bytes[4] | (bytes[5] << 8), 1);
    }
  }
  // Every missing character falls back to character 0 of the same size.
  EXPECT_EQ(3u, characterZero.size());
  // The wait dialog's bitmap named by skin.ini is beside it.
  const std::vector<uint8_t> ini = ReadBytes(SkinProgramDir() + "skins/skin.ini");
  const std::string text(ini.begin(), ini.end());
  const size_t at = text.find("CommDlgBK=");
  ASSERT_NE(std::string::npos, at);
  // 10 is the length of "CommDlgBK=". If the key starts at 20 and the line ends at 35, the name
  // has 35 - 20 - 10 = 5 characters. When no line break follows, npos makes the length huge and
  // substr stops at the end of the text.
  const std::string bitmap = text.substr(at + 10, text.find_first_of("\r\n", at) - at - 10);
  const std::vector<uint8_t> bmp = ReadBytes(SkinProgramDir() + "skins/" + bitmap);
  DecodedImage image;
  EXPECT_EQ(DecodeImageBytes(bmp.data(), uint32_t(bmp.size()), kImageFormatBmp, &image),
            ImageDecodeResult::kDecoded)
      << bitmap;
#ifdef _WIN32
  // The client writes the icon path with a lower-case "share".
  EXPECT_FALSE(ReadBytes(SkinHallDir() + "share\\Image\\common\\replayico.ico").empty());
#endif
}
