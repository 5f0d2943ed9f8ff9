// The pack that kjrpack made during the build loads with every file of its
// folder under its resource name.
#include "tests/engine_resource/ResourceTestEnv.h"

TEST_F(ResourceTest, PackMadeByTheBuildLoads) {
  EXPECT_EQ(3, res->LoadPackFile(QEF_FIXTURE_PACK));
  EXPECT_EQ("not really a png", DataOf("Logo.imge"));
  EXPECT_EQ("RIFF-ish bytes", DataOf("Ding.sound"));
  EXPECT_EQ("hello from the build", DataOf("readme.text"));
}
