// Frame lengths a front end's clock may give: garbage and steps back take no time at all.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"

namespace engine {
namespace {

TEST(FrameLengthTest, ANonsenseFrameTakesNoTimeAndTheStepsGoOnAfterIt) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    double bad;
  };
  for (const Case& c :
       {Case{"not a number", nan}, Case{"negative", -5.0}, Case{"negative tiny", -1e-9},
        Case{"infinite", inf}, Case{"minus infinite", -inf}}) {
    SCOPED_TRACE(c.what);
    LogRecorder log;
    Engine engine;
    engine.SetFixedDeltaTime(0.02f);
    engine.Start();
    engine.RunFrame(0.1);  // 5 steps
    const long long before = engine.fixed_steps();
    engine.RunFrame(c.bad);
    engine.RunFrame(c.bad);
    EXPECT_EQ(engine.fixed_steps(), before) << "the bad frames made no step";
    EXPECT_DOUBLE_EQ(Time::time(), 0.1f);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 0.1f);
    for (int i = 0; i < 5; ++i) engine.RunFrame(0.02);
    EXPECT_EQ(engine.fixed_steps(), before + 5) << "and the steps go on after them";
    EXPECT_TRUE(std::isfinite(Time::time()));
    EXPECT_EQ(log.Mentions("is not a time"), 1) << "said once";
  }
}

TEST(FrameLengthTest, AStepOfNoLengthIsRefusedInsteadOfLoopingForever) {
  LogRecorder log;
  Engine engine;
  engine.SetFixedDeltaTime(0.02f);
  for (float bad : {0.0f, -0.02f, std::numeric_limits<float>::quiet_NaN()})
    engine.SetFixedDeltaTime(bad);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
  EXPECT_EQ(log.Mentions("refused"), 3);
  engine.Start();
  engine.RunFrame(0.1);
  EXPECT_EQ(engine.fixed_steps(), 5);
}

}  // namespace
}  // namespace engine
