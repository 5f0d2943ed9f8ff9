/*
 * Reads the page and picture addresses out of a fixed-layout game record and builds the two
 * addresses a share needs: the share page with its query, and the upload's path and query. Nothing
 * is sent or opened here; the functions only produce strings for their callers.
 */
#include "table/dialogs/share/ShareAddress.h"

#include <cstdio>
#include <cstring>

#include "net/QefLog.h"
#include "table/dialogs/web/UrlQuery.h"

namespace {

std::string Field(const char* bytes, size_t length) {
  // The search stops at the field's end, so a text that fills its field without a NUL is taken
  // whole and the next field is not read.
  const void* nul = std::memchr(bytes, 0, length);
  return std::string(bytes, nul ? static_cast<const char*>(nul) - bytes : length);
}

const char kDesc[] = "本地最新最好玩最精彩的游戏在这里，大家还等什么？快来一起玩吧！";
const char kSummary[] =
    "Zankor是盛行于Quenmoor的一种扑克游戏，共使用3副扑克牌加2张王，四人对战，面对面的两家互为朋友...";
const char kTitle[] = "我在QuenmoorPendrel玩Zankor，快来跟我一起玩吧！";

}  // namespace

bool ReadShareRecord(const void* record, size_t length, ShareRecordTexts* texts) {
  *texts = ShareRecordTexts();
  if (record == nullptr || length < kShareRecordSize) {
    QefLogWrite("share: a game record of %u bytes is too short", static_cast<unsigned>(length));
    return false;
  }
  const char* bytes = static_cast<const char*>(record);
  // The fields lie end to end: 4 + 128 = 132 and 132 + 128 = 260, so the length check above covers
  // both reads.
  texts->pageUrl = Field(bytes + 4, 128);
  texts->pictureUrl = Field(bytes + 132, 128);
  return true;
}

std::string ShareToSocialAddress(const std::string& endpoint, const ShareRecordTexts& texts,
                                 const std::string& shareLink) {
  const std::string link = TrimLineEnds(shareLink);
  const std::string pics = link.empty() ? texts.pictureUrl : link + "|" + texts.pictureUrl;
  const std::string page = PercentEncodeQueryValue(texts.pageUrl);
  // endpoint goes in as it is and must not end in a slash, because the path brings its own.
  return endpoint + "/cgi-bin/qzshare/cgi_qzshare_onekey?url=" + page +
         "&showcount=1&desc=" + PercentEncodeQueryValue(kDesc) +
         "&summary=" + PercentEncodeQueryValue(kSummary) +
         "&title=" + PercentEncodeQueryValue(kTitle) + "&site=" + page +
         "&pics=" + PercentEncodeQueryValue(pics);
}

std::string ShareUploadPath(int gameId, int type) {
  char path[64];
  // The fixed text has 25 characters and an int takes at most 11, so the longest result, 47
  // characters and the NUL, fits.
  std::snprintf(path, sizeof(path), "/img/upload?gameid=%d&type=%d", gameId, type);
  return path;
}
