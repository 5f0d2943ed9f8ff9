// The server's accounts: user id, nickname, silver, safe-box balance and the
// hand counters, kept in SQLite in the data folder so that balances survive
// a restart. Settlement and safe-box operations are transactions: either
// every change of one operation is stored or none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "peers/server/SignInCampaign.h"

struct sqlite3;
struct sqlite3_stmt;

struct Account {
  int32_t userId = 0;
  std::string nickname;    // GBK bytes
  int64_t silver = 0;
  int64_t safeBox = 0;
  int32_t score = 0;
  int32_t handsWon = 0;
  int32_t handsLost = 0;
  int32_t handsDrawn = 0;
  int32_t handsPlayed = 0;
  int32_t reliefDay = 0;    // day number of the last relief claim
  int32_t reliefCount = 0;  // claims on that day
};

// One seat's share of a settled hand.
struct SettlementLine {
  int32_t userId = 0;
  int64_t silverChange = 0;
  int32_t scoreChange = 0;
  int32_t outcome = 0;      // > 0 won, < 0 lost, 0 drawn
};

// The protection password's lockout of an account: wrong key pad results
// in a row, and until when (Unix seconds) its takes are refused.
struct ProtectionLockout {
  int32_t wrongInARow = 0;
  int64_t lockedUntil = 0;
};

enum class TransferResult {
  kOk,
  kNotEnough,      // the source holds less than the amount
  kBadAmount,      // zero, negative or beyond the 32-bit range
  kNoAccount,
  kStoreFailed,
};

class AccountStore {
 public:
  AccountStore() = default;
  ~AccountStore();
  AccountStore(const AccountStore&) = delete;
  AccountStore& operator=(const AccountStore&) = delete;

  // Opens (creating when missing) "accounts.db" in the folder; an empty
  // folder keeps the accounts in memory only. False with a log line when
  // the database cannot be opened.
  bool Open(const std::string& folder);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }

  // The account of a user, created with the given nickname and silver when
  // it does not exist yet. False when the store fails.
  bool GetOrCreate(int32_t userId, const std::string& nickname,
                   int64_t startSilver, Account* out);
  bool Find(int32_t userId, Account* out);

  // Applies a hand's result in one transaction. Refused (nothing changes)
  // when the silver changes do not sum to zero, when an account is missing
  // or when any account would go below zero.
  bool Settle(const std::vector<SettlementLine>& lines);

  // Silver into the safe box (kTransferIn) or out of it (kTransferOut).
  TransferResult Transfer(int32_t userId, int64_t amount, bool intoSafeBox,
                          Account* after);

  // Relief: adds amount to the silver when it is below the threshold and the
  // user has claims left on that day. Answers the amount given (0: none).
  int64_t ClaimRelief(int32_t userId, int64_t threshold, int64_t amount,
                      int32_t perDay, int32_t day, Account* after);

  // A reward: adds amount (above 0) to the silver. False when the account
  // is missing or the store fails; nothing changes then.
  bool AddSilver(int32_t userId, int64_t amount, Account* after);

  // The lockout state of an account (all zero when none was stored).
  // False when the store fails.
  bool ReadLockout(int32_t userId, ProtectionLockout* out);
  bool WriteLockout(int32_t userId, const ProtectionLockout& lockout);

  // Sign-in claims (AccountStoreSignIn.cpp), kept per campaign (its first
  // day). Read: all zero when the user claimed nothing in it; false when
  // the store fails.
  bool ReadSignIn(int32_t userId, int32_t firstDay, SignInClaims* out);
  // Today's claim: in one transaction, when today is open (SignInClaimOpen),
  // the reward of the next day is added to the account's score and the
  // claim stored. *after holds the claims as they stand afterwards (also
  // when refused). Answers the reward paid, 0 when refused or failed.
  int32_t ClaimSignIn(int32_t userId, int32_t firstDay, int32_t today,
                      const int32_t (&rewards)[5], SignInClaims* after);

  // Sum of silver and safe-box balances over all accounts (tests).
  int64_t TotalWealth();
  // Deletes every account, lockout and sign-in claim in one transaction:
  // the store is as freshly opened, without opening it again (the fuzzer
  // starts every input from an empty store this way). False when the
  // store fails (nothing is deleted).
  bool Clear();

 private:
  bool Exec(const char* sql);
  bool Load(int32_t userId, Account* out);
  bool StoreMoney(const Account& a);
  bool EnsureSignInTable();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* update_ = nullptr;
};
