// The widget tests' art, drawn in code: multi-frame strips with one flat
// colour a frame (button, check box, digits, scroll thumb and buttons,
// progress thumb), three-slice images with their caps in the trailer word,
// progress background and fill, and nine-grid skins. BuildWidgetPack
// encodes each as a pps image into a ".kjr" pack; the build writes that
// pack with the widget-art tool, and the native tests and the gallery load
// it like any resource pack.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Names, sizes and colours (0xAARRGGBB pixels) the tests check against.
namespace widget_art {

constexpr const char kButton[] = "wgt_button";  // 4 frames of 40 x 20
constexpr int32_t kButtonWidth = 40;
constexpr int32_t kButtonHeight = 20;
constexpr uint32_t kButtonFrames[4] = {0xFF2040C0, 0xFF20C040, 0xFFC04020, 0xFF808080};

constexpr const char kCheck[] = "wgt_check";  // 2 frames of 16 x 16
constexpr int32_t kCheckSize = 16;
constexpr uint32_t kCheckFrames[2] = {0xFFFFFFFF, 0xFF000000};

constexpr const char kDigits[] = "wgt_digits";  // 10 frames of 16 x 20
constexpr int32_t kDigitWidth = 16;
constexpr int32_t kDigitHeight = 20;
// The colour of digit d: its red byte is 20 + 20 d.
inline uint32_t DigitColor(int d) { return 0xFF000000u | (uint32_t(20 + 20 * d) << 16) | 0x0040u; }

constexpr const char kThumb[] = "wgt_thumb";  // 3 frames of 12 x 30, 5-pixel caps
constexpr int32_t kThumbWidth = 12;
constexpr int32_t kThumbHeight = 30;
constexpr int32_t kThumbCap = 5;
constexpr uint32_t kThumbFrames[3] = {0xFF606060, 0xFF9090F0, 0xFFF09090};
constexpr uint32_t kThumbCapColor = 0xFF101010;

constexpr const char kTrack[] = "wgt_track";  // 12 x 40, 4-pixel caps
constexpr int32_t kTrackCap = 4;
constexpr uint32_t kTrackColor = 0xFFD0D0D0;
constexpr uint32_t kTrackCapColor = 0xFF303030;

constexpr const char kArrow[] = "wgt_arrow";  // 4 frames of 12 x 12
constexpr int32_t kArrowSize = 12;

constexpr const char kGrip[] = "wgt_grip";  // 6 x 6
constexpr uint32_t kGripColor = 0xFFFFFF00;

constexpr const char kProgressBack[] = "wgt_progress_back";  // 120 x 20
constexpr int32_t kProgressBackWidth = 120;
constexpr int32_t kProgressBackHeight = 20;
constexpr uint32_t kProgressBackColor = 0xFF202020;
constexpr const char kProgressFill[] = "wgt_progress_fill";  // 100 x 12
constexpr int32_t kProgressFillWidth = 100;
constexpr int32_t kProgressFillHeight = 12;
constexpr uint32_t kProgressFillColor = 0xFF00C0FF;
constexpr const char kProgressThumb[] = "wgt_progress_thumb";  // 2 frames of 8 x 16, 100 ms each
constexpr int32_t kProgressThumbWidth = 8;
constexpr int32_t kProgressThumbHeight = 16;

constexpr const char kSkin[] = "wgt_skin";  // 100 x 80, 10-pixel opaque border
constexpr int32_t kSkinWidth = 100;
constexpr int32_t kSkinHeight = 80;
constexpr int32_t kSkinBorder = 10;
constexpr uint32_t kSkinColor = 0xFF305080;
constexpr const char kSkinWide[] = "wgt_skin_wide";  // 120 x 100, 20-pixel border
constexpr int32_t kSkinWideBorder = 20;
constexpr const char kSkinOpaque[] = "wgt_skin_opaque";  // 40 x 40, all opaque
constexpr const char kSkinCentre[] = "wgt_skin_centre";  // 8 x 8
constexpr uint32_t kSkinCentreColor = 0xFF80FF80;

}  // namespace widget_art

// The pack image with every picture above; empty when encoding failed.
std::vector<uint8_t> BuildWidgetPack();
// Writes it; false when it cannot be built or written.
bool WriteWidgetPack(const std::string& path);
