// The window and thread messages of the client's own windows and threads,
// and the resource ids of the program file.
//
// Portable (plain numbers); ClientResources.h repeats the resource ids for
// the resource compiler.
#pragma once

#include <cstdint>

constexpr uint32_t kClientWmUser = 0x0400;

// To the communication thread (posted to its thread id).
constexpr uint32_t kWmCommSetTarget = kClientWmUser + 33101;
constexpr uint32_t kWmCommQuit = kClientWmUser + 33102;
constexpr uint32_t kWmCommWaitText = kClientWmUser + 33104;
// To the main window.
constexpr uint32_t kWmTableReady = kClientWmUser + 33201;
constexpr uint32_t kWmSystemChatText = kClientWmUser + 33205;
constexpr uint32_t kWmNoticeDownloaded = kClientWmUser + 33303;
constexpr uint32_t kWmUrlOpened = kClientWmUser + 33304;
// The wait dialog to itself: wParam a heap copy of the skin ini path.
constexpr uint32_t kWmWaitDlgSkinPath = kClientWmUser + 33204;
