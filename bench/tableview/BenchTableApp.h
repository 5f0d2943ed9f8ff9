// The application, the frame host and the desktop of the table
// benchmarks: a client with a table state of its own at a four-seat table,
// a host that enters nothing and answers the own seat (2 unless given), and
// a desktop whose work area and window are the view's size.
#pragma once

#include <cstdint>

#include "app/CGameClient.h"
#include "client/CTableState.h"
#include "table/frame/FrameDesktop.h"
#include "table/frame/GameFrameHost.h"

constexpr int32_t kBenchOwnSeat = 2;

class BenchClient : public CGameClient {
 public:
  explicit BenchClient(IClientPlatform& platform) : CGameClient(platform) {}
  CTableState* GetTableState() override { return &table; }
  int GetSeatCount() const override { return 4; }
  CTableState table;
};

class BenchHost : public GameFrameHost {
 public:
  explicit BenchHost(int32_t ownSeat = kBenchOwnSeat) : ownSeat_(ownSeat) {}
  void EnterGame() override {}
  int32_t OwnSeat() const override { return ownSeat_; }

 private:
  int32_t ownSeat_;
};

class BenchDesktop : public NullFrameDesktop {
 public:
  BenchDesktop(int32_t width, int32_t height) : width_(width), height_(height) {}
  EngineRect GetWorkArea() const override { return MakeRect(0, 0, width_, height_); }
  EngineRect GetWindowRect() const override { return MakeRect(0, 0, width_, height_); }

 private:
  int32_t width_;
  int32_t height_;
};
