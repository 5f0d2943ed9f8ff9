// The application and the frame host of the table benchmarks: a client
// with a table state of its own at a four-seat table, and a host that
// enters nothing and answers the own seat (2).
#pragma once

#include <cstdint>

#include "client/CGameClient.h"
#include "client/CTableState.h"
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
  void EnterGame() override {}
  int32_t OwnSeat() const override { return kBenchOwnSeat; }
};
