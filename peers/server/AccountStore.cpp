/*
 * Keeps player accounts, protection lockouts and sign-in data in a SQLite database. Opening
 * prepares three statements that stay alive until closing and are shared by the account methods,
 * so each use has to reset them. Every balance change after an account's creation takes the same
 * path: begin an immediate transaction, load the row into an Account, check and change that copy,
 * write it back, then commit or roll back. Lockouts and the wealth total instead prepare a
 * statement per call.
 */
#include "peers/server/AccountStore.h"

#include <sqlite3.h>

#include <cinttypes>
#include <limits>

#include "peers/server/ServerLog.h"

AccountStore::~AccountStore() { Close(); }

// Works on a store that is closed or only partly opened, since finalizing a null statement does
// nothing. Open relies on this both before it starts and after each failure.
void AccountStore::Close() {
  // The statements go first because sqlite3_close refuses to close a connection that still has
  // unfinalized ones.
  sqlite3_finalize(select_);
  sqlite3_finalize(insert_);
  sqlite3_finalize(update_);
  select_ = insert_ = update_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool AccountStore::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    SERVER_LOG("account store: %s failed: %s", sql, error ? error : "?");
    sqlite3_free(error);
    return false;
  }
  return true;
}

// Reopening drops the previous connection first, so an in-memory store loses its accounts. SQLite
// creates a missing database file but not a missing folder.
bool AccountStore::Open(const std::string& folder) {
  Close();
  std::string path = folder.empty() ? ":memory:" : folder + "/accounts.db";
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
    SERVER_LOG("account store: cannot open %s: %s", path.c_str(),
               db_ ? sqlite3_errmsg(db_) : "?");
    // sqlite3_open usually hands back a handle even when it fails, and that handle must still be
    // closed.
    Close();
    return false;
  }
  // Set before the first statement that needs a lock, so a database busy with another connection
  // is retried for up to two seconds before failing.
  sqlite3_busy_timeout(db_, 2000);
  // With WAL and NORMAL, commits survive a crash of the process, though a power loss may undo the
  // latest ones. The CHECK clauses are a second barrier against negative balances, behind the
  // checks in the methods.
  if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL") ||
      !Exec("CREATE TABLE IF NOT EXISTS accounts ("
            " user_id INTEGER PRIMARY KEY, nickname BLOB NOT NULL,"
            " silver INTEGER NOT NULL CHECK (silver >= 0),"
            " safebox INTEGER NOT NULL CHECK (safebox >= 0),"
            " score INTEGER NOT NULL DEFAULT 0,"
            " won INTEGER NOT NULL DEFAULT 0, lost INTEGER NOT NULL DEFAULT 0,"
            " drawn INTEGER NOT NULL DEFAULT 0,"
            " played INTEGER NOT NULL DEFAULT 0,"
            " relief_day INTEGER NOT NULL DEFAULT 0,"
            " relief_count INTEGER NOT NULL DEFAULT 0)") ||
      !Exec("CREATE TABLE IF NOT EXISTS protection_lockouts ("
            " user_id INTEGER PRIMARY KEY,"
            " wrong_in_a_row INTEGER NOT NULL DEFAULT 0,"
            " locked_until INTEGER NOT NULL DEFAULT 0)") ||
      !EnsureSignInTable()) {
    Close();
    return false;
  }
  const char* selectSql =
      "SELECT nickname, silver, safebox, score, won, lost, drawn, played,"
      " relief_day, relief_count FROM accounts WHERE user_id = ?";
  const char* insertSql =
      "INSERT INTO accounts (user_id, nickname, silver, safebox)"
      " VALUES (?, ?, ?, 0)";
  const char* updateSql =
      "UPDATE accounts SET silver = ?, safebox = ?, score = ?, won = ?,"
      " lost = ?, drawn = ?, played = ?, relief_day = ?, relief_count = ?"
      " WHERE user_id = ?";
  // Preparing compiles against the existing schema, so the tables have to be created before this.
  if (sqlite3_prepare_v2(db_, selectSql, -1, &select_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, insertSql, -1, &insert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, updateSql, -1, &update_, nullptr) != SQLITE_OK) {
    SERVER_LOG("account store: prepare failed: %s", sqlite3_errmsg(db_));
    Close();
    return false;
  }
  SERVER_LOG("account store: opened %s", path.c_str());
  return true;
}

// Returns false both for a missing row and for a failed query, and leaves *out untouched then.
// Inside a transaction it also sees rows that the same transaction has already changed.
bool AccountStore::Load(int32_t userId, Account* out) {
  if (!db_) return false;
  sqlite3_reset(select_);
  sqlite3_bind_int(select_, 1, userId);
  if (sqlite3_step(select_) != SQLITE_ROW) {
    sqlite3_reset(select_);
    return false;
  }
  Account a;
  a.userId = userId;
  // The blob pointer is valid only until the statement is stepped or reset, so the bytes are
  // copied before the reset below.
  const void* nick = sqlite3_column_blob(select_, 0);
  int nickLen = sqlite3_column_bytes(select_, 0);
  if (nick && nickLen > 0)
    a.nickname.assign(static_cast<const char*>(nick), size_t(nickLen));
  a.silver = sqlite3_column_int64(select_, 1);
  a.safeBox = sqlite3_column_int64(select_, 2);
  a.score = sqlite3_column_int(select_, 3);
  a.handsWon = sqlite3_column_int(select_, 4);
  a.handsLost = sqlite3_column_int(select_, 5);
  a.handsDrawn = sqlite3_column_int(select_, 6);
  a.handsPlayed = sqlite3_column_int(select_, 7);
  a.reliefDay = sqlite3_column_int(select_, 8);
  a.reliefCount = sqlite3_column_int(select_, 9);
  // Without this reset the finished read would stay active and hold its read lock.
  sqlite3_reset(select_);
  *out = a;
  return true;
}

bool AccountStore::ReadLockout(int32_t userId, ProtectionLockout* out) {
  *out = ProtectionLockout{};
  if (!db_) return false;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_,
                         "SELECT wrong_in_a_row, locked_until FROM"
                         " protection_lockouts WHERE user_id = ?",
                         -1, &st, nullptr) != SQLITE_OK) {
    SERVER_LOG("account store: lockout query failed: %s", sqlite3_errmsg(db_));
    return false;
  }
  sqlite3_bind_int(st, 1, userId);
  const int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    out->wrongInARow = sqlite3_column_int(st, 0);
    out->lockedUntil = sqlite3_column_int64(st, 1);
  }
  sqlite3_finalize(st);
  // No row counts as success, with the zeroed state set at the top; only a real error answers
  // false.
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// The first write for a user inserts a row and later ones overwrite both values. No account row is
// required.
bool AccountStore::WriteLockout(int32_t userId,
                                const ProtectionLockout& lockout) {
  if (!db_) return false;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_,
                         "INSERT INTO protection_lockouts (user_id,"
                         " wrong_in_a_row, locked_until) VALUES (?, ?, ?)"
                         " ON CONFLICT(user_id) DO UPDATE SET"
                         " wrong_in_a_row = excluded.wrong_in_a_row,"
                         " locked_until = excluded.locked_until",
                         -1, &st, nullptr) != SQLITE_OK) {
    SERVER_LOG("account store: lockout update failed: %s", sqlite3_errmsg(db_));
    return false;
  }
  sqlite3_bind_int(st, 1, userId);
  sqlite3_bind_int(st, 2, lockout.wrongInARow);
  sqlite3_bind_int64(st, 3, lockout.lockedUntil);
  const int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    SERVER_LOG("account store: lockout of %d not stored: %s", userId,
               sqlite3_errmsg(db_));
    return false;
  }
  return true;
}

bool AccountStore::Find(int32_t userId, Account* out) {
  return Load(userId, out);
}

// An existing account is returned as stored; the nickname and starting silver given here are then
// ignored.
bool AccountStore::GetOrCreate(int32_t userId, const std::string& nickname,
                               int64_t startSilver, Account* out) {
  if (!db_ || userId <= 0) return false;
  if (Load(userId, out)) return true;
  sqlite3_reset(insert_);
  sqlite3_bind_int(insert_, 1, userId);
  sqlite3_bind_blob(insert_, 2, nickname.data(), int(nickname.size()),
                    SQLITE_TRANSIENT);
  // A negative start is raised to 0, as the table's CHECK would reject it.
  sqlite3_bind_int64(insert_, 3, startSilver < 0 ? 0 : startSilver);
  int rc = sqlite3_step(insert_);
  sqlite3_reset(insert_);
  if (rc != SQLITE_DONE) {
    SERVER_LOG("account store: cannot create account %d: %s", userId,
               sqlite3_errmsg(db_));
    return false;
  }
  SERVER_LOG("account store: new account %d", userId);
  return Load(userId, out);
}

// Writes everything but the nickname. An update that matches no row still ends in SQLITE_DONE, so
// the change count is what reveals a missing account.
bool AccountStore::StoreMoney(const Account& a) {
  sqlite3_reset(update_);
  sqlite3_bind_int64(update_, 1, a.silver);
  sqlite3_bind_int64(update_, 2, a.safeBox);
  sqlite3_bind_int(update_, 3, a.score);
  sqlite3_bind_int(update_, 4, a.handsWon);
  sqlite3_bind_int(update_, 5, a.handsLost);
  sqlite3_bind_int(update_, 6, a.handsDrawn);
  sqlite3_bind_int(update_, 7, a.handsPlayed);
  sqlite3_bind_int(update_, 8, a.reliefDay);
  sqlite3_bind_int(update_, 9, a.reliefCount);
  sqlite3_bind_int(update_, 10, a.userId);
  int rc = sqlite3_step(update_);
  sqlite3_reset(update_);
  return rc == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

bool AccountStore::Settle(const std::vector<SettlementLine>& lines) {
  if (!db_) return false;
  int64_t sum = 0;
  // Silver only moves between players: +300, -100, -200 sums to 0 and passes, while +300, -100,
  // -100 is refused before a transaction starts.
  for (const SettlementLine& l : lines) sum += l.silverChange;
  if (sum != 0) {
    SERVER_LOG("account store: settlement refused, silver changes sum to %"
               PRId64, sum);
    return false;
  }
  // IMMEDIATE takes the write lock now, so no other connection can change a balance between its
  // load and its store.
  if (!Exec("BEGIN IMMEDIATE")) return false;
  for (const SettlementLine& l : lines) {
    Account a;
    // Loading per line lets a user listed twice build on the first line's result. Each step must
    // stay at or above zero: with 50 silver, -100 followed by +100 is refused.
    if (!Load(l.userId, &a)) {
      SERVER_LOG("account store: settlement refused, no account %d", l.userId);
      Exec("ROLLBACK");
      return false;
    }
    a.silver += l.silverChange;
    if (a.silver < 0) {
      SERVER_LOG("account store: settlement refused, account %d would hold %"
                 PRId64, l.userId, a.silver);
      Exec("ROLLBACK");
      return false;
    }
    a.score += l.scoreChange;
    a.handsPlayed += 1;
    if (l.outcome > 0) a.handsWon += 1;
    else if (l.outcome < 0) a.handsLost += 1;
    else a.handsDrawn += 1;
    if (!StoreMoney(a)) {
      SERVER_LOG("account store: settlement of %d failed: %s", l.userId,
                 sqlite3_errmsg(db_));
      Exec("ROLLBACK");
      return false;
    }
  }
  return Exec("COMMIT");
}

// *after is filled on success and on kNotEnough, where it shows the unchanged balances; the other
// results leave it alone.
TransferResult AccountStore::Transfer(int32_t userId, int64_t amount,
                                      bool intoSafeBox, Account* after) {
  if (!db_) return TransferResult::kStoreFailed;
  if (amount <= 0 || amount > std::numeric_limits<int32_t>::max())
    return TransferResult::kBadAmount;
  if (!Exec("BEGIN IMMEDIATE")) return TransferResult::kStoreFailed;
  Account a;
  if (!Load(userId, &a)) {
    Exec("ROLLBACK");
    return TransferResult::kNoAccount;
  }
  // References into the copy, so the arithmetic below edits what StoreMoney writes. Moving 300
  // into the box turns silver 500 and box 200 into 200 and 500.
  int64_t& from = intoSafeBox ? a.silver : a.safeBox;
  int64_t& to = intoSafeBox ? a.safeBox : a.silver;
  if (from < amount) {
    Exec("ROLLBACK");
    if (after) *after = a;
    return TransferResult::kNotEnough;
  }
  from -= amount;
  to += amount;
  // If the store fails the commit is skipped, and a failed commit can leave the transaction open;
  // the rollback ends it in both cases.
  if (!StoreMoney(a) || !Exec("COMMIT")) {
    Exec("ROLLBACK");
    return TransferResult::kStoreFailed;
  }
  if (after) *after = a;
  return TransferResult::kOk;
}

int64_t AccountStore::ClaimRelief(int32_t userId, int64_t threshold,
                                  int64_t amount, int32_t perDay, int32_t day,
                                  Account* after) {
  if (!db_ || amount <= 0) return 0;
  if (!Exec("BEGIN IMMEDIATE")) return 0;
  Account a;
  if (!Load(userId, &a)) {
    Exec("ROLLBACK");
    return 0;
  }
  // A new day restarts the count. This is only in the copy: a refused claim shows it in *after but
  // leaves the row as it was.
  if (a.reliefDay != day) {
    a.reliefDay = day;
    a.reliefCount = 0;
  }
  // With threshold 1000, amount 500 and two claims a day, 300 silver becomes 800, then 1300; a
  // third claim fails on both conditions.
  if (a.silver >= threshold || a.reliefCount >= perDay) {
    Exec("ROLLBACK");
    if (after) *after = a;
    return 0;
  }
  a.silver += amount;
  a.reliefCount += 1;
  if (!StoreMoney(a) || !Exec("COMMIT")) {
    Exec("ROLLBACK");
    return 0;
  }
  if (after) *after = a;
  return amount;
}

bool AccountStore::AddSilver(int32_t userId, int64_t amount, Account* after) {
  if (!db_ || amount <= 0) return false;
  if (!Exec("BEGIN IMMEDIATE")) return false;
  Account a;
  if (!Load(userId, &a)) {
    Exec("ROLLBACK");
    return false;
  }
  a.silver += amount;
  if (!StoreMoney(a) || !Exec("COMMIT")) {
    Exec("ROLLBACK");
    return false;
  }
  if (after) *after = a;
  return true;
}

int64_t AccountStore::TotalWealth() {
  if (!db_) return 0;
  sqlite3_stmt* s = nullptr;
  int64_t total = 0;
  // SUM over an empty table yields NULL, which reads as 0, the same answer as a failed query.
  if (sqlite3_prepare_v2(db_, "SELECT SUM(silver + safebox) FROM accounts", -1,
                         &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW)
    total = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  return total;
}

bool AccountStore::Clear() {
  if (!db_) return false;
  if (!Exec("BEGIN IMMEDIATE")) return false;
  // The chain stops at the first failure, and the rollback then restores rows already deleted.
  if (!Exec("DELETE FROM accounts") || !Exec("DELETE FROM protection_lockouts") ||
      !Exec("DELETE FROM sign_ins") || !Exec("COMMIT")) {
    Exec("ROLLBACK");
    return false;
  }
  return true;
}
