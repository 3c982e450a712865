// Each game's values live in its own context: engines on one thread keep theirs apart, and what
// was running before comes back when a game ends.
#include "engine/context.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/pointer_events.h"
#include "engine/random.h"
#include "engine/time.h"

namespace engine {
namespace {

TEST(ContextTest, EachEngineKeepsItsOwnValuesAndTheThreadGetsBackWhatRanBefore) {
  Context* before = &Context::Current();
  {
    Engine a;
    EXPECT_EQ(&Context::Current(), &a.context()) << "a new engine runs from its creation";
    a.SetFixedDeltaTime(0.02f);
    Random::InitState(5);
    const float first_of_a = Random::Value();
    {
      Engine b;
      b.SetFixedDeltaTime(0.05f);
      b.RunFrame(0.05);
      EXPECT_EQ(Time::frameCount(), 1);
      {
        Context::Scope in(a.context());
        EXPECT_EQ(Time::frameCount(), 0) << "b's frame is not a's";
        EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
      }
      EXPECT_EQ(&Context::Current(), &b.context()) << "the scope puts back what ran";
      Random::InitState(5);
      EXPECT_EQ(Random::Value(), first_of_a) << "the same seed, the same draws, in any game";
    }
    EXPECT_EQ(&Context::Current(), &a.context()) << "b's end gives the thread back to a";
  }
  EXPECT_EQ(&Context::Current(), before);
}

// A control of one game that goes while another game runs leaves its own game's list, and
// only that list: neither keeps a pointer to it.
TEST(ContextTest, AControlLeavesTheListOfTheGameItWasShownIn) {
  Engine a;
  GameObject* button = a.scene().root().CreateChild("Button");
  UiRect* rect = button->AddComponent<UiRect>();
  rect->rect = {0, 0, 100, 100};
  a.Start();
  ASSERT_EQ(UiRect::TopmostAt({50, 50}), rect);
  {
    Engine b;
    b.scene().root().CreateChild("Other")->AddComponent<UiRect>()->rect = {0, 0, 10, 10};
    b.Start();
    a.scene().root().RemoveChild(button);  // destroyed while b is the running game
    EXPECT_NE(UiRect::TopmostAt({5, 5}), nullptr) << "b's own control is still there";
    Context::Scope in(a.context());
    EXPECT_EQ(UiRect::TopmostAt({50, 50}), nullptr);
  }
}

}  // namespace
}  // namespace engine
