// A module for tests and benchmarks that stand in for another module: given
// an id and a name, it initialises, shuts down and ticks doing nothing but
// draining its ring, and answers every message as handled. Subclasses
// override what they watch.
#pragma once

#include "engine/core/util/Module.h"

class StubModule : public Module {
 public:
  StubModule(int32_t id, const char* name) : id_(id), name_(name) {}
  int32_t Init() override { return 1; }
  int32_t Shutdown() override { return 1; }
  int32_t OnTick() override {
    ProcessQueue();
    return 1;
  }
  int32_t GetID() const override { return id_; }
  const char* GetName() const override { return name_; }
  int32_t OnMessage(uint32_t, MessageWord, MessageWord) override { return kMessageHandled; }

 private:
  int32_t id_;
  const char* name_;
};
