// The stand-in server's sign-in campaign: the game record and the status
// sent at table entry, and the daily claims.
#include <cstring>
#include <ctime>

#include "peers/server/GameServer.h"
#include "peers/server/GameServerConnection.h"
#include "peers/server/ServerLog.h"
#include "peers/server/SignInCampaign.h"

// A nonzero config_.signInToday replaces the clock; 0 takes the local calendar day of the current
// time.
int32_t GameServer::SignInToday() const {
  return config_.signInToday ? config_.signInToday : LocalCalendarDay(int64_t(time(nullptr)));
}

void GameServer::SendSignIn(Connection& c) {
  GameRecord record{};
  record.signInKey = config_.signInKey;
  strncpy(record.sharePage, config_.sharePage.c_str(), sizeof record.sharePage - 1);
  // The record starts zeroed and one byte is held back, so an overlong string is cut but still
  // ends in a zero byte.
  strncpy(record.sharePicture, config_.sharePicture.c_str(), sizeof record.sharePicture - 1);
  Notify(c.id, kMsgGameRecord, &record, sizeof record);
  SignInClaims claims;
  // The game record is already out here, so unreadable claims only suppress the status.
  if (!accounts_.ReadSignIn(c.userId, signInFirstDay_, &claims)) return;
  const SignInStatus status = MakeSignInStatus(config_, signInFirstDay_, SignInToday(), claims);
  Notify(c.id, kMsgSignInStatus, &status, sizeof status);
}

void GameServer::OnSignInClaim(Connection& c) {
  if (!c.userId) {
    SERVER_LOG("conn %llu: sign-in claim before table entry; dropped",
               (unsigned long long)c.id);
    return;
  }
  // Read once, so that the claim and the status built from it share one day even across midnight.
  const int32_t today = SignInToday();
  SignInClaims after;
  int32_t paid = 0;
  // With the campaign off the claims are only read: paid stays 0 and the client gets its status by
  // the refusal branch.
  if (config_.signInOn) {
    paid = accounts_.ClaimSignIn(c.userId, signInFirstDay_, today, config_.signInRewards, &after);
  } else if (!accounts_.ReadSignIn(c.userId, signInFirstDay_, &after)) {
    return;
  }
  const SignInStatus status = MakeSignInStatus(config_, signInFirstDay_, today, after);
  if (paid > 0) {
    SERVER_LOG("conn %llu: user %d signed in on %d (day %d): %d points",
               (unsigned long long)c.id, c.userId, today, after.days, paid);
    // Both branches send the same body; only the message id tells a paid claim from a refused one.
    Notify(c.id, kMsgSignIn, &status, sizeof status);
  } else {
    SERVER_LOG("conn %llu: sign-in claim of user %d on %d refused (%d days, last %d)",
               (unsigned long long)c.id, c.userId, today, after.days, after.lastDay);
    Notify(c.id, kMsgSignInStatus, &status, sizeof status);
  }
}
