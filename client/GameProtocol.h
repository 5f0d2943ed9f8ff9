// The game-server protocol: request ids, notification ids, result codes,
// game message ids and the bodies of the requests and notifications.
// Every body is a sequence of little-endian 32-bit words; texts are
// zero-terminated GBK in fixed fields; bytes not named are zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/GameMessages.h"

// Requests (message-head word 1 of a request).
enum RequestId : int32_t {
  kReqEnterTable = 200110,
  kReqQuerySafeBox = 200040,
  kReqWithdrawSilver = 200041,
  kReqDepositSilver = 200042,
  kReqQueryProtection = 200043,
  kReqCheckVersion = 201001,
  kReqNetSpeed = 201020,
  kReqLeaveNotice = 201120,
  kReqLeave = 201125,
  kReqQueryGameRunning = 201130,
  kReqCardBlock = 201140,
  kReqReady = 201160,
  kReqInGameNotice = 201161,
  kReqNotifyFailure = 201162,
  kReqStart = 201165,
  kReqTableValue = 201180,
  kReqCallPlayer = 201200,
  kReqTableText = 201210,
  kReqChatText = 201211,
  kReqExit = 201212,
  kReqAnswerExit = 201213,
  kReqEnterMatch = 201220,
  kReqRoomNotice = 201221,
  kReqRoomValue = 201230,
  kReqSignUpMatch = 201231,
  kReqWithdrawMatch = 201232,
  kReqChangeTable = 201300,
  kReqStartRandom = 201302,
  kReqClaimSilverReward = 201303,
  kReqClaimRelief = 214000,
  kReqClaimReliefEx = 214001,
  kReqReliefConfig = 214010,
  kReqIdentity214102 = 214102,
  kReqIdentity214104 = 214104,
  kReqIdentity214110 = 214110,
  kReqSeatPair = 221070,
  kReqPlay = 221080,
  kReqPass = 223000,
  kReqTableAction = 229510,
  kReqAskCardView = 229550,
  kReqAnswerCardView = 229560,
};

// Notifications (message-head word 1 of a message of packet type 1).
enum NotifyId : int32_t {
  kNtfPlayerCalled = 201200,
  kNtfPlayerStarted = 201160,
  kNtfTableText = 201210,
  kNtfExitRequested = 201212,
  kNtfExitAnswered = 201213,
  kNtfGameAbandoned = 211000,
  kNtfPlayerLeft = 211010,
  kNtfPlayerSeated = 211011,
  kNtfPlayerUpdated = 211020,
  kNtfTablePlayers = 211028,
  kNtfPlayerStats = 211030,
  kNtfGameStarted = 211040,
  kNtfHandEnded = 211080,
  kNtfSilverShort = 211110,
  kNtfCardBlockSnapshot = 211160,
  kNtfChatMessage = 211200,
  kNtfPlayerOffline = 211240,
  kNtfBoardsRefresh = 211300,
  kNtfSystemNotice = 211400,
  kNtfSeatSilver = 211600,
  kNtfTurn = 221165,
  kNtfHandStarted = 221168,
  kNtfPlay = 221170,
  kNtfPass = 223100,
  kNtfTableAction = 229500,
  kNtfCardViewAsked = 229550,
  kNtfCardViewAnswered = 229570,
  kNtfSeatCardsShown = 229580,
  kNtfServerText = 60031,
};

// Connection events of the network library (body word 1 of an event).
constexpr int32_t kEventClosed = 1;
constexpr int32_t kEventError = 2;

// Result codes (reply body word 1).
enum ResultCode : int32_t {
  kResultOk = 10,
  kResultNoObject = 1000,
  kResultExists = 1001,
  kResultFailed = 1010,
  kResultBadArgument = 1011,
  kResultTimeout = 1030,
  kResultNotConnected = 1031,
  kResultUnsupported = 10000,
  kResultRequestFailed = 10100,
  kResultNotEnough = 60005,
  kResultProtectionNone = 60000,
  kResultProtectionLocked = 60029,  // wrong key pad results in a row
  kResultServerText = 60031,
  kResultAuthFailed = 210008,
  kResultNoLookerOnSeat = 210020,
  kResultGameRunning = 210030,
  kResultLeaveRefused = 210086,
  kResultWaitHandResult = 210087,
  kResultEnterWaiting = 210200,
  kResultEnterRunning = 210210,
  kResultEnterResumed = 210220,
  kResultEnterFailed = 210060,
  kResultMatchNoSignUp = 210521,
  kResultSilverTooLow = 210541,
  kResultSilverTooHigh = 210542,
  kResultChangeTooOften = 210550,
  kResultTransferWhilePlaying = 229601,
  kResultTransferWhileReady = 229600,
  kResultLeaveWait = 210085,
  kResultRoomClosedToSilver = 60042,
  kResultBelowRoomMinimum = 229603,
  kResultAboveRoomMaximum = 229604,
  kResultMatchSeat = 210500,
  kResultMatchClosing = 210530,
};

// The game's own messages: inside request 229510 and notification 229500,
// except 19840341..19840345, which travel as notifications of their own.
enum GameMessageId : int32_t {
  kMsgSeatBack = 19840324,
  kMsgPresent = 19840325,
  kMsgRuleRequest26 = 19840326,  // game requests of the rule class
  kMsgOvertime = 19840327,
  kMsgRuleRequest28 = 19840328,
  kMsgAutoPlayOn = 19840329,
  kMsgAutoPlayOff = 19840330,
  kMsgRuleRequest31 = 19840331,
  kMsgRuleRequest32 = 19840332,
  kMsgRuleRequest35 = 19840335,
  kMsgRuleRequest36 = 19840336,
  kMsgSeatCards = 19840337,
  kMsgDealDone = 19840340,
  kMsgBombsShown = 19840341,
  kMsgPhrase = 19840342,
  kMsgGameRecord = 19840343,
  kMsgSignIn = 19840344,
  kMsgSignInStatus = 19840345,
  kMsgShareRequest = 19840346,  // the player shared the table's picture
};

// The version the client expects (major, minor).
constexpr int32_t kProtocolVersionMajor = 2;
constexpr int32_t kProtocolVersionMinor = 0;

// Size of the machine id field.
constexpr size_t kMachineIdSize = 32;
// Longest chat text carried by 201210 and 201211 (characters).
constexpr size_t kChatTextMax = 61;
// Chat notice kinds (211200 word 2): 2 the server's own text, 8 a player's
// line.
constexpr int32_t kChatKindServer = 2;
constexpr int32_t kChatKindPlayer = 8;

// Seat prefix (16 bytes) and the 32-byte bodies built from it alone
// (201130, 201140, 201160, 201161, 201165, 201300, 201302, 229550).
struct SeatPrefix {
  int32_t userId;
  int32_t roomId;
  int32_t tableId;
  int32_t seat;
};
struct SeatBody {
  SeatPrefix prefix;
  int32_t zero[4];
};
static_assert(sizeof(SeatBody) == 32, "seat body is 32 bytes");

// Reply data of 201001: the server's major and minor version (7 words).
struct VersionReply {
  int32_t major;
  int32_t minor;
  int32_t zero[5];
};
static_assert(sizeof(VersionReply) == 28, "version reply is 7 words");

// Login record of 200110 (108 bytes); a ServerUserRecord may follow.
struct LoginRecord {
  int32_t userId;          // 0
  int32_t status;          // 1
  int32_t gameId;          // 2
  int32_t roomId;          // 3
  int32_t tableId;         // 4
  int32_t seat;            // 5
  char machineId[kMachineIdSize];  // bytes 24..55
  int32_t ownTable;        // 14: non-zero for a looker-on
  int32_t word15[3];       // 15..17
  int32_t zero18;          // 18
  int32_t word19[3];       // 19..21
  int32_t roomWord76;      // 22
  int32_t word23[4];       // 23..26
};
static_assert(sizeof(LoginRecord) == 108, "login record is 108 bytes");
static_assert(offsetof(LoginRecord, ownTable) == 56, "own table is word 14");

// Enter record of 201220 (176 bytes).
struct EnterMatchRecord {
  int32_t userId;
  int32_t status;
  int32_t gameId;
  int32_t replayWord1;
  int32_t roomId;
  int32_t tableId;
  int32_t seat;
  char machineId[kMachineIdSize];  // bytes 28..59
  int32_t ownTable;        // 15
  int32_t roomWord74;      // 16
  int32_t roomWord76;      // 17
  int32_t zero[26];
};
static_assert(sizeof(EnterMatchRecord) == 176, "enter record is 176 bytes");

// Leave record of 201120 and 201125 (96 bytes).
struct LeaveRecord {
  int32_t userId;          // 0
  int32_t roomId;          // 1
  int32_t tableId;         // 2
  int32_t value;           // 3
  int32_t otherUser;       // 4
  int32_t tableId2;        // 5
  int32_t seat;            // 6
  int32_t ownUserId;       // 7
  char machineId[kMachineIdSize];  // bytes 32..63
  int32_t zero[8];
};
static_assert(sizeof(LeaveRecord) == 96, "leave record is 96 bytes");

// Table and chat text of 201210 and 201211 (128 bytes).
struct TableTextBody {
  SeatPrefix prefix;
  char machineId[kMachineIdSize];  // bytes 16..47
  char text[80];                   // bytes 48..127
};
static_assert(sizeof(TableTextBody) == 128, "table text is 128 bytes");

// Chat notification 211200: word 0 the user id, word 1 the seat, word 2 the
// kind, the text from byte 36.
struct ChatNotice {
  int32_t userId;
  int32_t seat;
  int32_t kind;
  int32_t zero[6];
  char text[92];
};
static_assert(sizeof(ChatNotice) == 128, "chat notice is 128 bytes");
static_assert(offsetof(ChatNotice, text) == 36, "chat text at byte 36");

// 201200 call player (40 bytes), 201213 answer exit, 221070, 229560.
struct SeatPairBody {
  SeatPrefix prefix;
  int32_t a;               // 4
  int32_t b;               // 5
  int32_t zero[4];
};
static_assert(sizeof(SeatPairBody) == 40, "seat pair body is 40 bytes");

// 201180 table value (36 bytes).
struct TableValueBody {
  SeatPrefix prefix;
  int32_t value;
  int32_t zero[4];
};
static_assert(sizeof(TableValueBody) == 36, "table value is 36 bytes");

// 201020 latency report (16 bytes).
struct NetSpeedBody {
  int32_t userId;
  int32_t meanMs;
  int32_t maxMs;
  int32_t zero;
};
static_assert(sizeof(NetSpeedBody) == 16, "net speed body is 16 bytes");

// 201212 exit request (84 bytes).
struct ExitRequestBody {
  SeatPrefix prefix;
  int32_t zero4;
  char reason[64];         // bytes 20..83
};
static_assert(sizeof(ExitRequestBody) == 84, "exit request is 84 bytes");

// 201213 notification: word 0 the asker, word 4 the answerer, word 5 yes.
struct ExitAnswerNotice {
  int32_t askerId;
  int32_t roomId;
  int32_t tableId;
  int32_t seat;
  int32_t answererId;
  int32_t yes;
  int32_t zero[4];
};
static_assert(sizeof(ExitAnswerNotice) == 40, "exit answer is 40 bytes");

// 200040 and 200043 (76 bytes).
struct SafeBoxQueryBody {
  int32_t userId;
  int32_t gameId;
  int32_t zero;
  char machineId[kMachineIdSize];  // bytes 12..43
  int32_t zero2[8];
};
static_assert(sizeof(SafeBoxQueryBody) == 76, "safe box query is 76 bytes");

// Reply data of 200040 (32 bytes): word 1 the safe-box balance, word 2
// the protection-password challenge number of the link (0: none asked).
struct SafeBoxReply {
  int32_t userId;
  int32_t balance;
  int32_t challenge;
  int32_t zero[5];
};
static_assert(sizeof(SafeBoxReply) == 32, "safe box reply is 32 bytes");

// Reply data of 200043 (24 bytes): word 1 the keypad challenge.
struct ProtectionReply {
  int32_t userId;
  int32_t challenge;
  int32_t zero[4];
};
static_assert(sizeof(ProtectionReply) == 24, "protection reply is 24 bytes");

// Transfer record of 200041 and 200042 (112 bytes).
struct TransferRecord {
  int32_t userId;          // 0
  int32_t gameId;          // 1
  int32_t roomId;          // 2
  int32_t tableId;         // 3
  int32_t seat;            // 4
  int32_t amount;          // 5
  int32_t protection;      // 6
  int32_t zero7[5];        // 7..11
  char machineId[kMachineIdSize];  // bytes 48..79
  int32_t silver;          // 20
  int32_t direction;       // 21: 1 into the safe box, 2 out of it
  int32_t zero22[6];
};
static_assert(sizeof(TransferRecord) == 112, "transfer record is 112 bytes");
static_assert(offsetof(TransferRecord, direction) == 84, "direction word 21");
constexpr int32_t kTransferIn = 1;
constexpr int32_t kTransferOut = 2;

// 201303 silver reward (192 bytes).
struct SilverRewardBody {
  int32_t userId;
  int32_t gameId;
  int32_t roomId;
  int32_t tableId;
  int32_t seat;
  int32_t amount;          // 5
  int32_t zero6;
  char machineId[kMachineIdSize];  // bytes 28..59
  int32_t zero[33];
};
static_assert(sizeof(SilverRewardBody) == 192, "reward body is 192 bytes");

// 214010 relief configuration query (320 bytes) and its 124-byte reply.
struct ReliefConfigBody {
  SeatPrefix prefix;
  int32_t zero4;
  int32_t value;           // 5
  int32_t zero[74];
};
static_assert(sizeof(ReliefConfigBody) == 320, "relief query is 320 bytes");
struct ReliefConfigReply {
  int32_t threshold;       // silver below which relief is given
  int32_t amount;          // silver given per claim
  int32_t claimsPerDay;
  int32_t claimsLeft;
  int32_t zero[27];
};
static_assert(sizeof(ReliefConfigReply) == 124, "relief config is 124 bytes");

// 214000 (104 bytes) and 214001 (136 bytes) relief claims.
struct ReliefClaimBody {
  SeatPrefix prefix;
  char nickname[36];       // bytes 16..51
  int32_t value;           // 13
  int32_t kind;            // 14: 0 or 1
  int32_t zero[11];
};
static_assert(sizeof(ReliefClaimBody) == 104, "relief claim is 104 bytes");
static_assert(offsetof(ReliefClaimBody, kind) == 56, "kind is word 14");

// Header of request 229510 and notification 229500 (20 bytes), then data.
struct TableActionHeader {
  int32_t roomId;          // 0
  int32_t userId;          // 1
  int32_t messageId;       // 2: a GameMessageId
  int32_t zero;            // 3
  int32_t length;          // 4: bytes of data that follow
};
static_assert(sizeof(TableActionHeader) == 20, "table action header");

// Throw request 221080: the rules' throw message (80 words: user id, room
// id, table id, seat, ..., the play from word 12), of which the first
// 16 + length words are sent. The play notification 221170 is the same
// message with words 5..8 filled in by the server.
using ThrowBody = ThrowMessage;
constexpr size_t kThrowBodyFixed = 64;

// Pass request 223000 (56 bytes): the seat comes before the table id.
struct PassBody {
  int32_t userId;
  int32_t roomId;
  int32_t seat;
  int32_t tableId;
  int32_t trickSeat;
  int32_t zero[9];
};
static_assert(sizeof(PassBody) == 56, "pass body is 56 bytes");

// Pass notification 223100: the rules' pass message (PassMessage: word 2
// the seat that passed, 4 the next seat, 5 trick over, 6 the trick's
// winner, 7 its points, 8 the seconds of the next turn).


// 211000 the game is over because a player left: word 1 the seat that
// left, word 2 non-zero for a forced exit, words 5 and 6 the score and
// silver change of that player.
struct GameAbandonedNotice {
  int32_t userId;          // 0
  int32_t seat;            // 1
  int32_t forced;          // 2
  int32_t tableId;         // 3
  int32_t zero4;           // 4
  int32_t scoreChange;     // 5
  int32_t silverChange;    // 6
  int32_t zero7;           // 7
};
static_assert(sizeof(GameAbandonedNotice) == 32, "game abandoned is 8 words");

// 211010 player left (payload words 0, 1, 7, 8 are read).
struct PlayerLeftNotice {
  int32_t userId;          // 0
  int32_t seat;            // 1
  int32_t zero2[5];        // 2..6
  int32_t hallTable;       // 7: player word 35
  int32_t agreed;          // 8
  int32_t zero9[7];
};
static_assert(sizeof(PlayerLeftNotice) == 64, "player left is 16 words");

// 211028 table players: a 64-byte header, then n ServerUserRecords, then
// the tail (the hand header of a running hand, or nothing).
struct TablePlayersHeader {
  int32_t zero0;
  int32_t tableId;         // 1
  int32_t count;           // 2
  int32_t userIds[8];      // 3..10
  int32_t zero11[5];
};
static_assert(sizeof(TablePlayersHeader) == 64, "table players header");

// 211600 seat silver: word 1 the seat, word 2 why it changed (0: the
// notice carries nothing), word 3 by how much, word 4 the silver now, word
// 5 the base silver (0: unchanged).
enum SeatSilverKind : int32_t {
  kSilverTakenOut = 1,
  kSilverSaved = 2,
  kSilverRelief = 3,
  kSilverReward = 4,
};
struct SeatSilverNotice {
  int32_t userId;
  int32_t seat;
  int32_t kind;
  int32_t amount;
  int32_t silver;
  int32_t baseSilver;
  int32_t zero[2];
};
static_assert(sizeof(SeatSilverNotice) == 32, "seat silver is 8 words");

// 211400 system notice: eight words, then the advert address (at most 255
// bytes and its terminator).
struct AdvertNotice {
  int32_t zero[8];
  char address[256];
};
static_assert(sizeof(AdvertNotice) == 288, "advert notice");
static_assert(offsetof(AdvertNotice, address) == 32, "advert address at byte 32");

// 211240 player off line: word 0 the user id.
struct PlayerOfflineNotice {
  int32_t userId;
  int32_t seat;
  int32_t zero[2];
};
static_assert(sizeof(PlayerOfflineNotice) == 16, "off-line notice");

// 19840341: four seats of 20 card ids each shown at the start of play.
struct BombsShownNotice {
  int32_t cards[4][20];
};
static_assert(sizeof(BombsShownNotice) == 320, "bombs shown is 320 bytes");

// 229580 and game message 19840337: word 1 the seat, word 2 the count,
// then the card ids.
struct SeatCardsNotice {
  int32_t userId;
  int32_t seat;
  int32_t count;
  int32_t cards[64];
};
static_assert(sizeof(SeatCardsNotice) == 268, "seat cards notice");


// 214001 relief claim with the machine id (136 bytes).
struct ReliefClaimExBody {
  SeatPrefix prefix;
  char nickname[36];       // bytes 16..51
  int32_t value;           // 13
  int32_t kind;            // 14: 0 or 1
  int32_t zero15[3];       // 15..17
  char machineId[kMachineIdSize];  // bytes 72..103
  int32_t zero26[8];       // 26..33
};
static_assert(sizeof(ReliefClaimExBody) == 136, "relief claim is 136 bytes");
static_assert(offsetof(ReliefClaimExBody, machineId) == 72, "machine id");

// 201221 room notice (32 bytes).
struct RoomNoticeBody {
  int32_t userId;
  int32_t replayWord1;
  int32_t roomId;
  int32_t roomWord76;
  int32_t zero[4];
};
static_assert(sizeof(RoomNoticeBody) == 32, "room notice is 32 bytes");

// 201230 room value (32 bytes).
struct RoomValueBody {
  int32_t roomId;
  int32_t userId;
  int32_t value;
  int32_t zero[5];
};
static_assert(sizeof(RoomValueBody) == 32, "room value is 32 bytes");

// 201231 sign up for a match and 201232 withdraw from it (56 bytes).
struct MatchSignUpBody {
  int32_t userId;
  int32_t gameId;
  int32_t roomId;
  int32_t zero[11];
};
static_assert(sizeof(MatchSignUpBody) == 56, "sign-up body is 56 bytes");

// 214102 and 214104 identity (428 bytes).
struct IdentityBody {
  SeatPrefix prefix;
  int32_t zero4[3];        // 4..6
  char nickname[32];       // bytes 28..59
  char machineId[kMachineIdSize];  // bytes 60..91
  int32_t zero23[84];      // 23..106
};
static_assert(sizeof(IdentityBody) == 428, "identity body is 428 bytes");
static_assert(offsetof(IdentityBody, machineId) == 60, "machine id");

// 214110 identity with a value (380 bytes).
struct IdentityValueBody {
  SeatPrefix prefix;
  char nickname[36];       // bytes 16..51
  int32_t value;           // 13
  int32_t zero14[81];      // 14..94
};
static_assert(sizeof(IdentityValueBody) == 380, "identity value is 380 bytes");
static_assert(offsetof(IdentityValueBody, value) == 52, "value is word 13");

// 201162: a notification whose handling failed (128 bytes).
struct NotifyFailureRecord {
  int32_t userId;          // 0
  int32_t roomId;          // 1
  int32_t tableId;         // 2
  int32_t tableId2;        // 3
  int32_t ownTable;        // 4
  int32_t notifyId;        // 5
  int32_t innerId;         // 6: data word 2 of a 229500, else 0
  int32_t length;          // 7
  int32_t tick;            // 8
  int32_t lastHandled[4];  // 9..12: id, inner id, length, tick
  int32_t zero13[19];      // 13..31
};
static_assert(sizeof(NotifyFailureRecord) == 128, "failure record");

// --- The game's own records: the table's game record and the sign-in ---

// 19840343: the table's game record (260 bytes), kept by the table view.
// Word 0 is the sign-in key (a day is claimable only while it equals the
// room record's word 69); then the share page's address and a picture's
// address, each a zero-terminated text within its 128 bytes.
struct GameRecord {
  int32_t signInKey;       // 0
  char sharePage[128];     // bytes 4..131
  char sharePicture[128];  // bytes 132..259
};
static_assert(sizeof(GameRecord) == 260, "game record is 260 bytes");
static_assert(offsetof(GameRecord, sharePicture) == 132, "picture address");

// Days of one sign-in campaign.
constexpr int32_t kSignInDays = 5;

// 19840344 (a claim was granted) and 19840345 (the state): the sign-in
// campaign (52 bytes). 19840344 is also the claim request, inside 229510,
// with a 4-byte body (the own seat, which the server does not trust).
struct SignInStatus {
  int32_t campaignOn;    // 0: no campaign, everything of the sign-in hidden
  int32_t firstDay;      // 1: yyyymmdd
  int32_t lastDay;       // 2: yyyymmdd
  int32_t dayMarkA;      // 3: the last claimed day
  int32_t dayMarkB;      // 4: today; differing from dayMarkA: today is open
  int32_t daysClaimed;   // 5: 0..5
  int32_t headNumber;    // 6: shown at the board's head
  int32_t reward[kSignInDays];  // 7..11
  int32_t reserved;      // 12
};
static_assert(sizeof(SignInStatus) == 52, "sign-in status is 52 bytes");
static_assert(offsetof(SignInStatus, reward) == 28, "rewards from word 7");

// --- The game view's requests: a quick phrase and the sign-in claim ---

// 19840342 inside 229510 and as the server's relay: the seat and the index
// of the phrase in the dialect phrase table (0..7).
struct PhraseBody {
  int32_t seat;
  int32_t index;
};
static_assert(sizeof(PhraseBody) == 8, "phrase body is 8 bytes");

// 19840344 inside 229510: the sign-in claim of the own seat.
struct SignInBody {
  int32_t seat;
};
static_assert(sizeof(SignInBody) == 4, "sign-in body is 4 bytes");
