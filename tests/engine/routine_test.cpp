// Routines: run to the first wait at once, then resume after frames and timed waits.
#include "engine/routine.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/time.h"

namespace engine {
namespace {

// The numbers mark how far the body has got: 1 before the first wait, 2 after a frame, 3 after the
// timed wait. It writes through a plain pointer, so the vector must outlive the routine.
Routine Script(std::vector<int>* out) {
  out->push_back(1);
  co_await NextFrame{};
  out->push_back(2);
  co_await WaitForSeconds{0.5f};
  out->push_back(3);
}

TEST(RoutineTest, StartingRunsToTheFirstWaitAndFramesResumeIt) {
  Engine engine;
  engine.Start();
  std::vector<int> trace;
  Routines::Start(Script(&trace));
  EXPECT_EQ(trace, (std::vector<int>{1})) << "runs up to its first wait when started";
  engine.RunFrame(0.1);
  EXPECT_EQ(trace, (std::vector<int>{1, 2}));
  int frames = 0;
  // The limit of 100 frames turns a routine that is not resumed into a failed count instead of an
  // endless loop.
  while (trace.size() < 3 && frames < 100) {
    engine.RunFrame(0.1);
    ++frames;
  }
  EXPECT_EQ(frames, 5) << "0.5 s of 0.1 s frames";
  EXPECT_EQ(Routines::running(), 0) << "a finished routine is released";
}

Routine Immediate(int* out) {
  *out = 7;
  // This keyword is what makes the function a coroutine, as the body has no wait.
  co_return;
}

TEST(RoutineTest, ARoutineWithoutAWaitFinishesAtOnce) {
  Engine engine;
  int value = 0;
  Routines::Start(Immediate(&value));
  EXPECT_EQ(value, 7);
  EXPECT_EQ(Routines::running(), 0);
}

TEST(RoutineTest, ANewEngineStopsWhatAnOldRunLeftWaiting) {
  std::vector<int> trace;
  {
    // The engine goes away while the routine still waits for its next frame; the trace sits
    // outside the block because the routine keeps a pointer to it.
    Engine engine;
    Routines::Start(Script(&trace));
    EXPECT_EQ(Routines::running(), 1);
  }
  Engine fresh;
  EXPECT_EQ(Routines::running(), 0);
  // A routine still waiting would push 2 in this frame.
  fresh.RunFrame(1);
  EXPECT_EQ(trace, (std::vector<int>{1}));
}

}  // namespace
}  // namespace engine
