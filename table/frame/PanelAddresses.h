// Which addresses the side panel opens or loads. Only "http://" and
// "https://" addresses go to the browser or the advert view; a chat link to
// a local folder (the screenshot line's "temp\" link) opens that folder;
// every other address ("javascript:", "file:", "ftp:", a file, a missing
// folder) is logged and dropped.
//
// Portable.
#pragma once

#include <functional>

enum class ChatUrlAction { kOpenWeb, kOpenFolder, kDrop };

// `isFolder` answers whether a local path is an existing folder (the
// desktop's question; asked only for a drive path such as "C:\x\").
ChatUrlAction ClassifyChatUrl(const char* address,
                              const std::function<bool(const char*)>& isFolder);

// The advert bar loads an http/https address shorter than 256 bytes.
constexpr size_t kAdvertAddressLimit = 256;
bool IsAdvertAddressLoadable(const char* address);
