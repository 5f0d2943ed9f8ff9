/*
 * Keeps sign-in claims in an SQLite table, one row per user and first day, and pays the reward for
 * each new claim. ClaimSignIn loads the account and the row, asks SignInClaimOpen, then writes the
 * advanced row and the raised score in one transaction, so a failure on the way leaves both as
 * they were.
 */
#include <sqlite3.h>

#include "peers/server/AccountStore.h"
#include "peers/server/ServerLog.h"

bool AccountStore::EnsureSignInTable() {
  return Exec("CREATE TABLE IF NOT EXISTS sign_ins ("
              " user_id INTEGER NOT NULL, first_day INTEGER NOT NULL,"
              " days INTEGER NOT NULL CHECK (days BETWEEN 0 AND 5),"
              " last_day INTEGER NOT NULL, points INTEGER NOT NULL,"
              " PRIMARY KEY (user_id, first_day))");
}

// True with a zeroed out means that the user has no row yet; false means that the read itself
// failed.
bool AccountStore::ReadSignIn(int32_t userId, int32_t firstDay, SignInClaims* out) {
  *out = SignInClaims{};
  if (!db_) return false;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_,
                         "SELECT days, last_day, points FROM sign_ins"
                         " WHERE user_id = ? AND first_day = ?",
                         -1, &s, nullptr) != SQLITE_OK) {
    SERVER_LOG("account store: sign-in read failed: %s", sqlite3_errmsg(db_));
    return false;
  }
  sqlite3_bind_int(s, 1, userId);
  sqlite3_bind_int(s, 2, firstDay);
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    out->days = sqlite3_column_int(s, 0);
    out->lastDay = sqlite3_column_int(s, 1);
    out->points = sqlite3_column_int(s, 2);
  }
  sqlite3_finalize(s);
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

int32_t AccountStore::ClaimSignIn(int32_t userId, int32_t firstDay, int32_t today,
                                  const int32_t (&rewards)[5], SignInClaims* after) {
  *after = SignInClaims{};
  // IMMEDIATE takes the write lock before the reads, so no other connection can change the row
  // between the check and the write.
  if (!db_ || !Exec("BEGIN IMMEDIATE")) return 0;
  Account a;
  SignInClaims claims;
  if (!Load(userId, &a) || !ReadSignIn(userId, firstDay, &claims)) {
    Exec("ROLLBACK");
    return 0;
  }
  if (!SignInClaimOpen(firstDay, today, claims)) {
    Exec("ROLLBACK");
    *after = claims;
    return 0;
  }
  // days counts the claims already made and so indexes the next reward: with 2 made, rewards[2] is
  // paid and days becomes 3. The index must stay below 5.
  const int32_t reward = rewards[claims.days];
  SignInClaims next{claims.days + 1, today, claims.points + reward};
  a.score += reward;
  sqlite3_stmt* s = nullptr;
  bool stored = sqlite3_prepare_v2(db_,
                                   "INSERT OR REPLACE INTO sign_ins"
                                   " (user_id, first_day, days, last_day, points)"
                                   " VALUES (?, ?, ?, ?, ?)",
                                   -1, &s, nullptr) == SQLITE_OK;
  if (stored) {
    sqlite3_bind_int(s, 1, userId);
    sqlite3_bind_int(s, 2, firstDay);
    sqlite3_bind_int(s, 3, next.days);
    sqlite3_bind_int(s, 4, next.lastDay);
    sqlite3_bind_int(s, 5, next.points);
    stored = sqlite3_step(s) == SQLITE_DONE;
  }
  // Finalizing a null statement does nothing, so a failed prepare may come through here too.
  sqlite3_finalize(s);
  // The score and the claim go in together or not at all.
  if (!stored || !StoreMoney(a) || !Exec("COMMIT")) {
    SERVER_LOG("account store: sign-in claim of user %d not stored", userId);
    Exec("ROLLBACK");
    *after = claims;
    return 0;
  }
  *after = next;
  return reward;
}
