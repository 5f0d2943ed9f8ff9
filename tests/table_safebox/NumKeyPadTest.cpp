// The protection-password key pad: shuffled keys, typing, the masked
// display, the result and where it goes, and the buffer wiped.
#include <algorithm>
#include <cstring>
#include <set>

#include "engine/widgets/ImageButton.h"
#include "net/QefKeyPad.h"
#include "table/dialogs/safebox/AmountInput.h"
#include "table/dialogs/safebox/NumKeyPadDlg.h"
#include "tests/table_safebox/SafeBoxFixture.h"

namespace {

class KeyPadTest : public SafeBoxTest {
 protected:
  NumKeyPadDlg* Show(int32_t challenge, int mode) {
    bar->ShowKeyPad(1, challenge, mode);
    Settle();
    return bar->dialogs.GetKeyPad();
  }
  std::vector<int32_t> Layout(const NumKeyPadDlg* pad) const {
    std::vector<int32_t> digits;
    for (size_t i = 0; i < NumKeyPadDlg::kDigitKeys; ++i) digits.push_back(pad->KeyDigit(i));
    return digits;
  }
  // Presses the key that shows the digit, with the pointer.
  void Type(NumKeyPadDlg* pad, const char* digits) {
    for (const char* d = digits; *d; ++d) {
      for (size_t i = 0; i < NumKeyPadDlg::kDigitKeys; ++i) {
        if (pad->KeyDigit(i) == *d - '0') ClickObject(pad->GetKey(i));
      }
    }
  }
  static bool AllZero(const NumKeyPadDlg* pad) {
    const char* b = pad->BufferForTest();
    return std::all_of(b, b + NumKeyPadDlg::kBufferBytes, [](char c) { return c == 0; });
  }
};

TEST(DigitShuffle, APermutationFromTheSourceAndNoneWhenItFails) {
  int32_t a[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Fisher-Yates with a source that always answers 0 moves each digit
  // down one place in turn: a fixed, checkable order.
  ASSERT_TRUE(ShuffleDigits(a, 10, [](uint32_t* w) {
    *w = 0;
    return true;
  }));
  const int32_t expected[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
  EXPECT_TRUE(std::equal(a, a + 10, expected));
  int32_t b[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_FALSE(ShuffleDigits(b, 10, [](uint32_t*) { return false; }));
  // Words in the top range that a bound does not divide are drawn again.
  int calls = 0;
  uint32_t j = 99;
  ASSERT_TRUE(QefUniformBelow(10, [&](uint32_t* w) {
    *w = ++calls == 1 ? 0xFFFFFFFFu : 13u;
    return true;
  }, &j));
  EXPECT_EQ(2, calls);
  EXPECT_EQ(3u, j);
}

TEST_F(KeyPadTest, MovingMovesTheFrameAndBeforeCreateNothing) {
  NumKeyPadDlg* bare = new NumKeyPadDlg();
  bar->Attach(bare);
  bare->MoveTo(10, 20);  // no frame yet: the pad itself moves
  EXPECT_DOUBLE_EQ(10, bare->GetX());
  EXPECT_DOUBLE_EQ(20, bare->GetY());
  NumKeyPadDlg* pad = Show(7, 0);
  ASSERT_NE(nullptr, pad);
  pad->MoveTo(300, 200);
  EXPECT_DOUBLE_EQ(300, pad->GetBody()->GetX());
  EXPECT_DOUBLE_EQ(200, pad->GetBody()->GetY());
}

TEST_F(KeyPadTest, EachShowingLaysOutAPermutationAndTheKeyTypesWhatItShows) {
  NumKeyPadDlg* pad = Show(123456, 0);
  ASSERT_NE(nullptr, pad);
  std::set<std::vector<int32_t>> layouts;
  for (int i = 0; i < 5; ++i) {
    std::vector<int32_t> d = Layout(pad);
    std::vector<int32_t> sorted = d;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), sorted);
    layouts.insert(d);
    bar->ShowKeyPad(0, 0, 0);
    bar->ShowKeyPad(1, 123456, 0);
  }
  // Five draws of ten digits alike would come once in 10!^4 runs.
  EXPECT_GT(layouts.size(), 1u);

  Type(pad, "7");
  EXPECT_EQ(1u, pad->TypedLength());
  EXPECT_EQ('7', pad->BufferForTest()[0]);
  EXPECT_EQ("*", pad->GetDisplay()->GetText());
}

TEST_F(KeyPadTest, LengthRulesBackspaceAndTheShortNotice) {
  NumKeyPadDlg* pad = Show(1, 0);
  pad->Backspace();
  EXPECT_EQ(0u, pad->TypedLength());
  for (int i = 0; i < 17; ++i) pad->PressDigit(i % 10);
  EXPECT_EQ(16u, pad->TypedLength());
  EXPECT_EQ(std::string(16, '*'), pad->GetDisplay()->GetText());
  pad->Backspace();
  EXPECT_EQ(15u, pad->TypedLength());

  pad->ClearInput();
  Type(pad, "1234567");
  ClickObject(pad->GetKey(11));  // 确定
  EXPECT_EQ("保护密码至少要有8位,不能超过16位。", host.LastNotice());
  EXPECT_TRUE(pad->IsActive());
  EXPECT_EQ(7u, pad->TypedLength());
  EXPECT_EQ(0, pad->GetResult());
}

TEST_F(KeyPadTest, OkInModeOneGivesTheResultToTheBarAndWipesTheDigits) {
  NumKeyPadDlg* pad = Show(-123456, 1);
  Type(pad, "1234567890123");
  ClickObject(pad->GetKey(11));
  int32_t expected = 0;
  ASSERT_TRUE(QefKeyPadResult("1234567890123", 13, -123456, &expected));
  EXPECT_EQ(expected, pad->GetResult());
  EXPECT_EQ((std::vector<int32_t>{expected}), bar->keyPadDone);
  EXPECT_FALSE(pad->IsActive());
  EXPECT_TRUE(AllZero(pad));
  EXPECT_EQ("", pad->GetDisplay()->GetText());
  // The result stays for the next reader until a new valid OK.
  EXPECT_EQ(expected, bar->GetKeyPadValue());
}

TEST_F(KeyPadTest, ShowingWhileShownKeepsChallengeModeDigitsAndLayout) {
  NumKeyPadDlg* pad = Show(500, 1);
  pad->PressDigit(3);
  const std::vector<int32_t> layout = Layout(pad);
  bar->ShowKeyPad(1, 999, 0);
  EXPECT_EQ(1, pad->GetMode());
  EXPECT_EQ(1u, pad->TypedLength());
  EXPECT_EQ(layout, Layout(pad));
  // Closing wipes what was typed; the next showing takes the new values.
  bar->ShowKeyPad(0, 0, 0);
  EXPECT_TRUE(AllZero(pad));
  bar->ShowKeyPad(1, 999, 0);
  EXPECT_EQ(0, pad->GetMode());
}

TEST_F(KeyPadTest, AFailingRandomSourceKeepsTheOrderTheKeysShow) {
  NumKeyPadDlg* pad = Show(1, 1);
  bar->ShowKeyPad(0, 0, 0);
  pad->SetWordSource([](uint32_t*) { return false; });
  const std::vector<int32_t> before = Layout(pad);
  bar->ShowKeyPad(1, 1, 1);
  EXPECT_EQ(before, Layout(pad));
  Type(pad, "5");
  EXPECT_EQ('5', pad->BufferForTest()[0]);
}

}  // namespace
