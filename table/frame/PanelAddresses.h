// Which addresses the side panel opens or loads. A chat link that is a
// local path ("X:\...") opens when it names an existing folder (the
// screenshot line's "temp\" link) and is dropped otherwise (a file, a
// missing folder); every other link goes to the application's URL opener,
// which opens only http and https addresses. The advert view loads only
// "http://" and "https://" addresses.
//
// Portable.
#pragma once

#include <functional>

// kOpenWeb: to the application's URL opener.
enum class ChatUrlAction { kOpenWeb, kOpenFolder, kDrop };

// `isFolder` answers whether a local path is an existing folder (the
// desktop's question; asked only for a local path such as "C:\x\").
ChatUrlAction ClassifyChatUrl(const char* address,
                              const std::function<bool(const char*)>& isFolder);

// The advert bar loads an http/https address shorter than 256 bytes.
constexpr size_t kAdvertAddressLimit = 256;
bool IsAdvertAddressLoadable(const char* address);
