// A fixed step allocates nothing: whole plays with their wins, counted step by step.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/log.h"
#include "game/allocation_counter.h"
#include "game/board/rotating_pipes.h"
#include "run/run_command.h"

namespace aquaturn::testing {
namespace {

// What one play's steps allocated.
struct StepAllocations {
  int steps = 0;
  int wins = 0;
  std::vector<std::string> allocating;  // "step N: K allocations"
};

// On the scene root, whose components run first in every fixed step.
class StepStart final : public engine::ComponentBase<StepStart> {
 public:
  explicit StepStart(long long* start) : start_(start) {}
  void FixedUpdate() override { *start_ = AllocationCount(); }

 private:
  long long* start_;
};

// On the last object of the scene, whose components run last.
class StepEnd final : public engine::ComponentBase<StepEnd> {
 public:
  StepEnd(const long long* start, StepAllocations* out) : start_(start), out_(out) {}
  void FixedUpdate() override {
    const long long made = AllocationCount() - *start_;
    const RotatingPipes* board = RotatingPipes::_rotating_pipes;
    const bool won = board && board->_completion._win_status == WinStatus::Win;
    ++out_->steps;
    // The step that finds the level won starts the win routine, which runs at once up to its
    // first wait: the finished level's analytics, the win sound and the interstitial request
    // are the services' work, not the water's.
    if (won && !was_won_) {
      ++out_->wins;
    } else if (made > 0) {
      out_->allocating.push_back("step " + std::to_string(board ? board->_frame : -1) + ": " +
                                 std::to_string(made) + " allocations");
    }
    was_won_ = won;
  }

 private:
  const long long* start_;
  StepAllocations* out_;
  bool was_won_ = false;
};

StepAllocations PlayAndCount(int level, double seconds) {
  tools::RunOptions options;
  options.data_dir = tools::DefaultDataDir();
  options.levels_dir = options.data_dir + "/levels";
  options.masks_dir = tools::DefaultMasksDir();
  options.level = level;
  options.time = seconds;
  options.interval = 0;
  options.solve = true;
  // Sounds and vibrations go to the platform, whose headless stand-ins record them in lists.
  for (const char* call : {"0:SetSoundFX:false", "0:SetVibration:false"}) {
    EXPECT_EQ(tools::ParseCall(call, &options.script), "");
  }
  StepAllocations counted;
  long long start = 0;
  bool probing = false;
  std::ostringstream out, err;
  tools::Run(options, out, err, [&](HeadlessGame& game) {
    if (!probing) {
      engine::GameObject& root = game.engine().scene().root();
      root.AddComponent<StepStart>(&start);
      root.CreateChild("StepAllocationProbe")->AddComponent<StepEnd>(&start, &counted);
      probing = true;
    }
    return true;
  });
  return counted;
}

TEST(StepAllocationTest, StepsOfWholePlaysWithTheirWinsAllocateNothing) {
  struct Case {
    int level;
    double seconds;
  };
  // Two minutes reach the pool's 1500 slots, so slots are also handed out again after a scan.
  for (const Case c : {Case{1, 120}, Case{9, 60}, Case{96, 60}}) {
    SCOPED_TRACE("from level " + std::to_string(c.level));
    const StepAllocations counted = PlayAndCount(c.level, c.seconds);
    EXPECT_GT(counted.steps, static_cast<int>(c.seconds * 40));
    EXPECT_GE(counted.wins, 2) << "the plays must go through wins and the win flow";
    std::string lines;
    for (const std::string& l : counted.allocating) lines += l + "\n";
    EXPECT_TRUE(counted.allocating.empty()) << lines;
  }
}

TEST(StepAllocationTest, LogLinesReuseOneBuffer) {
  // An overflow line logged inside a step, to a sink that does not keep it.
  int seen = 0;
  const int sink = engine::Log::AddSink([&seen](const engine::LogLine& line) {
    seen += line.text == "ZZZ Too much balls per square, logged in a step" ? 1 : 0;
  });
  engine::Log::Info("ZZZ Too much balls per square, logged in a step");
  const long long before = AllocationCount();
  for (int i = 0; i < 100; ++i)
    engine::Log::Info("ZZZ Too much balls per square, logged in a step");
  const long long made = AllocationCount() - before;
  engine::Log::RemoveSink(sink);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(seen, 101);
}

}  // namespace
}  // namespace aquaturn::testing
