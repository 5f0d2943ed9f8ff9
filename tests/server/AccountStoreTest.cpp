// The SQLite account store: settlement as one zero-sum transaction, safe-box
// transfers and relief, balances kept across a reopen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "peers/server/AccountStore.h"
#include "tests/server/TestFiles.h"

namespace {

// Runs the tests against a fresh store in a temp folder of their own, with accounts 1 to 4 holding
// 1000 silver each, so total wealth starts at 4000. A test changes balances through the store's
// calls, then checks them in the Account a call fills in or through a new lookup. Refused calls
// are checked as closely as accepted ones, since they must leave balances and counts as they were.
class AccountStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = guard_.Hold(MakeOwnTempFolder("hwmb-accounts"));
    ASSERT_TRUE(store_.Open(folder_));
    for (int32_t id = 1; id <= 4; ++id) {
      Account a;
      ASSERT_TRUE(store_.GetOrCreate(id, "p", 1000, &a));
    }
  }

  // Answers -1 for an account that is not found, so a missing account cannot pass for one with no
  // silver.
  int64_t Silver(int32_t id) {
    Account a;
    return store_.Find(id, &a) ? a.silver : -1;
  }

  TestFolderGuard guard_;  // declared first: removed after the store closes
  // Kept so that a test can open a second store on the same files.
  std::string folder_;
  AccountStore store_;
};

TEST_F(AccountStoreTest, SettlementIsAllOrNothing) {
  struct Case {
    const char* what;
    int64_t changes[4];
    bool accepted;
  } cases[] = {
      {"zero sum", {100, -100, 50, -50}, true},
      {"silver created", {100, -99, 0, 0}, false},
      {"silver lost", {-100, 99, 0, 0}, false},
      {"a balance below zero", {5000, -5000, 0, 0}, false},
  };
  for (const Case& c : cases) {
    // Read anew for each case, because the accepted first case leaves 1100, 900, 1050 and 950 for
    // the later ones.
    int64_t before[4];
    for (int i = 0; i < 4; ++i) before[i] = Silver(i + 1);
    std::vector<SettlementLine> lines;
    for (int i = 0; i < 4; ++i) {
      SettlementLine l;
      l.userId = i + 1;
      l.silverChange = c.changes[i];
      l.outcome = int32_t(c.changes[i]);
      lines.push_back(l);
    }
    EXPECT_EQ(store_.Settle(lines), c.accepted) << c.what;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Silver(i + 1), before[i] + (c.accepted ? c.changes[i] : 0))
          << c.what;
  }
  EXPECT_EQ(store_.TotalWealth(), 4000);
}

TEST_F(AccountStoreTest, SettlementOfAnUnknownAccountChangesNothing) {
  // The changes sum to zero, so the refusal comes from account 99 alone. The known account stands
  // first: a settlement stopped halfway would show as 1010.
  std::vector<SettlementLine> lines(2);
  lines[0].userId = 1;
  lines[0].silverChange = 10;
  lines[1].userId = 99;
  lines[1].silverChange = -10;
  EXPECT_FALSE(store_.Settle(lines));
  EXPECT_EQ(Silver(1), 1000);
}

TEST_F(AccountStoreTest, TransfersMoveSilverWithoutCreatingAny) {
  Account a;
  EXPECT_EQ(store_.Transfer(1, 600, true, &a), TransferResult::kOk);
  EXPECT_EQ(a.silver, 400);
  EXPECT_EQ(a.safeBox, 600);
  // One more than the 400 silver left; the next line asks for one more than the 600 in the safe
  // box.
  EXPECT_EQ(store_.Transfer(1, 401, true, &a), TransferResult::kNotEnough);
  EXPECT_EQ(store_.Transfer(1, 601, false, &a), TransferResult::kNotEnough);
  EXPECT_EQ(store_.Transfer(1, 0, false, &a), TransferResult::kBadAmount);
  EXPECT_EQ(store_.Transfer(1, -5, true, &a), TransferResult::kBadAmount);
  EXPECT_EQ(store_.Transfer(77, 5, true, &a), TransferResult::kNoAccount);
  EXPECT_EQ(store_.Transfer(1, 600, false, &a), TransferResult::kOk);
  EXPECT_EQ(a.silver, 1000);
  EXPECT_EQ(a.safeBox, 0);
}

TEST_F(AccountStoreTest, ReliefOnlyBelowTheThresholdAndWithinTheDailyCount) {
  Account a;
  EXPECT_EQ(store_.ClaimRelief(1, 500, 200, 2, 10, &a), 0);  // 1000 >= 500
  // Leaves 100 silver and 900 in the safe box; the claims that follow are paid, so the box does
  // not count against the threshold.
  ASSERT_EQ(store_.Transfer(1, 900, true, &a), TransferResult::kOk);
  EXPECT_EQ(store_.ClaimRelief(1, 500, 200, 2, 10, &a), 200);
  EXPECT_EQ(store_.ClaimRelief(1, 500, 200, 2, 10, &a), 200);
  // The two claims raised silver to 500, so the threshold goes up to 1000 here: only the used-up
  // count can refuse.
  EXPECT_EQ(store_.ClaimRelief(1, 1000, 200, 2, 10, &a), 0);  // count used up
  EXPECT_EQ(store_.ClaimRelief(1, 1000, 200, 2, 11, &a), 200);  // next day
  // 100 left after the transfer plus three paid claims of 200; refused claims added nothing.
  EXPECT_EQ(a.silver, 700);
}

TEST_F(AccountStoreTest, BalancesSurviveAReopen) {
  Account a;
  ASSERT_EQ(store_.Transfer(2, 250, true, &a), TransferResult::kOk);
  store_.Close();
  AccountStore again;
  ASSERT_TRUE(again.Open(folder_));
  ASSERT_TRUE(again.Find(2, &a));
  EXPECT_EQ(a.silver, 750);
  EXPECT_EQ(a.safeBox, 250);
}

TEST_F(AccountStoreTest, ClearLeavesAStoreAsFreshlyOpened) {
  // Something in each table: a changed balance, a lockout, a sign-in.
  Account a;
  ASSERT_EQ(store_.Transfer(1, 300, true, &a), TransferResult::kOk);
  ProtectionLockout lockout;
  lockout.wrongInARow = 3;
  lockout.lockedUntil = 12345;
  ASSERT_TRUE(store_.WriteLockout(1, lockout));
  const int32_t rewards[5] = {10, 20, 30, 40, 50};
  SignInClaims claims;
  const int32_t firstDay = 20260101;
  // Must pay, or the zero days and points expected after the clear would prove nothing.
  ASSERT_GT(store_.ClaimSignIn(1, firstDay, firstDay, rewards, &claims), 0);

  ASSERT_TRUE(store_.Clear());
  for (int32_t id = 1; id <= 4; ++id) EXPECT_FALSE(store_.Find(id, &a)) << id;
  EXPECT_EQ(store_.TotalWealth(), 0);
  ProtectionLockout read;
  // Reading succeeds with zeros even though account 1 is gone.
  ASSERT_TRUE(store_.ReadLockout(1, &read));
  EXPECT_EQ(read.wrongInARow, 0);
  EXPECT_EQ(read.lockedUntil, 0);
  ASSERT_TRUE(store_.ReadSignIn(1, firstDay, &claims));
  EXPECT_EQ(claims.days, 0);
  EXPECT_EQ(claims.points, 0);
  // The store goes on working: an account is made anew with its start
  // silver, and the same sign-in can be claimed again.
  ASSERT_TRUE(store_.GetOrCreate(1, "p", 1000, &a));
  EXPECT_EQ(a.silver, 1000);
  EXPECT_EQ(a.safeBox, 0);
  EXPECT_GT(store_.ClaimSignIn(1, firstDay, firstDay, rewards, &claims), 0);
}

}  // namespace
