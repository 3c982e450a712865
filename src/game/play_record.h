// A recorded play: how it started and what each fixed step read. Replayed, it gives the same
// game bit for bit, so a player's bug report becomes a test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input_record.h"
#include "game/game_scene.h"

namespace aquaturn {

// The longest play a run or a record may last, in game seconds (`aquaturn run --time` too).
constexpr double kMaxPlaySeconds = 36000;
// The largest record file that is read: 36,000 s at the shipped 50 fixed steps a second is
// 1.8 million steps, and a step line with two fingers moving is about 130 bytes.
constexpr std::uint64_t kMaxRecordBytes = 256ull << 20;

struct PlayRecord {
  int level = 1;            // the player's level at the start
  int layout = 1;           // the layout that level shows
  std::string layout_name;  // tells a record made on other layouts
  std::uint64_t seed = 1;   // the engine's random seed
  int screen_width = 0;     // touches are in screen pixels of this screen
  int screen_height = 0;
  float step_seconds = 0;                // the fixed step length the play ran with
  std::string settings = "{}";           // the settings store at the start, as JSON
  std::vector<engine::StepInput> steps;  // the steps that read any input, in step order
  long long end_step = 0;                // fixed steps played
  long long frames = 0;                  // frames played
};

// The record as JSON lines: a header line, one line per step with input, an end line.
//   {"aquaturn_record": 1, "level": 99, "layout": 99, "layout_name": "...", "seed": 1,
//    "screen": [1080, 1920], "step_seconds": 0.02, "settings": {"Level": 99}}
//   {"step": 26, "input": [{"down": 1000, "x": 540.0, "y": 960.0}, {"up": 1000},
//                          {"move": 2, "x": 1.5, "y": 2.5}, {"call": "OpenSettings", "argument":
//                          "true"}]}
//   {"end_step": 600, "frames": 720}
std::string PlayRecordText(const PlayRecord& record);
// Reads such text; false with `error` naming `where`, the line and the field when it is not a
// whole record (a cut-off file has no end line), when it plays longer than kMaxPlaySeconds,
// or when its header contradicts itself (the settings' "Level" is not the header's level, or
// the layout is not that level's). Every record PlayRecordText writes reads back. Never throws:
// text too large for memory is refused like broken text.
bool ParsePlayRecord(const std::string& text, const std::string& where, PlayRecord* record,
                     std::string* error);

// Records the play of the game just built: front ends call Begin before the game starts and
// Finish when they want the record (when the player sends a report, or as the game closes),
// then save Text() wherever they keep files.
class PlayRecorder {
 public:
  PlayRecorder() = default;
  ~PlayRecorder();
  PlayRecorder(const PlayRecorder&) = delete;
  PlayRecorder& operator=(const PlayRecorder&) = delete;

  // Notes the level, layout, settings, screen and step length now, and watches every step.
  void Begin(const GameData& data, std::uint64_t seed);
  // Notes how far the play went; recording goes on if the game does.
  void Finish(const engine::Engine& engine);
  const PlayRecord& record() const { return record_; }
  std::string Text() const { return PlayRecordText(record_); }

 private:
  PlayRecord record_;
  bool watching_ = false;
};

}  // namespace aquaturn
