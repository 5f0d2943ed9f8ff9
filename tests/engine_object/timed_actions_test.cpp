// Timed actions started through the facade and run by the object module on
// a manual clock: the values each step sets and when, refused starts, end
// events, chains of groups and stops by id and by target.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/scene/EngineEvent.h"
#include "engine/core/object/GameObject.h"
#include "tests/engine_core/SceneFixture.h"

namespace {

// A facade object that records the events it is handed and that its
// actions end with.
class Actor : public GameObject {
 public:
  int32_t HandleEvent(EventRecord* e) override {
    handled.push_back({e->code, e->param});
    return GameObject::HandleEvent(e);
  }
  int32_t OnActionEnded(EventRecord* e) override {
    ended.push_back(e->code);
    return 1;
  }
  std::vector<std::pair<uint32_t, intptr_t>> handled;
  std::vector<uint32_t> ended;
};

class TimedActionTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    actor = static_cast<Actor*>(Shown(500, 350, 40, 40, new Actor()));
    TickAt(1);
    now = 1;
  }
  EventRecord End(uint32_t code) { return MakeEventRecord(actor->GetId(), code); }
  // Ticks every `every` ms for `ms` ms, collecting a reading after each tick
  // that changed it.
  template <typename Read>
  std::vector<double> Run(uint32_t ms, uint32_t every, Read read) {
    std::vector<double> seen;
    double last = read();
    for (uint32_t t = 0; t < ms; t += every) {
      now += every;
      TickAt(now);
      const double v = read();
      if (v != last) seen.push_back(v);
      last = v;
    }
    return seen;
  }
  static void ExpectNear(const std::vector<double>& want, const std::vector<double>& got) {
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(want[i], got[i], 1e-9) << "reading " << i;
  }

  Actor* actor = nullptr;
  uint64_t now = 0;
};

TEST_F(TimedActionTest, FadeRunsAtTheIntervalFloorAndSetsTheTargetExactly) {
  actor->SetAlpha(0.0);
  const EventRecord end = End(80000001);
  ASSERT_NE(0u, actor->StartFadeTo(actor, 0.1, 1.0, 10, &end));
  // Ticking every 15 ms: a 10 ms interval is raised to 30, so a step every
  // second tick.
  std::vector<uint64_t> stepTimes;
  double last = actor->GetAlpha();
  for (int i = 0; i < 40 && actor->ended.empty(); ++i) {
    now += 15;
    TickAt(now);
    if (actor->GetAlpha() != last) stepTimes.push_back(now);
    last = actor->GetAlpha();
  }
  ASSERT_GE(stepTimes.size(), 10u);
  for (size_t i = 1; i < stepTimes.size(); ++i) EXPECT_GE(stepTimes[i] - stepTimes[i - 1], 30u);
  EXPECT_EQ(1.0, actor->GetAlpha());
  EXPECT_EQ(std::vector<uint32_t>{80000001}, actor->ended);
  ASSERT_EQ(1u, actor->handled.size());
  EXPECT_EQ(80000001u, actor->handled[0].first);
}

TEST_F(TimedActionTest, FadeSequenceAndRefusals) {
  actor->SetAlpha(0.0);
  ASSERT_NE(0u, actor->StartFadeTo(actor, 0.1, 1.0, 30, nullptr));
  const auto alphas = Run(500, 30, [&] { return actor->GetAlpha(); });
  // 0.1, 0.2, ... by whole steps (ten sums of 0.1 fall just short of 1.0,
  // so an eleventh step is held at 1.0); the step after that arrives.
  ASSERT_GE(alphas.size(), 10u);
  ASSERT_LE(alphas.size(), 11u);
  for (size_t i = 0; i < 9; ++i) EXPECT_NEAR(0.1 * double(i + 1), alphas[i], 1e-9);
  EXPECT_EQ(1.0, alphas.back());
  EXPECT_EQ(0u, objects->GetActionCount());

  struct Case {
    double alpha, step, target;
  } refused[] = {{0.0, -0.1, 1.0}, {1.0, 0.1, 0.0}, {0.5, 0.0, 1.0}};
  for (const Case& c : refused) {
    actor->SetAlpha(c.alpha);
    EXPECT_EQ(0u, actor->StartFadeTo(actor, c.step, c.target, 30, nullptr)) << c.alpha << " " << c.step;
  }
  EXPECT_EQ(0u, actor->StartFadeTo(nullptr, 0.1, 1.0, 30, nullptr));
}

TEST_F(TimedActionTest, AlphaPulseDipsAndReturnsCountTimes) {
  actor->SetAlpha(1.0);
  ASSERT_NE(0u, actor->StartAction(actor, -0.1, 2, 30, 1.0, 0.2, nullptr));
  const auto alphas = Run(2000, 30, [&] { return actor->GetAlpha(); });
  int lows = 0;  // each dip is held at the minimum exactly once
  for (double a : alphas) lows += a == 0.2 ? 1 : 0;
  EXPECT_EQ(2, lows);
  EXPECT_EQ(1.0, actor->GetAlpha());
  EXPECT_EQ(0u, objects->GetActionCount());
}

TEST_F(TimedActionTest, MoveTakesWholePixelSpeedsAndArrivesExactly) {
  struct Case {
    double speed, acceleration;
    int32_t tx, ty;
    std::vector<double> xs;
  } cases[] = {
      {2.7, 0, 507, 350, {502, 504, 506, 507}},  // speed 2.7 is 2 a step
      {1, 1, 510, 350, {502, 505, 509, 510}},    // speeds 2, 3, 4, then the rest
      {0, 0, 500, 350, {}},                      // already there
  };
  for (const Case& c : cases) {
    actor->MoveTo(500, 350);
    ASSERT_NE(0u, actor->StartMoveTo(actor, c.tx, c.ty, c.speed, c.acceleration, 0, nullptr));
    const auto xs = Run(400, 30, [&] { return actor->GetX(); });
    ExpectNear(c.xs, xs);
    EXPECT_EQ(c.tx, actor->GetX());
    EXPECT_EQ(0u, objects->GetActionCount());
  }
  // Diagonal: 3-4-5 triangle at speed 5 arrives in one step.
  actor->MoveTo(500, 350);
  actor->StartMoveTo(actor, 530, 390, 5, 0, 0, nullptr);
  const auto ys = Run(400, 30, [&] { return actor->GetY(); });
  EXPECT_NEAR(354.0, ys.front(), 1e-9);
  EXPECT_EQ(390.0, actor->GetY());
  EXPECT_EQ(530.0, actor->GetX());
}

// Between its 30 ms marks a move is shown on the way to the next mark by
// the time gone, so a tick of 10 ms draws it at every tick; the marks and
// the arrival fall where 30 ms ticks have them. A move by someone else
// starts the marks again from the new place.
TEST_F(TimedActionTest, MoveIsShownBetweenItsMarksOnEveryTick) {
  // The module ticks on every 10 ms call, as in a host window.
  objects->SetInterval(4);
  actor->MoveTo(500, 350);
  ASSERT_NE(0u, actor->StartMoveTo(actor, 512, 350, 3, 0, 0, nullptr));
  const auto xs = Run(200, 10, [&] { return actor->GetX(); });
  ExpectNear({503, 504, 505, 506, 507, 508, 509, 510, 511, 512}, xs);
  EXPECT_EQ(0u, objects->GetActionCount());

  actor->MoveTo(500, 350);
  ASSERT_NE(0u, actor->StartMoveTo(actor, 530, 350, 6, 0, 0, nullptr));
  TickAt(now += 10);  // the first mark at once: 506
  TickAt(now += 10);  // a third of the way to 512
  EXPECT_NEAR(508.0, actor->GetX(), 1e-9);
  actor->MoveTo(400, 350);
  TickAt(now += 10);  // from 400 again: its first mark
  EXPECT_NEAR(406.0, actor->GetX(), 1e-9);
  TickAt(now += 10);
  EXPECT_NEAR(408.0, actor->GetX(), 1e-9);
  objects->StopTargetActions(actor->GetId());
  TickAt(now += 10);
}

TEST_F(TimedActionTest, MoveWithoutSpeedNeverArrivesUnlessWithinAPixel) {
  actor->MoveTo(500, 350);
  actor->StartMoveTo(actor, 600, 400, 0, 0, 0, nullptr);
  Run(300, 30, [&] { return actor->GetX(); });
  EXPECT_EQ(500.0, actor->GetX());
  EXPECT_EQ(1u, objects->GetActionCount());
  objects->StopTargetActions(actor->GetId());
  TickAt(now += 30);
  actor->MoveTo(600.4, 400.5);
  actor->StartMoveTo(actor, 600, 400, 0, 0, 0, nullptr);
  TickAt(now += 30);
  EXPECT_EQ(600.0, actor->GetX());
  EXPECT_EQ(400.0, actor->GetY());
  EXPECT_EQ(0u, objects->GetActionCount());
}

TEST_F(TimedActionTest, RotateStopsAtTheTargetAngle) {
  ASSERT_NE(0u, actor->StartRotateTo(actor, 10, 45, 30, nullptr));
  const auto angles = Run(500, 30, [&] { return actor->GetAngle(); });
  ExpectNear({10, 20, 30, 45}, angles);  // 40 is within a step: set to 45
  EXPECT_EQ(0u, objects->GetActionCount());
}

TEST_F(TimedActionTest, DelayAndTimeoutEndOnTheirTicks) {
  const EventRecord d = End(80000002);
  actor->StartDelay(10, &d);
  TickAt(now += 11);  // added, first step at elapsed 0
  EXPECT_TRUE(actor->ended.empty());
  TickAt(now += 11);  // 11 ms later: past the 10 ms delay
  EXPECT_EQ(std::vector<uint32_t>{80000002}, actor->ended);

  actor->ended.clear();
  const EventRecord t = End(80000003);
  actor->StartTimeout(0, &t);
  TickAt(now);  // same clock reading as the start: the module does not tick
  EXPECT_TRUE(actor->ended.empty());
  TickAt(now += 11);
  EXPECT_EQ(std::vector<uint32_t>{80000003}, actor->ended);
}

TEST_F(TimedActionTest, RepeatEventCatchesUpAfterAStall) {
  const EventRecord e = MakeEventRecord(actor->GetId(), 80000004, 7);
  ASSERT_NE(0u, actor->StartRepeatEvent(100, 3, &e));
  TickAt(now += 11);  // start: nothing yet
  TickAt(now += 100);
  EXPECT_EQ(1u, actor->handled.size());
  TickAt(now += 250);  // a stall: two outstanding deliveries in one step
  ASSERT_EQ(3u, actor->handled.size());
  EXPECT_EQ(80000004u, actor->handled[2].first);
  EXPECT_EQ(7, actor->handled[2].second);
  EXPECT_EQ(0u, objects->GetActionCount());

  EXPECT_EQ(0u, actor->StartRepeatEvent(0, 3, &e));
  EXPECT_EQ(0u, actor->StartRepeatEvent(100, 3, nullptr));
  const EventRecord nobody = MakeEventRecord(9999, 80000004);
  EXPECT_EQ(0u, actor->StartRepeatEvent(100, 3, &nobody));
}

TEST_F(TimedActionTest, ResizeSnapsToTheStartSizeThenSteps) {
  actor->StartResize(actor, 10, 10, 30, 16, 8, 4, nullptr);
  const auto widths = Run(400, 30, [&] { return actor->GetWidth(); });
  ExpectNear({10, 18, 26, 30}, widths);
  EXPECT_EQ(16.0, actor->GetHeight());
  EXPECT_EQ(0u, objects->GetActionCount());
}

TEST_F(TimedActionTest, SetActiveAndDestroy) {
  actor->StartSetActive(actor, false, nullptr);
  EXPECT_TRUE(actor->IsActive());
  TickAt(now += 11);
  EXPECT_FALSE(actor->IsActive());

  SceneObject* doomed = Shown(100, 100, 10, 10);
  const uint32_t id = doomed->GetId();
  actor->DestroyObject(doomed, true);
  EXPECT_EQ(doomed, objects->FindById(id));  // deferred: still registered, inactive
  EXPECT_FALSE(doomed->IsActive());
  TickAt(now += 11);
  EXPECT_EQ(nullptr, objects->FindById(id));

  SceneObject* gone = Shown(100, 100, 10, 10);
  const uint32_t goneId = gone->GetId();
  actor->DestroyObject(gone, false);
  EXPECT_EQ(nullptr, objects->FindById(goneId));
}

TEST_F(TimedActionTest, DeferredDestroyOfAnObjectRemovedMeanwhileIsHarmless) {
  SceneObject* doomed = Shown(100, 100, 10, 10);
  const uint32_t id = doomed->GetId();
  actor->DestroyObject(doomed, true);
  actor->DestroyObject(doomed, false);  // gone before the action ever runs
  EXPECT_EQ(nullptr, objects->FindById(id));
  TickAt(now += 11);
  TickAt(now += 40);
  EXPECT_EQ(0u, objects->GetActionCount());
}

TEST_F(TimedActionTest, RemovingTheTargetStopsTheMoveWithoutDeliveringItsEnd) {
  Actor* mover = static_cast<Actor*>(Shown(100, 100, 10, 10, new Actor()));
  const EventRecord end = End(80000005);
  mover->StartMoveTo(mover, 900, 100, 1, 0, 0, &end);
  TickAt(now += 11);
  actor->DestroyObject(mover, false);
  TickAt(now += 30);
  EXPECT_TRUE(actor->handled.empty());
  EXPECT_EQ(std::vector<uint32_t>{80000005}, actor->ended);
  EXPECT_EQ(0u, objects->GetActionCount());
}

TEST_F(TimedActionTest, StopByIdAndChainsOfGroups) {
  const uint64_t id = actor->StartRotateTo(actor, 1, 1000, 30, nullptr);
  TickAt(now += 11);
  actor->StopAction(id);
  TickAt(now += 30);
  EXPECT_EQ(0u, objects->GetActionCount());

  actor->MoveTo(500, 350);
  actor->BeginGroup();
  actor->StartMoveTo(actor, 510, 350, 5, 0, 0, nullptr);
  actor->NextGroup();
  actor->StartMoveTo(actor, 510, 360, 5, 0, 0, nullptr);
  actor->EndGroup();
  std::vector<std::pair<double, double>> path;
  for (int i = 0; i < 10; ++i) {
    TickAt(now += 30);
    path.push_back({actor->GetX(), actor->GetY()});
  }
  // The second move waits for the first one to end (and then steps in the
  // same pass, lying later in the list).
  EXPECT_EQ((std::pair<double, double>(505, 350)), path[0]);
  for (const auto& p : path) {
    if (p.second != 350) {
      EXPECT_EQ(510, p.first);
    }
  }
  EXPECT_EQ((std::pair<double, double>(510, 360)), path.back());
  EXPECT_EQ(0u, objects->GetActionCount());
}

TEST_F(TimedActionTest, PlaySoundNameLimitAndMissingMusicModule) {
  EXPECT_EQ(0u, actor->StartPlaySound(std::string(32, 'a').c_str(), 1, nullptr));
  EXPECT_NE(0u, actor->StartPlaySound(std::string(31, 'a').c_str(), 1, nullptr));
  EXPECT_EQ(0u, actor->PlaySound("x", 1, nullptr));  // no music module: nothing, 0
  TickAt(now += 11);
  EXPECT_EQ(0u, objects->GetActionCount());
}

int g_calls = 0;
char g_seen[64];
void Remember(void* data) {
  ++g_calls;
  std::memcpy(g_seen, data, sizeof g_seen);
}

TEST_F(TimedActionTest, CallbackGetsItsCopiedDataAndLargeBlocksAreRefused) {
  g_calls = 0;
  char data[60];
  for (int i = 0; i < 60; ++i) data[i] = static_cast<char>(i + 1);
  ASSERT_NE(0u, actor->StartCallback(Remember, data, sizeof data));
  std::memset(data, 0, sizeof data);  // the record keeps its own copy
  char big[61] = {};
  EXPECT_EQ(0u, actor->StartCallback(Remember, big, sizeof big));
  TickAt(now += 11);
  EXPECT_EQ(1, g_calls);
  EXPECT_EQ(1, g_seen[0]);
  EXPECT_EQ(60, g_seen[59]);
}

TEST_F(TimedActionTest, FrameAnimationByTimeEndsOnTheFrameBeforeTheStart) {
  // A three-frame record of 100 ms frames behind an image object.
  ImageObject* pic = static_cast<ImageObject*>(Shown(200, 200, 4, 4, new ImageObject(4, 4)));
  ImageRecord* record = pic->GetImage()->GetRecord();
  static std::vector<uint32_t> pixels(4 * 4 * 3, 0xFF000000u);
  static uint32_t values[3] = {100, 100, 100};
  record->frameCount = 3;
  record->pixels = reinterpret_cast<uint8_t*>(pixels.data());
  record->dataSize = static_cast<uint32_t>(pixels.size() * 4);
  record->frameValues = values;
  record->flags |= LUMENVAR_IMAGE_FRAME_VALUES;
  record->serial = 5;
  ImageInfo info;
  pic->GetImage()->GetAttributes(&info);
  info.serial = 5;
  pic->GetImage()->SetAttributes(info);
  ASSERT_TRUE(pic->GetImage()->IsCurrent());

  const EventRecord end = End(80000006);
  actor->StartFrameAnimation(pic, kFrameAnimCycles, 2, 0, 30, &end);
  uint64_t endedAt = 0;
  const uint64_t started = now + 11;
  for (int i = 0; i < 80 && !endedAt; ++i) {
    TickAt(now += 11);
    if (!actor->ended.empty()) endedAt = now;
  }
  EXPECT_GE(endedAt - started, 600u);
  EXPECT_LT(endedAt - started, 640u);
  EXPECT_EQ(2, pic->GetImage()->GetFrame());
}

}  // namespace

namespace {

TEST_F(TimedActionTest, FlipNarrowsShowsTheOtherFaceAndWidensBack) {
  ImageObject* card = static_cast<ImageObject*>(Shown(300, 300, 40, 60, new ImageObject(40, 60)));
  ImageRecord* front = card->GetImage()->GetRecord();
  ImageRecord back;  // the other face: its pointer rides in the action's parameters
  ImageInfo backInfo;
  backInfo.record = &back;
  backInfo.width = 40;
  backInfo.height = 60;
  const EventRecord end = End(80000007);
  ASSERT_NE(0u, actor->StartFlip(card, 10, 180, backInfo, 30, &end));
  std::vector<double> widths;
  std::vector<ImageRecord*> faces;
  for (int i = 0; i < 40 && actor->ended.empty(); ++i) {
    TickAt(now += 30);
    widths.push_back(card->GetWidth());
    faces.push_back(card->GetImage()->GetRecord());
  }
  ASSERT_EQ(std::vector<uint32_t>{80000007}, actor->ended);
  ASSERT_EQ(19u, widths.size());  // the full-width step, then 10 .. 180 degrees
  EXPECT_EQ(40.0, widths.front());
  EXPECT_LT(widths[9], 0.01);       // edge on at 90 degrees
  EXPECT_EQ(front, faces[8]);       // 80 degrees: still the front
  EXPECT_EQ(&back, faces[9]);       // from 90 degrees on: the other face
  EXPECT_NEAR(40.0, widths.back(), 1e-4);
  EXPECT_EQ(&back, card->GetImage()->GetRecord());
  EXPECT_EQ(60.0, card->GetHeight());
}

TEST_F(TimedActionTest, StepwiseFrameAnimationAdvancesOneFramePerStep) {
  ImageObject* pic = static_cast<ImageObject*>(Shown(200, 200, 4, 4, new ImageObject(4, 4)));
  ImageRecord* record = pic->GetImage()->GetRecord();
  static std::vector<uint32_t> pixels(4 * 4 * 4, 0xFF000000u);
  record->frameCount = 4;
  record->pixels = reinterpret_cast<uint8_t*>(pixels.data());
  record->dataSize = static_cast<uint32_t>(pixels.size() * 4);
  record->serial = 9;
  ImageInfo info;
  pic->GetImage()->GetAttributes(&info);
  info.serial = 9;
  pic->GetImage()->SetAttributes(info);
  // Any mode but 0, 1 and 2 steps frame by frame at its own interval.
  actor->StartFrameAnimation(pic, 7, 3, 0, 50, nullptr);
  std::vector<int32_t> frames;
  for (int i = 0; i < 10; ++i) {
    TickAt(now += 50);
    frames.push_back(pic->GetImage()->GetFrame());
  }
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 3, 3, 3, 3, 3, 3, 3}), frames);
  EXPECT_EQ(0u, objects->GetActionCount());
}

}  // namespace
