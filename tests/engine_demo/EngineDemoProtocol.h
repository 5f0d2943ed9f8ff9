// What the engine demonstration and its window test agree on: the window's
// title and size, the private messages, and where the scene puts its parts.
#pragma once

#include <cstdint>

constexpr const char kDemoWindowTitle[] = "Lumenvar engine demo";
constexpr int32_t kDemoClientWidth = 800;
constexpr int32_t kDemoClientHeight = 600;
// WM_APP + 1: write shot-<wParam>.png; WM_APP + 2: answer the click count.
constexpr uint32_t kDemoShotMessage = 0x8000 + 1;
constexpr uint32_t kDemoClicksMessage = 0x8000 + 2;

constexpr int32_t kDemoCardX = 150;
constexpr int32_t kDemoCardY = 150;
constexpr int32_t kDemoCanvasX = 560;
constexpr int32_t kDemoCanvasY = 150;
constexpr int32_t kDemoCanvasWidth = 360;
constexpr int32_t kDemoCanvasHeight = 84;
constexpr int32_t kDemoButtonX = 400;
constexpr int32_t kDemoButtonY = 520;
constexpr int32_t kDemoButtonWidth = 220;
constexpr int32_t kDemoButtonHeight = 50;
// Canvas colours (0x00BBGGRR) of the button at rest and under the pointer.
constexpr uint32_t kDemoButtonNormal = 0xA05020;
constexpr uint32_t kDemoButtonLit = 0x2080F0;
