// A resource module loaded into a core, in a fresh folder that is also the
// program's directory (so the day log lands there).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/util/FileUtil.h"
#include "engine/core/util/GameCore.h"
#include "engine/core/util/GameLog.h"
#include "engine/core/util/NameKey.h"
#include "engine/core/resource/ResourceModule.h"
#include "tests/engine_core/TempDir.h"

// Gives each test a folder of its own and a ResourceModule loaded into a new core. Tests write
// files with WriteFile, register them through res and compare the content with DataOf. folder_ is
// declared first and so destroyed last, after the core.
class ResourceTest : public ::testing::Test {
 protected:
  TestFolderGuard folder_;

  void SetUp() override {
    dir = folder_.Hold(MakeTestDir("resource"));
    SetAppDir(dir.c_str());
    auto* m = new ResourceModule;
    ASSERT_EQ(LUMENVAR_RETURN_OK, core.LoadModule(m, 1, 1));
    res = m;
  }

  std::string Path(const std::string& name) const { return dir + name; }
  std::string WriteFile(const std::string& name, const std::string& bytes) const {
    const std::string p = Path(name);
    EXPECT_EQ(1, WriteWholeFile(p.c_str(), bytes.data(), uint32_t(bytes.size())));
    return p;
  }
  std::string DataOf(const char* resourceName) {
    ResourceEntry* e = res->GetEntry(MakeNameKey(resourceName));
    // The marker keeps a resource that can't be read apart from an empty one, which gives "".
    return e ? std::string(reinterpret_cast<char*>(e->data), e->size) : std::string("<none>");
  }
  std::string DayLog() const { return ReadText(dir + GameLogFileName()); }

  std::string dir;
  GameCore core;
  ResourceModule* res = nullptr;
};
