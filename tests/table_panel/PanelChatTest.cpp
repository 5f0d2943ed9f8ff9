// The chat view's markup additions, faces and link opening; the chat lines
// that events write; the player's own chat with its cut and gate; faces
// from the picker; quick phrases; bad records.
#include <cstring>

#include "client/PlayerRecord.h"
#include "engine/widgets/ListMenu.h"
#include "engine/widgets/ListMenuItem.h"
#include "engine/widgets/richtext/EditBox.h"
#include "engine/widgets/richtext/RichLink.h"
#include "table/frame/FacePicker.h"
#include "tests/table_panel/PanelFixture.h"

namespace {

// The first character segment whose text is `ch`.
RichSegment* FindChar(ChatRichView* view, const char* ch) {
  for (RichSegment* s = view->GetFirstSegment(); s != nullptr; s = s->next) {
    if (s->IsChar() && std::strcmp(s->Text(), ch) == 0) return s;
  }
  return nullptr;
}

std::vector<std::string> LinkAddresses(SceneTest*, ChatRichView* view, GameObject* root) {
  std::vector<std::string> out;
  for (const auto& entry : view->GetLinkMap().Entries()) {
    if (auto* link = dynamic_cast<RichLink*>(root->FindById(entry.second))) out.push_back(link->GetAddress());
  }
  return out;
}

// --- The view's markup ---

struct SizeCase {
  const char* markup;
  bool afterNotice;  // one AddLinkedLine first (the limit becomes 300)
  int32_t size;      // width of the double-byte character "中"
};

const SizeCase kSizes[] = {
    {"<s=180,c=255,e=b>中<>", false, 13},   // 180 twips = 12 pixels, bold + 1
    {"<c=255,e=b,s=240>中<>", false, 17},
    {"<s=240>中<>", false, 16},
    {"<s=900>中<>", false, 30},              // the first limit
    {"<s=900>中<>", true, 60},
    {"<s=9000>中<>", true, 300},
    {"<s=180,size=20>中<>", false, 20},      // size= wins over s=
    {"<s=-50>中<>", false, 12},              // below 1 keeps the size
};

TEST_F(PanelTest, ChatSizesInTwipsWithTheBoldStepAndTheLimit) {
  StartPanel();
  for (const SizeCase& c : kSizes) {
    View()->Clear();
    View()->SetMaxFontSize(30);
    if (c.afterNotice) Chat()->AddLinkedLine("x");
    Chat()->AddLine(c.markup);
    RichSegment* s = FindChar(View(), "中");
    ASSERT_NE(nullptr, s) << c.markup;
    EXPECT_EQ(c.size, s->width) << c.markup;
  }
  View()->Clear();
  Chat()->AddLine("<s=180,c=255,e=b>中<>");
  RichSegment* s = FindChar(View(), "中");
  EXPECT_EQ(255u, s->color);
  EXPECT_NE(0u, s->flags & kRichBold);
}

struct LinkCase {
  const char* markup;
  std::vector<std::string> links;
  const char* text;  // the view's characters
};

const LinkCase kLinks[] = {
    {"<e=l>abc<>x", {"abc"}, "abcx"},
    {"<e=l>abc", {}, "abc"},                 // no closing <>: plain text
    {"<e=l>a>bc<>x", {}, "a>bcx"},           // a ">" before the <>
    {"<url=l>abc<>x", {"abc"}, "abcx"},      // exactly "l": the following text only
    {"<url=lx>abc<>", {"lx"}, "lxabc"},      // any other value: the base link
    {"<url=http://a.test/>", {"http://a.test/"}, "http://a.test/"},
};

TEST_F(PanelTest, LinksOfTheFollowingText) {
  StartPanel();
  for (const LinkCase& c : kLinks) {
    View()->Clear();
    Chat()->AddLine(c.markup);
    EXPECT_EQ(c.links, LinkAddresses(this, View(), frame)) << c.markup;
    EXPECT_EQ(c.text, ViewText()) << c.markup;
  }
  // The link keeps the tag's format and the text after it keeps it too.
  View()->Clear();
  Chat()->AddLine("<c=255,e=l>ab<>x");
  RichSegment* x = FindChar(View(), "x");
  ASSERT_NE(nullptr, x);
  EXPECT_EQ(255u, x->color);
  EXPECT_EQ(0u, x->flags & kRichLinkRun);
  EXPECT_NE(0u, FindChar(View(), "a")->flags & kRichLinkRun);
}

TEST_F(PanelTest, FaceCodesShowAsFacesAndCopyBack) {
  StartPanel();
  Chat()->AddLine("a#微笑b");
  EXPECT_EQ("a#微笑b", ViewText());
  int objects = 0;
  for (RichSegment* s = View()->GetFirstSegment(); s != nullptr; s = s->next) objects += s->IsObject();
  EXPECT_EQ(1, objects);
  View()->Clear();
  Chat()->AddLine("#无脸");  // no such picture: the code stays text
  EXPECT_EQ("#无脸", ViewText());
  // A tag shorter than "#" and four bytes is declined, not read past.
  EXPECT_EQ(0, View()->InsertObjectTag(std::string("#ab")));
  EXPECT_EQ(0, View()->InsertObjectTag(std::string("#")));
}

struct OpenCase {
  const char* address;
  const char* folderOpened;  // null: none
  const char* url;           // what reached the opener; null: nothing
};

const OpenCase kOpens[] = {
    {"C:\\game\\temp\\", "C:\\game\\temp\\", nullptr},
    {"C:\\game\\temp\\shot.jpg", nullptr, nullptr},  // a file: nothing
    {"D:\\missing\\", nullptr, nullptr},
    {"http://allowed.test/page", nullptr, "signed http://allowed.test/page"},
    {"https://other.test/page", nullptr, "plain https://other.test/page"},
    // The URL opener keeps its own filter for what is not a local path.
    {"javascript:alert(1)", nullptr, "plain javascript:alert(1)"},
    {"ftp://x.test/", nullptr, "plain ftp://x.test/"},
    // A folder the shell did not open goes to the opener too.
    {"C:\\shell\\fails\\", "C:\\shell\\fails\\", "plain C:\\shell\\fails\\"},
};

TEST_F(PanelTest, ClickedLinksOpenByTheAddressRules) {
  StartPanel();
  pdesk->folders["C:\\game\\temp\\"] = true;
  pdesk->folders["C:\\shell\\fails\\"] = true;
  pdesk->failingFolders.insert("C:\\shell\\fails\\");
  for (const OpenCase& c : kOpens) {
    pdesk->opened.clear();
    phost.urls.clear();
    View()->OpenUrl(c.address);
    EXPECT_EQ(c.folderOpened ? std::vector<std::string>{c.folderOpened} : std::vector<std::string>{}, pdesk->opened)
        << c.address;
    EXPECT_EQ(c.url ? std::vector<std::string>{c.url} : std::vector<std::string>{}, phost.urls) << c.address;
  }
}

TEST_F(PanelTest, FocusLossDropsTheSelection) {
  StartPanel();
  Chat()->AddLine("abcdef");
  View()->SelectAll();
  ASSERT_NE(nullptr, View()->GetSelectionStart());
  View()->DeactivateBox();
  EXPECT_EQ(nullptr, View()->GetSelectionStart());
}

// --- Lines from events ---

std::vector<uint8_t> Body(size_t size, std::initializer_list<std::pair<size_t, int32_t>> words,
                          size_t textAt = 0, const char* text = nullptr) {
  std::vector<uint8_t> b(size, 0);
  for (auto [i, v] : words) std::memcpy(b.data() + 4 * i, &v, 4);
  if (text != nullptr) std::memcpy(b.data() + textAt, text, std::min(std::strlen(text), size - textAt));
  return b;
}

TEST_F(PanelTest, ChatRecordsAndPlayerChatBecomeLines) {
  StartPanel();
  AddPlayer(500, "Me");
  AddPlayer(501, "Bob<c=1>", 0x1);
  View()->Clear();
  auto own = Body(100, {{0, 500}, {2, 8}}, 36, "hi #微笑 <b>");
  Send(kPanelChatRecord, reinterpret_cast<intptr_t>(own.data()), intptr_t(own.size()));
  auto other = Body(100, {{0, 501}, {2, 8}}, 36, "yo");
  Send(kPanelChatRecord, reinterpret_cast<intptr_t>(other.data()), intptr_t(other.size()));
  auto server = Body(100, {{0, 0}, {2, 2}}, 36, "<c=255>S");
  Send(kPanelChatRecord, reinterpret_cast<intptr_t>(server.data()), intptr_t(server.size()));
  auto chat = Body(120, {{0, 501}}, 48, "hey");
  Send(kPanelPlayerChat, reinterpret_cast<intptr_t>(chat.data()), intptr_t(chat.size()));
  // Each record on a line of its own; the member's icon copies as "[图片]".
  EXPECT_EQ(" 我说: hi #微笑 <b>\n [图片]Bob<c=1>说: yo\nS\n [图片]Bob<c=1>说: hey\n", ViewText());
  // Kind 8 from a sender without a name, and other kinds, show nothing.
  View()->Clear();
  auto nameless = Body(100, {{0, 999}, {2, 8}}, 36, "x");
  Send(kPanelChatRecord, reinterpret_cast<intptr_t>(nameless.data()), intptr_t(nameless.size()));
  auto kind0 = Body(100, {{0, 501}, {2, 0}}, 36, "x");
  Send(kPanelChatRecord, reinterpret_cast<intptr_t>(kind0.data()), intptr_t(kind0.size()));
  EXPECT_EQ(0, View()->GetSegmentCount());
}

// Short and unterminated records of every event the panel reads: nothing
// is shown and nothing is read past the payload (ASan watches).
TEST_F(PanelTest, ShortAndUnterminatedRecordsShowNothing) {
  StartPanel();
  AddPlayer(501, "Bob", 0x1);
  struct Bad {
    uint32_t code;
    size_t size;
  };
  const Bad kBad[] = {
      {kPanelPlayerChat, 47}, {kPanelChatRecord, 35},   {kPanelMemberAmulet, 67},
      {kPanelLotteryInfo, 39}, {kPanelLotteryProgress, 23}, {kPanelLotteryResult, 47},
      {kPanelLotteryBroadcast, 51}, {kPanelServerText, 15}, {kPanelTaskReward, 35},
  };
  for (const Bad& b : kBad) {
    View()->Clear();
    phost.lines.clear();
    // Exactly the payload: a heap block of that size, text bytes to its end.
    std::vector<uint8_t> body(b.size, 'A');
    int32_t word = 501;
    std::memcpy(body.data(), &word, std::min<size_t>(4, b.size));
    auto* block = new uint8_t[b.size];
    std::memcpy(block, body.data(), b.size);
    Send(b.code, reinterpret_cast<intptr_t>(block), intptr_t(b.size));
    delete[] block;
    EXPECT_EQ(0, View()->GetSegmentCount()) << b.code;
    EXPECT_TRUE(phost.lines.empty()) << b.code;
  }
  // Unterminated texts at exact sizes are cut at the payload's end.
  auto* block = new uint8_t[60];
  std::memset(block, 'B', 60);
  int32_t sender = 501;
  std::memcpy(block, &sender, 4);
  Send(kPanelPlayerChat, reinterpret_cast<intptr_t>(block), 60);
  delete[] block;
  EXPECT_EQ(" [图片]Bob说: BBBBBBBBBBBB\n", ViewText());
  // A null record of the roster and notices does nothing.
  for (uint32_t code : {kPanelPlayerEntered, kPanelPlayerLeft, kPanelLookerOnEntered, kPanelLookerOnLeft,
                        kPanelSilverNotice, kPanelReward, kPanelSystemText, kPanelLinkedLine}) {
    Send(code, 0, 0);
  }
}

TEST_F(PanelTest, RosterSilverAndNoticeLinesGoThroughTheSystemText) {
  StartPanel();
  AddPlayer(501, "Bob");
  std::strncpy(phost.players.back().secondName, "B2", 15);
  phost.players.back().hallTable = 6;
  PlayerRecord left = phost.players.back();
  phost.lines.clear();
  Send(kPanelPlayerEntered, reinterpret_cast<intptr_t>(&phost.players.back()));
  Send(kPanelPlayerLeft, reinterpret_cast<intptr_t>(&left));
  ASSERT_EQ(2u, phost.lines.size());
  EXPECT_EQ(" <c=255>Bob[B2]进入第7桌 \r\n", phost.lines[0]);
  EXPECT_EQ(" <c=255>Bob[B2]离开第7桌 \r\n", phost.lines[1]);
  EXPECT_EQ(0, left.userId) << "the leaver's record is cleared";
  // The silver notice: kind 2, then the base silver line.
  phost.lines.clear();
  SeatSilverNotice silver = {501, 0, 2, 300, 800, 700, {0, 0}};
  Send(kPanelSilverNotice, reinterpret_cast<intptr_t>(&silver));
  ASSERT_EQ(1u, phost.lines.size());
  EXPECT_NE(std::string::npos, phost.lines[0].find("存入<c=255>300<>两银子到保险箱, 现有<c=255>800<>两银子"));
  EXPECT_NE(std::string::npos, phost.lines[0].find("当前基础银为<c=255>700<>两"));
  // The welcome line names the table (table id + 1) and starts the notice.
  phost.lines.clear();
  phost.requests.clear();
  Panel()->OnTableReady();
  ASSERT_EQ(1u, phost.lines.size());
  EXPECT_EQ(" 欢迎来到 <s=180,c=10715996,e=b>Room\r\n<> 您的位置：Hall 第7桌\r\n", phost.lines[0]);
  EXPECT_EQ(std::vector<std::string>{"notice"}, phost.requests);
  // Its lines reached the chat through 80000057.
  EXPECT_NE(std::string::npos, ViewText().find("您的位置：Hall 第7桌"));
}

TEST_F(PanelTest, ScreenshotAndComplaintPage) {
  StartPanel();
  pdesk->time.tm_year = 126;
  pdesk->time.tm_mon = 0;
  pdesk->time.tm_mday = 5;
  pdesk->time.tm_hour = 9;
  pdesk->time.tm_min = 3;
  pdesk->time.tm_sec = 7;
  phost.lines.clear();
  Send(kPanelScreenshot);
  EXPECT_EQ(std::vector<std::string>{"C:\\game\\temp\\"}, pdesk->created);
  EXPECT_EQ(std::vector<std::string>{"C:\\game\\temp\\hwmb_500_2026105_90307.jpg"}, pdesk->captures);
  ASSERT_EQ(1u, phost.lines.size());
  EXPECT_NE(std::string::npos, phost.lines[0].find("<url_text=C:\\game\\temp\\,临时目录>"));
  phost.pages.clear();
  Send(kPanelComplaint);
  EXPECT_EQ(std::vector<std::string>{"http://service.test/advice.aspx?gameid=77"}, phost.pages);
}

// --- Own chat ---

struct OwnCase {
  const char* name;
  int32_t status;
  size_t typed;      // bytes of "a"
  size_t sent;       // bytes sent; 0: nothing
};

const OwnCase kOwn[] = {
    {"non-member cut to 60", 0, 70, 60},
    {"member passes whole", 0x1, 70, 70},
    {"member cut to 250", 0x1, 300, 250},
    {"empty line dropped", 0, 0, 0},
};

TEST_F(PanelTest, OwnChatIsCutByTheMemberFlag) {
  for (const OwnCase& c : kOwn) {
    phost.chats.clear();
    phost.players.clear();
    AddPlayer(500, "Me", c.status);
    StartPanel();
    Panel()->SendOwnChat(std::string(c.typed, 'a').c_str());
    if (c.sent == 0) {
      EXPECT_TRUE(phost.chats.empty()) << c.name;
    } else {
      ASSERT_EQ(1u, phost.chats.size()) << c.name;
      EXPECT_EQ(std::string(c.sent, 'a'), phost.chats[0]) << c.name;
    }
  }
}

TEST_F(PanelTest, OwnChatGateAndTheBoxClearedOnlyWhenAccepted) {
  AddPlayer(500, "Me");
  StartPanel();
  EditBox* edit = Input()->GetEditBox();
  auto typeAndEnter = [&](const char* text) {
    Input()->InsertInputText(text);
    Input()->SendTyped();  // 80000076 to the panel
  };
  desk->tick = 100000;
  typeAndEnter("one");
  EXPECT_EQ(0, edit->GetSegmentCount()) << "accepted: cleared";
  desk->tick = 101999;
  typeAndEnter("two");
  EXPECT_NE(0, edit->GetSegmentCount()) << "dropped by the gate: the line stays";
  Input()->ClearInput();
  desk->tick = 102000;
  typeAndEnter("three");
  EXPECT_EQ((std::vector<std::string>{"one", "three"}), phost.chats);
  // Status bit 0x1000 is never throttled.
  phost.players[0].status = 0x1000;
  Panel()->SendOwnChat("four");
  Panel()->SendOwnChat("five");
  EXPECT_EQ(4u, phost.chats.size());
}

TEST_F(PanelTest, OfflineOwnChatIsEchoed) {
  AddPlayer(500, "Me");
  phost.offline = true;
  StartPanel();
  View()->Clear();
  Panel()->SendOwnChat("a<b>");
  Panel()->SendOwnChat("c");  // offline: no gate
  EXPECT_EQ(0u, ViewText().find(" 我说: a<b>")) << ViewText();
  EXPECT_NE(std::string::npos, ViewText().find(" 我说: c"));
  EXPECT_EQ(2u, phost.chats.size());
}

TEST_F(PanelTest, QuickPhraseIsSentExactlyAndTheMenuHides) {
  AddPlayer(500, "Me");
  StartPanel();
  ListMenu* menu = Input()->GetQuickChatMenu();
  ASSERT_NE(nullptr, menu);
  Send(kInputBarQuickChat);
  EXPECT_TRUE(menu->IsActive());
  ListMenuItem* item = menu->GetItem(4);
  ASSERT_NE(nullptr, item);
  const EventRecord& click = item->GetClickRecord();
  EXPECT_EQ(Panel()->GetId(), click.target);
  Send(click.code, click.param, click.data);
  EXPECT_EQ(std::vector<std::string>{"你们蹦跶的还挺欢"}, phost.chats);
  EXPECT_FALSE(menu->IsActive());
}

// --- Faces ---

TEST_F(PanelTest, FacePickerShowsOnePageOfTheSkinsFaces) {
  AddPlayer(500, "Me");
  StartPanel();
  Send(kPanelFaces);
  CFacePicker* picker = Chat()->GetFacePicker();
  ASSERT_NE(nullptr, picker);
  EXPECT_TRUE(picker->IsActive());
  ASSERT_EQ(77u, picker->Faces().size());
  EXPECT_EQ(1, picker->GetPageCount());
  EXPECT_FALSE(picker->GetPreviousButton()->IsActive()) << "no page buttons for one page";
  const int32_t p = picker->Pitch();
  EXPECT_EQ(360, static_cast<int32_t>(picker->GetWidth()));
  EXPECT_EQ(288, static_cast<int32_t>(picker->GetHeight()));
  // The last three cells are empty: pressing them does nothing.
  for (int c = 7; c < 10; ++c) picker->PickFace(c * p + 5, 7 * p + 5);
  EXPECT_TRUE(phost.chats.empty());
  EXPECT_TRUE(picker->IsActive());
  // Its right edge 50 inside the panel's, its bottom on the input bar.
  EXPECT_DOUBLE_EQ(PanelArea().right - 50, picker->GetRight());
  EXPECT_DOUBLE_EQ(Input()->GetTop(), picker->GetBottom());
}

TEST_F(PanelTest, FacePreviewCornersAndOneStartPerFace) {
  StartPanel();
  Send(kPanelFaces);
  CFacePicker* picker = Chat()->GetFacePicker();
  const int32_t p = picker->Pitch();
  struct Hover {
    int c, r;
    bool right;  // the preview at the top-right corner
  };
  for (Hover h : {Hover{0, 0, true}, Hover{2, 5, true}, Hover{3, 0, false}, Hover{9, 7 - 1, false}}) {
    picker->Hover(h.c * p + 3, h.r * p + 3);
    CanvasObject* frameCanvas = picker->GetPreviewFrame();
    ASSERT_NE(nullptr, frameCanvas);
    EXPECT_TRUE(frameCanvas->IsActive());
    EXPECT_DOUBLE_EQ(h.right ? picker->GetRight() - p : picker->GetLeft() + p, frameCanvas->GetX()) << h.c;
    EXPECT_DOUBLE_EQ(picker->GetTop() + p, frameCanvas->GetY()) << h.c;
  }
  const int32_t starts = picker->GetPreviewStarts();
  picker->Hover(9 * p + 10, 6 * p + 20);  // the same cell
  EXPECT_EQ(starts, picker->GetPreviewStarts());
  picker->Hover(8 * p + 10, 6 * p + 20);
  EXPECT_EQ(starts + 1, picker->GetPreviewStarts());
  picker->Hover(8 * p + 10, 7 * p + 20);  // an empty cell hides it
  EXPECT_FALSE(picker->GetPreviewFrame()->IsActive());
}

TEST_F(PanelTest, APickedFaceIsSentOrAppended) {
  AddPlayer(500, "Me");
  StartPanel();
  Send(kPanelFaces);
  CFacePicker* picker = Chat()->GetFacePicker();
  const int32_t p = picker->Pitch();
  // Left press, empty box: sent at once as the player's line (a real
  // click through the input module).
  Click(static_cast<int32_t>(picker->GetLeft()) + 5, static_cast<int32_t>(picker->GetTop()) + 5);
  EXPECT_EQ(std::vector<std::string>{picker->Faces()[0].code}, phost.chats);
  EXPECT_FALSE(picker->IsActive());
  // Left press while typing, and a right press: into the box.
  Send(kPanelFaces);
  ASSERT_TRUE(picker->IsActive());
  Input()->InsertInputText("x");
  picker->PickFace(p + 5, 5);
  Send(kPanelFaces);
  picker->PickFaceToInput(2 * p + 5, 5);
  EXPECT_EQ(1u, phost.chats.size());
  char* typed = Input()->GetEditBox()->GetPlainText();
  EXPECT_EQ("x" + picker->Faces()[1].code + picker->Faces()[2].code, std::string(typed));
  std::free(typed);
}

TEST_F(PanelTest, FaceButtonAndFocusLossToggleThePicker) {
  StartPanel();
  auto* button = dynamic_cast<ImageButton*>(frame->FindByName(kFaceButtonName));
  ASSERT_NE(nullptr, button);
  Send(kPanelFaces);
  CFacePicker* picker = Chat()->GetFacePicker();
  EXPECT_TRUE(picker->IsActive());
  EXPECT_TRUE(button->IsChecked());
  Send(kPanelFaces);
  EXPECT_FALSE(picker->IsActive());
  EXPECT_FALSE(button->IsChecked());
  Send(kPanelFaces);
  ASSERT_TRUE(picker->IsActive());
  // A click elsewhere: the focus loss hides it and unchecks the button.
  const int32_t x = static_cast<int32_t>(PanelArea().left + 5), y = static_cast<int32_t>(PanelArea().top + 5);
  Click(x, y);
  EXPECT_FALSE(picker->IsActive());
  EXPECT_FALSE(button->IsChecked());
  // A click on the face button while it is shown hides it once.
  Send(kPanelFaces);
  ASSERT_TRUE(picker->IsActive());
  Click(static_cast<int32_t>(button->GetX()), static_cast<int32_t>(button->GetY()));
  EXPECT_FALSE(picker->IsActive());
  EXPECT_FALSE(button->IsChecked());
}

TEST(FaceIndexTest, ItemsNamesAndNumbers) {
  const auto faces = ParseFaceIndex("微笑=1|大哭=2|bad| 空格 =3|尾巴=x");
  ASSERT_EQ(4u, faces.size());
  EXPECT_EQ("微笑", faces[0].name);
  EXPECT_EQ("#微笑", faces[0].code);
  EXPECT_EQ(2, faces[1].number);
  EXPECT_EQ(" 空格 ", faces[2].name) << "nothing is trimmed";
  EXPECT_EQ(0, faces[3].number);
  EXPECT_TRUE(ParseFaceIndex("").empty());
  EXPECT_EQ(1u, ParseFaceIndex("a=1|").size());
}

}  // namespace
