/*
 * Builds the numeral from one digit table: 0 to 10 are read directly, and 17 becomes "十" plus "七".
 */
#include "table/view/NumberToChinese.h"

std::string NumberToChinese(int32_t value) {
  static const char* const kDigits[] = {"零", "一", "二", "三", "四", "五", "六",
                                        "七", "八", "九", "十"};
  if (value < 0 || value > 20) return "N";
  if (value <= 10) return kDigits[value];
  if (value == 20) return "二十";
  return std::string("十") + kDigits[value - 10];
}
