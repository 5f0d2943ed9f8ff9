// The edit box driven by real key and character input: the byte limit, the
// input history, submitting, the plain text, paste and hints.
#include <cstdlib>
#include <cstring>

#include "engine/widgets/richtext/RichObject.h"
#include "tests/engine_richtext/RichTextFixture.h"

namespace {

// Drives edit boxes with typed characters, keys and direct calls, then compares the plain text,
// byte count, selection, focus and scroll offset they leave behind. A box has to hold the focus
// before a key or character can reach it, so the tests set the focus first. Submitted text travels
// the other way: the box sends an event to an object in the same scene, which keeps a copy for the
// test to read. A subclass at the end counts the calls that come back to it through virtual
// methods.
enum : uint32_t { kBack = 8, kEnter = 13, kUp = 38, kDown = 40, kV = 86 };
constexpr uint32_t kSubmitCode = 80000076;

class Receiver : public GameObject {
 public:
  // The string must be copied into texts before it is freed. The data field carries the sending
  // box's address as an integer, which the history test compares with its own box. Codes other
  // than the submit code go on to the base class.
  int32_t HandleEvent(EventRecord* e) override {
    if (e->code == kSubmitCode) {
      char* text = reinterpret_cast<char*>(e->param);
      texts.emplace_back(text);
      boxes.push_back(e->data);
      std::free(text);  // the receiver owns the submitted text
      return 1;
    }
    return GameObject::HandleEvent(e);
  }
  std::vector<std::string> texts;
  std::vector<intptr_t> boxes;
};

class EditBoxTest : public RichTextTest {
 protected:
  EditBox* Focused(uint32_t style, int32_t width = 200) {
    EditBox* box = MakeEdit(width, 22, style);
    box->SetFocus();
    Settle();
    return box;
  }
  // GetPlainText hands over a heap string that the caller frees, so it is copied first and the
  // tests need not track it.
  static std::string Plain(const EditBox* box) {
    char* text = box->GetPlainText();
    std::string out(text);
    std::free(text);
    return out;
  }
  Receiver* AddReceiver() {
    Receiver* r = new Receiver();
    rig->objects->AddObject(r, nullptr);
    return r;
  }
};

TEST_F(EditBoxTest, AMaximumOfFourTakesTwoChineseCharactersAndRefusesAThird) {
  EditBox* box = Focused(0x2000);
  box->SetMaxLength(4);
  // A Chinese character counts two bytes, so two of them fill the four and the third would make
  // six.
  Type("中文字");
  EXPECT_EQ("中文", Plain(box));
  EXPECT_EQ(4, box->GetByteLength());
  // An insert that overflows is cut from the end of the whole text.
  box->SetMaxLength(5);
  // Four bytes are already in use and the limit is now five, so of the six letters one stays.
  box->InsertText("abcdef");
  EXPECT_EQ("中文a", Plain(box));
}

TEST_F(EditBoxTest, EnterSubmitsAndKeepsTheTextAndHistoryRecallsWithWrapping) {
  Receiver* receiver = AddReceiver();
  EditBox* box = Focused(0x42000);
  box->SetSubmitTarget(receiver->GetId(), kSubmitCode, false);
  Type("one");
  Key(kEnter);
  ASSERT_EQ(1u, receiver->texts.size());
  EXPECT_EQ("one", receiver->texts[0]);
  EXPECT_EQ(reinterpret_cast<intptr_t>(box), receiver->boxes[0]);
  EXPECT_EQ("one", Plain(box));  // the text stays in the box
  box->Clear();
  Type("two");
  Key(kEnter);
  box->Clear();
  struct Step {
    uint32_t key;
    const char* shown;
  } steps[] = {{kUp, "one"}, {kDown, "two"}, {kDown, "one"}, {kUp, "two"}};
  // After "two" is submitted the history stands on that newest entry, so the first Up shows "one".
  // Down then returns to "two", the next Down wraps to "one" and the last Up wraps back to "two".
  for (const Step& s : steps) {
    Key(s.key);
    EXPECT_EQ(s.shown, Plain(box));
    EXPECT_EQ(box->GetFirstSegment(), box->GetSelectionStart());  // recalled text is selected
    // A null selection end means that the selection runs to the end of the text.
    EXPECT_EQ(nullptr, box->GetSelectionEnd());
  }
  // A recalled entry is read as markup: its colour code colours the rest,
  // and what is no tag stays text.
  box->Clear();
  Type("#r<b>");
  Key(kEnter);
  box->Clear();
  // Up first steps back to "two", so Down is needed to reach the entry just submitted.
  Key(kUp);
  Key(kDown);
  EXPECT_EQ("<b>", Plain(box));
  for (RichSegment* s : Segments(box)) EXPECT_EQ(0x0000FFu, s->color);
}

TEST_F(EditBoxTest, EnterWithoutATargetInsertsALineBreak) {
  // Two things differ from the submitting box: the style lacks the 0x40000 bit and no submit
  // target is set.
  EditBox* box = Focused(0x2000);
  Type("a");
  Key(kEnter);
  EXPECT_EQ("a\n", Plain(box));
}

TEST_F(EditBoxTest, PlainTextOfLetterPictureLetterIsEightBytes) {
  EditBox* box = Focused(0x2000);
  box->InsertText("a<z=pic>");  // the edit box makes no objects from markup
  EXPECT_EQ("a<z=pic>", Plain(box));
  box->Clear();
  box->InsertText("a");
  RichObject* picture = new RichObject();
  rig->objects->AddObject(picture, box);
  ImageInfo image;
  box->GetResource(&image, "pic", 0);
  picture->SetPicture(image, 0, 0);
  box->InsertObject(picture);
  box->InsertText("b");
  // The letters take one byte each and the picture's description six: two brackets and two
  // double-byte characters, so 1 + 6 + 1 = 8.
  EXPECT_EQ(8, box->GetByteLength());
  EXPECT_EQ("a[控件]b", Plain(box));
}

TEST_F(EditBoxTest, APasteIsReadAsMarkupWhileEachTypedCharacterStaysItself) {
  EditBox* box = Focused(0x2000, 400);
  platform.clipboard = "粘#r<c=255>x<z=pic>";
  platform.hasClipboard = true;
  Key(kV);  // V without Control types nothing
  EXPECT_EQ("", Plain(box));
  // Control is held for this one key and released again, so that the typing further down is not
  // taken with Control.
  platform.control = true;
  Key(kV);
  platform.control = false;
  EXPECT_EQ("粘x<z=pic>", Plain(box));  // format tags apply, object tags stay text
  const std::vector<RichSegment*> pasted = Segments(box);
  // One segment for the double-byte character, one for x and seven for the characters of the
  // object tag make nine. The two colour codes leave no segment.
  ASSERT_EQ(9u, pasted.size());
  EXPECT_EQ(kRichDefaultTextColor, pasted[0]->color);
  EXPECT_EQ(255u, pasted[1]->color);
  box->Clear();
  Type("<#r");
  EXPECT_EQ("<#r", Plain(box));
  for (RichSegment* s : Segments(box)) EXPECT_EQ(kRichDefaultTextColor, s->color);
}

TEST_F(EditBoxTest, ALongPasteTakesOnlyWhatFits) {
  struct Case {
    const char* what;
    const char* before;
    std::string paste;
    int32_t max;
    const char* after;
  } cases[] = {
      {"letters", "", std::string(70000, 'a'), 8, "aaaaaaaa"},
      {"after typed text", "ab", std::string(1000, 'c'), 5, "abccc"},
      {"a double-byte character that does not fit", "abc", "中文", 4, "abc"},
      {"tags cost nothing", "", "<c=255>ab<e=b>cd", 3, "abc"},
      {"no limit", "", std::string(3000, 'd'), -1, nullptr},
  };
  // The limit is set after the first text is typed, so it governs the paste alone. With "ab" in
  // the box and a limit of 5, three of the thousand letters fit. With "abc" and a limit of 4, one
  // byte is free and a double-byte character needs two, so nothing is added. A null expected text
  // stands for the whole paste.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditBox* box = Focused(0x2000, 400);
    Type(c.before);
    box->SetMaxLength(c.max);
    platform.clipboard = c.paste;
    platform.hasClipboard = true;
    box->PasteText();
    EXPECT_EQ(c.after ? std::string(c.after) : c.paste, Plain(box));
    // The surviving texts hold single-byte letters alone, so segments and bytes must agree; a tag
    // counted as text would break this.
    EXPECT_EQ(box->GetSegmentCount(), box->GetByteLength());
    rig->objects->RemoveObject(box->GetId());
  }
}

TEST_F(EditBoxTest, BackspaceDeletesBeforeTheCaret) {
  EditBox* box = Focused(0x2000);
  Type("abc");
  Key(kBack);
  EXPECT_EQ("ab", Plain(box));
  Key(37);  // Left
  // The caret stands between a and b after Left, so the a goes and the b stays.
  Key(kBack);
  EXPECT_EQ("b", Plain(box));
}

TEST_F(EditBoxTest, AHintGoesAtTheFirstKey) {
  EditBox* box = MakeEdit(200, 22, 0x2000);
  box->ShowHint("请输入", 0x808080);
  EXPECT_TRUE(box->IsHintShown());
  // The hint is held as real segments in its own colour, while the box's format keeps the default
  // colour for text typed later.
  EXPECT_EQ(0x808080u, box->GetFirstSegment()->color);
  EXPECT_EQ(kRichDefaultTextColor, box->GetFormat().color);
  box->SetFocusObject(box->GetId());
  Settle();
  // Right types no character, yet it is enough to remove the hint and its segments.
  Key(39);
  EXPECT_FALSE(box->IsHintShown());
  EXPECT_EQ(0, box->GetSegmentCount());
}

TEST_F(EditBoxTest, TabMovesTheFocusAndEscapeDropsItAndTheCaret) {
  EditBox* first = Focused(0x2000);
  EditBox* second = MakeEdit(200, 22, 0x2000, 400, 400);
  first->SetNextFocus(second);
  Key(9);
  EXPECT_EQ(second->GetId(), input->State().focus);
  Type("x");
  EXPECT_EQ("x", Plain(second));
  EXPECT_TRUE(second->GetCaretCanvas()->IsActive());
  Key(27);
  EXPECT_EQ(0u, input->State().focus);
  EXPECT_FALSE(second->GetCaretCanvas()->IsActive());
  EXPECT_EQ(nullptr, second->GetCaretSegment());
}

TEST_F(EditBoxTest, ASingleLineBoxScrollsSidewaysToKeepTheEndInView) {
  EditBox* box = Focused(0x2000, 60);
  Type("abcdefghijklmnopqrst");
  const RichSegment* last = box->GetLastSegment();
  EXPECT_GT(box->GetScrollX(), 0);
  // Segment positions are in content coordinates, so the scroll offset is subtracted before
  // comparing with the view.
  EXPECT_LT(last->Right() - box->GetScrollX(), box->GetTextViewWidth());
  EXPECT_GE(last->x - box->GetScrollX(), 0);
}

// What a digits-only box of the dialogs replaces: typed characters, keys,
// inserts and the focus all reach the subclass through the box's events.
class DigitsEdit : public EditBox {
 public:
  // Tests the first byte and drops anything but a digit by not calling the base, so a refused
  // character never gets as far as InsertText.
  void OnChar(const InputState* in) override {
    if (in->lastChar[0] >= '0' && in->lastChar[0] <= '9') EditBox::OnChar(in);
  }
  void OnKeyDown(const InputState* in) override {
    ++keys;
    EditBox::OnKeyDown(in);
  }
  void InsertText(const char* text) override {
    ++inserts;
    EditBox::InsertText(text);
  }
  void SetFocus() override {
    ++focuses;
    EditBox::SetFocus();
  }
  int keys = 0, inserts = 0, focuses = 0;
};

TEST_F(EditBoxTest, ASubclassReplacesCharactersKeysInsertsAndFocus) {
  DigitsEdit* box = new DigitsEdit();
  rig->objects->AddObject(box, nullptr);
  box->MoveTo(400, 300);
  box->Create(200, 22, 0x2000);
  box->Activate();
  EditBox* before = MakeEdit(200, 22, 0x2000, 400, 400);
  before->SetNextFocus(box);
  before->SetFocus();
  Settle();
  Key(9);  // Tab reaches the subclass's SetFocus
  EXPECT_EQ(1, box->focuses);
  Type("1a2b");
  EXPECT_EQ("12", Plain(box));
  // The two letters were dropped in OnChar, so two digits make two inserts.
  EXPECT_EQ(2, box->inserts);
  Key(8);
  // Tab's key went to the other box and typed characters raise no key-down here, so Backspace is
  // the first key counted.
  EXPECT_EQ(1, box->keys);
  EXPECT_EQ("1", Plain(box));
}

}  // namespace
