// The per-step input records: what each fixed step reads, live or replayed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/input_record.h"

namespace engine {
namespace {

// Notes what each fixed step sees: the touches, one "finger@x" per touch.
class TouchWatcher final : public ComponentBase<TouchWatcher> {
 public:
  explicit TouchWatcher(std::vector<std::string>* seen) : seen_(seen) {}
  void FixedUpdate() override {
    std::string s;
    for (int i = 0; i < Input::touchCount(); ++i) {
      if (i) s += ' ';
      s += std::to_string(Input::GetTouch(i).finger_id);
      s += '@';
      s += std::to_string(static_cast<int>(Input::GetTouch(i).position.x));
    }
    seen_->push_back(s);
  }

 private:
  std::vector<std::string>* seen_;
};

class InputRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.SetFixedDeltaTime(0.02f);
    engine_.scene().root().CreateChild("Watcher")->AddComponent<TouchWatcher>(&seen_);
    engine_.Start();
    InputRecords::SetCallHandler([this](const std::string& n, const std::string& a) {
      std::string call = n;
      call += ':';
      call += a;
      call += '@';
      call += std::to_string(seen_.size());
      calls_.push_back(call);
    });
    InputRecords::SetObserver([this](const StepInput& s) { records_.push_back(s); });
  }
  void TearDown() override { InputRecords::SetCallHandler(nullptr); }
  void Step() { engine_.RunFrame(0.02); }

  Engine engine_;
  std::vector<std::string> seen_;
  std::vector<std::string> calls_;
  std::vector<StepInput> records_;
};

// Everything that arrives between two steps is one record, read in order at the next step: a
// finger down and up in between never shows as a touch, yet both are in the record.
TEST_F(InputRecordTest, StepReadsWhatArrivedSinceTheStepBefore) {
  Input::TouchDown(1, {100, 5});
  EXPECT_EQ(Input::touchCount(), 0) << "nothing changes before the step";
  Step();  // step 1
  Input::TouchDown(2, {200, 5});
  Input::TouchMove(1, {150, 5});
  InputRecords::Call("OpenSettings", "true");
  Step();  // step 2
  Step();  // step 3: no input, no record
  Input::TouchDown(3, {300, 5});
  Input::TouchUp(3);
  Input::TouchUp(1);
  Step();  // step 4
  EXPECT_EQ(seen_, (std::vector<std::string>{"1@100", "1@150 2@200", "1@150 2@200", "2@200"}));
  EXPECT_EQ(calls_, (std::vector<std::string>{"OpenSettings:true@1"})) << "made before step 2's update";
  ASSERT_EQ(records_.size(), 3u);
  EXPECT_EQ(records_[0].step, 1);
  EXPECT_EQ(records_[1].step, 2);
  EXPECT_EQ(records_[1].events.size(), 3u);
  EXPECT_EQ(records_[2].step, 4);
  EXPECT_EQ(records_[2].events.size(), 3u);
}

// A replay feeds each step its recorded input and ignores the live one; what the steps see is
// what they saw when the play was recorded.
TEST_F(InputRecordTest, ReplayGivesEachStepItsRecordAndDropsLiveInput) {
  Input::TouchDown(1, {100, 5});
  Step();
  Input::TouchDown(2, {200, 5});
  Step();
  Input::TouchUp(1);
  InputRecords::Call("SetSoundFX", "false");
  Step();
  Step();
  const std::vector<std::string> live_seen = seen_;
  const std::vector<std::string> live_calls = calls_;
  const std::vector<StepInput> recorded = records_;

  Engine replay_engine;  // a fresh run: clocks, touches and records start again
  replay_engine.SetFixedDeltaTime(0.02f);
  seen_.clear();
  calls_.clear();
  replay_engine.scene().root().CreateChild("Watcher")->AddComponent<TouchWatcher>(&seen_);
  replay_engine.Start();
  InputRecords::SetReplay(recorded);
  Input::TouchDown(9, {900, 5});  // live input during a replay goes nowhere
  for (int i = 0; i < 4; ++i) replay_engine.RunFrame(0.02);
  EXPECT_EQ(seen_, live_seen);
  EXPECT_EQ(calls_, live_calls);
}

}  // namespace
}  // namespace engine
