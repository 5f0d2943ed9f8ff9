/*
 * Checks how a clicked address is sorted by its scheme and carried out. Execute either posts the
 * command to its owner, handles an application link at once through a message to the hall, or
 * declines the address. Open does the later part for a posted command: it turns the address into
 * an http one, decides about signing, and sends it to the control or to the browser. FakeOwner
 * stands in for both the control and the application and records each request. A posted command
 * belongs to the owner, and otherwise it stays with the caller.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "table/dialogs/web/LinkCommand.h"

namespace {

// A control and an application that record what a command asks of them.
class FakeOwner : public LinkCommandOwner, public LinkServices {
 public:
  // Set to false, it makes PostLinkCommand fail, so that the command is not taken over.
  bool postOk = true;
  bool offline = false;
  // Compared as a whole and held in http form. The zqoold and zqonew links are therefore found
  // only if the command converts the address before it asks.
  std::vector<std::string> allowedHosts{"http://listed.test/page"};
  std::vector<LinkCommand*> posted;
  std::vector<std::string> navigated;
  std::vector<std::pair<std::string, bool>> opened;
  std::vector<std::pair<uint32_t, uintptr_t>> hall;

  // Frees the commands that were posted, since a successful post hands them over. A test must not
  // delete such a command itself.
  ~FakeOwner() override {
    for (LinkCommand* c : posted) delete c;
  }
  bool PostLinkCommand(LinkCommand* command) override {
    if (postOk) posted.push_back(command);
    return postOk;
  }
  void NavigateTo(const std::string& address) override { navigated.push_back(address); }
  bool IsAddressAllowed(const std::string& address) override {
    for (const std::string& a : allowedHosts)
      if (a == address) return true;
    return false;
  }
  // The fake plays both roles, so one object holds everything a command asked for.
  LinkServices& Services() override { return *this; }
  int32_t UserId() override { return 1001; }
  bool IsOfflineMode() override { return offline; }
  void PostToHall(uint32_t message, uintptr_t wParam) override { hall.emplace_back(message, wParam); }
  // The fixed ending makes a signed address easy to tell from a plain one.
  std::string BuildSignedUrl(const std::string& address, bool sign) override {
    return sign ? address + "?uid=1001&sign=S" : address;
  }
  // Records the address together with the sign flag and adds nothing to it, because on this path
  // the signing is left to the callee.
  void OpenUrlInThread(const std::string& address, bool sign) override {
    opened.emplace_back(address, sign);
  }
};

TEST(LinkCommand, AddressTests) {
  struct Case {
    const char* url;
    bool old, fresh, app, http, blank;
    const char* httpUrl;
  } const cases[] = {
      {"zqoold://a.test/p", true, false, false, false, false, "http://a.test/p"},
      {"ZQOOLD://A.test/P", true, false, false, false, false, "http://A.test/P"},
      {"zqonew://a.test/p?x=1", false, true, false, false, false, "http://a.test/p?x=1"},
      {"zqonew:s://a.test/", false, true, false, false, false, "http:s://a.test/"},
      {"zqoapp://changeclothing/", false, false, true, false, false, "http://changeclothing/"},
      {"http://a.test/", false, false, false, true, false, "http://a.test/"},
      {"about:blank", false, false, false, false, true, "http:blank"},
      {"About:Blank", false, false, false, false, true, "http:Blank"},
      {"about:blankx", false, false, false, false, false, "http:blankx"},
      {"nocolon", false, false, false, false, false, "http"},
      {"", false, false, false, false, false, "http"},
  };
  for (const Case& c : cases) {
    // Sorting an address needs no owner, so null will do here. Execute and Open are tested with a
    // real one.
    LinkCommand command(nullptr, c.url);
    EXPECT_EQ(c.old, command.IsOldSchemeLink()) << c.url;
    EXPECT_EQ(c.fresh, command.IsNewSchemeLink()) << c.url;
    EXPECT_EQ(c.app, command.IsAppLink()) << c.url;
    EXPECT_EQ(c.http, command.IsHttpLink()) << c.url;
    EXPECT_EQ(c.blank, command.IsAboutBlank()) << c.url;
    EXPECT_EQ(c.httpUrl, command.GetHttpUrl()) << c.url;
  }
  // A null address is kept as an empty string.
  EXPECT_EQ("", LinkCommand(nullptr, nullptr).url());
}

TEST(LinkCommand, ExecuteTable) {
  struct Case {
    const char* url;
    LinkTaken taken;
    uint32_t hallMessage;  // 0: none
  } const cases[] = {
      {"zqoold://a.test/", LinkTaken::kPosted, 0},
      {"zqonew://a.test/", LinkTaken::kPosted, 0},
      {"zqoapp://changeclothing/", LinkTaken::kDone, kWmHallChangeClothing},
      {"ZQOAPP://ChangeClothing/", LinkTaken::kDone, kWmHallChangeClothing},
      {"zqoapp://becomemember/", LinkTaken::kDone, kWmHallBecomeMember},
      {"zqoapp://memberclose/", LinkTaken::kDone, 0},
      {"zqoapp://changeclothing", LinkTaken::kNo, 0},  // compared whole
      {"zqoapp://other/", LinkTaken::kNo, 0},
      {"http://a.test/", LinkTaken::kNo, 0},
      {"javascript:void(0)", LinkTaken::kNo, 0},
  };
  for (const Case& c : cases) {
    FakeOwner owner;
    // Allocated on the heap because a posted command is deleted by the owner. The other outcomes
    // leave it with the test, which deletes it below.
    auto* command = new LinkCommand(&owner, c.url);
    const LinkTaken taken = command->Execute();
    EXPECT_EQ(c.taken, taken) << c.url;
    if (taken == LinkTaken::kPosted) {
      ASSERT_EQ(1u, owner.posted.size()) << c.url;
      EXPECT_EQ(command, owner.posted[0]);
    } else {
      EXPECT_TRUE(owner.posted.empty()) << c.url;
      delete command;
    }
    if (c.hallMessage) {
      ASSERT_EQ(1u, owner.hall.size()) << c.url;
      EXPECT_EQ(c.hallMessage, owner.hall[0].first);
      // The message to the hall carries the user's id as its wParam.
      EXPECT_EQ(1001u, owner.hall[0].second);
    } else {
      EXPECT_TRUE(owner.hall.empty()) << c.url;
    }
  }
}

TEST(LinkCommand, ACommandThatCannotBePostedStaysTheCallers) {
  FakeOwner owner;
  owner.postOk = false;
  LinkCommand command(&owner, "zqonew://a.test/");
  // The answer is kDone and not kPosted, which tells the caller that the command is still its own
  // to free. It can live on the stack here because the fake never stores it.
  EXPECT_EQ(LinkTaken::kDone, command.Execute());
  EXPECT_TRUE(owner.opened.empty());
}

TEST(LinkCommand, OpenSignsOnlyListedHostsWithTheHall) {
  // A null in one of the address columns means that this route must stay unused. With the old
  // scheme the control receives an address that is already signed; with the new one the browser
  // call gets the plain address and the flag. Offline mode turns signing off even for a listed
  // host.
  struct Case {
    const char* url;
    bool offline;
    const char* navigated;  // old scheme: where the control goes
    const char* opened;     // new scheme: what the browser gets
    bool signedOpen;
  } const cases[] = {
      {"zqoold://listed.test/page", false, "http://listed.test/page?uid=1001&sign=S", nullptr, false},
      {"zqoold://listed.test/page", true, "http://listed.test/page", nullptr, false},
      {"zqoold://other.test/page", false, "http://other.test/page", nullptr, false},
      {"zqonew://listed.test/page", false, nullptr, "http://listed.test/page", true},
      {"zqonew://listed.test/page", true, nullptr, "http://listed.test/page", false},
      {"zqonew://other.test/page", false, nullptr, "http://other.test/page", false},
  };
  for (const Case& c : cases) {
    FakeOwner owner;
    owner.offline = c.offline;
    LinkCommand command(&owner, c.url);
    EXPECT_TRUE(command.Open());
    if (c.navigated) {
      ASSERT_EQ(1u, owner.navigated.size()) << c.url;
      EXPECT_EQ(c.navigated, owner.navigated[0]) << c.url;
      EXPECT_TRUE(owner.opened.empty());
    } else {
      ASSERT_EQ(1u, owner.opened.size()) << c.url;
      EXPECT_EQ(c.opened, owner.opened[0].first) << c.url;
      EXPECT_EQ(c.signedOpen, owner.opened[0].second) << c.url;
      EXPECT_TRUE(owner.navigated.empty());
    }
  }
}

TEST(LinkCommand, SignDecision) {
  struct Case {
    // The four rows are the full truth table: only online and allowed together give a signature.
    bool offline, allowed, sign;
  } const cases[] = {{false, true, true}, {false, false, false}, {true, true, false}, {true, false, false}};
  for (const Case& c : cases) EXPECT_EQ(c.sign, LinkCommand::ShouldSign(c.offline, c.allowed));
}

}  // namespace
