// Layout files: what a designer writes is read back exactly, and broken files are refused.
#include "game/levels/level_layout.h"

#include <gtest/gtest.h>

#include "game/tuning.h"
#include "platform/common/game_data_files.h"

namespace aquaturn {
namespace {

// Feeds small JSON texts to the layout and tuning parsers and compares the results with exact
// values or messages. A parse returns either a value or an error text, so the tests check that the
// value is there before reading through it. Refusals are matched on the full message, which starts
// with the name passed in, so rewording a message breaks these tests. The round trip and the angle
// test go both ways, pairing each conversion with its inverse.
TEST(LevelLayoutTest, ABrokenFileIsRefusedWithItsNameTheFieldAndTheReason) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The grid cases rest on cells 2.5 apart and centred on zero: a lone piece at x 8.75 needs 2 *
  // 8.75 / 2.5 + 1 = 8 columns. With x 2.5 the centres are -2.5, 0 and 2.5, so 1.0 is nearest to
  // 0. The unclosed list is 12 bytes long, so byte 13 is just past its end.
  const Case cases[] = {
      {"{\"pieces\": [", "level.json: bad JSON at byte 13"},
      {"{}", "level.json: pieces: missing field"},
      {"{\"pieces\": [{\"x\": 0, \"y\": 0}]}", "level.json: pieces[0].type: missing field"},
      {"{\"pieces\": [{\"type\": 9, \"x\": 0, \"y\": 0}]}",
       "level.json: pieces[0].type: unknown piece type 9"},
      {"{\"pieces\": [{\"type\": 2, \"x\": \"0\", \"y\": 0}]}",
       "level.json: pieces[0].x: must be a number"},
      {"{\"pieces\": [{\"type\": 2, \"x\": 0, \"y\": 0, \"rotation\": 45}]}",
       "level.json: pieces[0].rotation: must be a multiple of 90 degrees"},
      {"{\"pieces\": [{\"type\": 2, \"x\": 8.75, \"y\": 0}]}",
       "level.json: pieces: grid 8 x 1 is larger than 6 x 7"},
      {"{\"pieces\": [{\"type\": 2, \"x\": 0, \"y\": 8.75}]}",
       "level.json: pieces: grid 1 x 8 is larger than 6 x 7"},
      {"{\"pieces\": [{\"type\": 2, \"x\": 2.5, \"y\": 0}, {\"type\": 2, \"x\": 1.0, \"y\": 0}]}",
       "level.json: pieces[1]: not at a cell centre (nearest is 0.000000, 0.000000)"},
      {"{\"pieces\": [{\"type\": 2, \"x\": 0, \"y\": 0}, {\"type\": 3, \"x\": 0, \"y\": 0}]}",
       "level.json: pieces[1]: second piece in cell (0, 0)"},
      {"{\"pieces\": [{\"type\": 2, \"x\": 0, \"y\": 0, \"kind\": 1}]}",
       "level.json: pieces[0].kind: only a water source has a water kind"},
      {"{\"cell_size\": 0, \"pieces\": []}", "level.json: cell_size: must be greater than 0"},
      {"{\"pieces\": [], \"solution\": {\"taps\": [[0, 0]]}}",
       "level.json: solution.taps[0]: must be [column, row, taps]"},
  };
  for (const Case& c : cases) {
    LayoutReadResult r = ParseLevelLayout(c.text, "level.json");
    EXPECT_FALSE(r.layout) << c.text;
    EXPECT_EQ(r.error, c.error) << c.text;
  }
  EXPECT_EQ(ReadLevelLayout("/nonexistent/level.json").error,
            "/nonexistent/level.json: cannot open the file");
}

TEST(LevelLayoutTest, WrittenLayoutsReadBackTheSame) {
  LevelLayout layout;
  // The quotes inside the name make the writer escape them.
  layout.name = "Two \"bowls\"";
  layout.tutorial = 40;
  // Only the type 0 piece carries a water kind, since the parser refuses one on other types.
  layout.pieces = {{0, -1.25f, 2.5f, 180, 1}, {2, 1.25f, 2.5f, 90, 0}, {1, -1.25f, -2.5f, 0, 0}};
  layout.hints = {{"Hand1", -1.25f, 2.5f}};
  layout.solution = LayoutSolution{{{1, 2, 3}}, 3, 1};
  std::string text = WriteLevelLayout(layout);
  LayoutReadResult r = ParseLevelLayout(text, "x");
  ASSERT_TRUE(r.layout) << r.error << "\n" << text;
  EXPECT_EQ(r.layout->name, layout.name);
  EXPECT_EQ(r.layout->tutorial, 40);
  ASSERT_EQ(r.layout->pieces.size(), 3u);
  EXPECT_EQ(r.layout->pieces[0].kind, 1);
  EXPECT_EQ(r.layout->pieces[1].rotation, 90);
  EXPECT_EQ(r.layout->hints[0].name, "Hand1");
  ASSERT_TRUE(r.layout->solution);
  EXPECT_EQ(r.layout->solution->taps[0].taps, 3);
  // Writing the parsed layout again also covers written fields that have no check of their own
  // here.
  EXPECT_EQ(WriteLevelLayout(*r.layout), text);
  EXPECT_EQ((LayoutGridSize(*r.layout)), (std::array<int, 2>{2, 3}));
  // Cells count from the lowest x and y: (1.25 + 1.25) / 2.5 = column 1, (2.5 + 2.5) / 2.5 = row
  // 2.
  EXPECT_EQ((LayoutCell(*r.layout, r.layout->pieces[1])), (std::array<int, 2>{1, 2}));
}

TEST(LevelLayoutTest, DrawnAnglesGiveClockwiseQuarterTurns) {
  struct Case {
    float degrees;
    int direction;
  };
  // Angles run against the direction numbers and wrap at a full turn: -90 is the same as 270 and
  // gives 1, 450 is the same as 90 and gives 3.
  for (Case c : {Case{0, 0}, Case{270, 1}, Case{180, 2}, Case{90, 3}, Case{-90, 1}, Case{450, 3},
                 Case{360, 0}}) {
    EXPECT_EQ(DirectionFromDegrees(c.degrees), c.direction) << c.degrees;
    // The way back starts from the direction, because several angles share one and the original
    // cannot be recovered.
    EXPECT_EQ(DirectionFromDegrees(DegreesFromDirection(c.direction)), c.direction);
  }
}

TEST(TuningTest, EveryValueIsRequiredAndUnknownKeysAreRefused) {
  const std::string good = R"({
    "fixed_step_seconds": {"value": 0.02, "unit": "s"}, "BALLS_FLOW_FORCE": 1,
    "BALL_TO_BALL_COLLISION_FORCE": 1, "ADD_BALLS_DELAY_SECONDS": 0.1, "BALLS_SOURCE_MAX_BALLS": 4,
    "BALL_MAX_VELOCITY": 5, "BALL_FRICTION": 0.9, "DESTINATION_WIN_BALLS_COUNT": 10,
    "DESTINATION_WIN_BALLS_COUNT_MAX": 20, "DESTINATION_PIPE_BOWL_BALLS": 30,
    "BALL_TO_PIPE_POWER_SOUND_THREASHOLD": 2, "BALLS_HIT_MIN_TIME": 0.1, "FILL_BOWL_MIN_TIME": 0.1,
    "_pipe_type_ball_count": [1, 2, 3, 4, 5, 6, 7, 8, 9]})";
  TuningReadResult ok = ParseTuning(good, "t.json");
  ASSERT_TRUE(ok.tuning) << ok.error;
  EXPECT_EQ(ok.tuning->_pipe_type_ball_count[8], 9);
  EXPECT_FLOAT_EQ(ok.tuning->fixed_step_seconds, 0.02f);

  // Cuts from the quoted key through the next comma, so it suits only a plain value with another
  // entry after it; a list or object would be cut at its first inner comma.
  auto without = [&](const std::string& key) {
    std::string text = good;
    auto at = text.find("\"" + key + "\"");
    auto end = text.find(',', at);
    return text.erase(at, end - at + 1);
  };
  EXPECT_EQ(ParseTuning(without("BALL_FRICTION"), "t.json").error,
            "t.json: BALL_FRICTION: missing field");
  std::string misspelt = good;
  misspelt.replace(misspelt.find("BALL_FRICTION"), 13, "BALL_FRICTON");
  // The misspelt key is both unknown and leaves a gap; the missing field is what gets reported.
  EXPECT_EQ(ParseTuning(misspelt, "t.json").error, "t.json: BALL_FRICTION: missing field");
  std::string extra = good;
  extra.insert(1, "\"BALL_SPEED\": 3,");
  EXPECT_EQ(ParseTuning(extra, "t.json").error, "t.json: BALL_SPEED: unknown key");
  std::string bad_friction = good;
  // The first "0.9" in the text is the friction value, so no other entry changes.
  bad_friction.replace(bad_friction.find("0.9"), 3, "1.5");
  EXPECT_NE(ParseTuning(bad_friction, "t.json").error.find("BALL_FRICTION: 1.5"),
            std::string::npos);
}

}  // namespace
}  // namespace aquaturn
