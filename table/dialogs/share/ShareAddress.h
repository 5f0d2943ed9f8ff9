// The share page's address: the social network's one-key share endpoint
// with the game's page, texts and pictures. The game record of message
// 19840343 (260 bytes) carries the page address in bytes 4 to 131 and a
// picture address in bytes 132 to 259, each ending at its NUL or its
// field. The picture value is the uploaded picture's address (the service's
// answer, trimmed), "|" and the record's picture, or the record's picture
// alone when nothing was uploaded. Every value is percent-encoded where
// it would change the query ("&", "#", "%", "+", '"', space, control
// bytes).
//
// Portable.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t kShareRecordSize = 260;

struct ShareRecordTexts {
  std::string pageUrl;
  std::string pictureUrl;
};

// The two texts; false (both empty, logged) for a record under 260 bytes.
bool ReadShareRecord(const void* record, size_t length, ShareRecordTexts* texts);

// endpoint: the share host's address without the path ("http://host[:port]").
std::string ShareToSocialAddress(const std::string& endpoint, const ShareRecordTexts& texts,
                                 const std::string& shareLink);

// The path and query of the upload: "/img/upload?gameid=%d&type=%d".
std::string ShareUploadPath(int gameId, int type);
