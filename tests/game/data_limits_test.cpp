// Data files at their limits: numbers too large, wrong kinds, folders in place of files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "game/game_scene.h"
#include "game/host_name.h"
#include "game/levels/level_layout.h"
#include "game/tuning.h"
#include "platform/common/game_data_files.h"
#include "scratch_folder.h"

namespace aquaturn {
namespace {

namespace fs = std::filesystem;

// Checks that the game's data readers refuse values beyond their limits with an exact error text,
// and still accept the limits themselves. The layout, tuning and host name tests pass text
// straight to one parser or check, while the folder tests change files in a scratch copy of the
// shipped data and load the whole set. The table cases pair an input with its expected result, and
// in the parsing and loading tables an empty error means success. Small helpers build the inputs:
// one wraps a piece list in a layout's JSON, another swaps one value in the shipped tuning text,
// so a refusal can be traced to a single change.
std::string Pieces(const std::string& pieces, const std::string& extra = "") {
  return "{\"pieces\": [" + pieces + "]" + extra + "}";
}

TEST(LayoutLimitsTest, NumbersOutsideTheBoardsRangeAreRefusedNotNarrowed) {
  struct Case {
    std::string text;
    std::string error;  // "" when the layout loads
  };
  // The cases with a solution put the bend first and the source second. The bend at x 0 is the
  // cell that the taps entry [1, 0, ...] names, because the source to its left takes column 0.
  const std::string bend = "{\"type\": 2, \"x\": 0, \"y\": 0}";
  const std::string source = "{\"type\": 0, \"x\": -2.5, \"y\": 0}";
  std::string six_sources, nine_bowls;
  // Six sources in one row, 2.5 apart from x -6.25 to 6.25, so the sixth, pieces[5], is the first
  // one over the limit of 5.
  for (int i = 0; i < 6; ++i) {
    six_sources += (i ? ", " : "") + std::string("{\"type\": 0, \"x\": ") +
                   std::to_string(-6.25 + 2.5 * i) + ", \"y\": 0}";
  }
  // Ten bowls go in: six fill the row at y -1.25 and four the row at y 1.25. The tenth, pieces[9],
  // is the first over the limit of 9, and no two share a position that could cause some other
  // error.
  for (int i = 0; i < 10; ++i) {
    nine_bowls += (i ? ", " : "") + std::string("{\"type\": 1, \"x\": ") +
                  std::to_string(-6.25 + 2.5 * (i % 6)) +
                  ", \"y\": " + std::to_string(-1.25 + 2.5 * (i / 6)) + "}";
  }
  // The large whole numbers are chosen to look valid if cut to 32 bits: 4294967296 would become 0,
  // the type of a water source, and 4294967297 would become 1, a valid kind and the bend's column.
  // An error must therefore come from a check made before narrowing, and it quotes the number as
  // written. 1e400 does not even fit a double, so the JSON parser refuses it and the error names
  // no field; 2.7e9 does fit, and the range check names pieces[0].x.
  const Case cases[] = {
      {Pieces("{\"type\": 2, \"x\": 1e400, \"y\": 0}"),
       "l.json: number out of range (number overflow parsing '1e400')"},
      {Pieces("{\"type\": 2, \"x\": 2.7e9, \"y\": 0}"),
       "l.json: pieces[0].x: 2700000000.0 is outside -1000 .. 1000"},
      {Pieces("{\"type\": 2, \"x\": 0, \"y\": -1e39}"),
       "l.json: pieces[0].y: -1e+39 is outside -1000 .. 1000"},
      {Pieces("{\"type\": 2, \"x\": 0, \"y\": 0, \"rotation\": 1e39}"),
       "l.json: pieces[0].rotation: 1e+39 is outside -360000 .. 360000"},
      {"{\"cell_size\": 1e-30, \"pieces\": []}", "l.json: cell_size: 1e-30 is outside 0.5 .. 10"},
      {"{\"cell_size\": 1.7e38, \"pieces\": []}",
       "l.json: cell_size: 1.7e+38 is outside 0.5 .. 10"},
      {Pieces("{\"type\": 4294967296, \"x\": 0, \"y\": 0}"),
       "l.json: pieces[0].type: unknown piece type 4294967296"},
      {Pieces("{\"type\": -4294967296, \"x\": 0, \"y\": 0}"),
       "l.json: pieces[0].type: unknown piece type -4294967296"},
      {Pieces("{\"type\": 0, \"x\": 0, \"y\": 0, \"kind\": 4294967297}"),
       "l.json: pieces[0].kind: must be 0 to 3"},
      {Pieces(bend + ", " + source, ", \"solution\": {\"taps\": [[1, 0, 2147483647]]}"),
       "l.json: solution.taps[0]: taps 2147483647 is more than 3 (four taps turn a piece all the "
       "way round)"},
      {Pieces(bend + ", " + source, ", \"solution\": {\"taps\": [[4294967297, 0, 1]]}"),
       "l.json: solution.taps[0]: cell outside the grid"},
      {Pieces(bend + ", " + source,
              ", \"solution\": {\"taps\": [[1, 0, 1]], \"taps_needed\": 1e10}"),
       "l.json: solution.taps_needed: must be an integer"},
      {Pieces(bend + ", " + source,
              ", \"solution\": {\"taps\": [[1, 0, 1]], \"solutions\": 4294967297}"),
       "l.json: solution.solutions: 4294967297 is outside 0 .. 2147483647"},
      {Pieces(six_sources),
       "l.json: pieces[5].type: water source number 6: the board takes at most 5"},
      {Pieces(nine_bowls),
       "l.json: pieces[9].type: destination number 10: the board takes at most 9"},
      // The limits themselves still load.
      {Pieces(bend + ", " + source, ", \"solution\": {\"taps\": [[1, 0, 3]], \"taps_needed\": 3}"),
       ""},
      {"{\"cell_size\": 0.5, \"pieces\": [{\"type\": 2, \"x\": 0, \"y\": 0}]}", ""},
      {"{\"cell_size\": 10, \"pieces\": [{\"type\": 2, \"x\": 0, \"y\": 0}]}", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LayoutReadResult r = ParseLevelLayout(c.text, "l.json");
    // The whole text is compared, so a refusal for the wrong reason fails too.
    EXPECT_EQ(r.error, c.error);
    // A result holds either a layout or an error: a refused text must not leave a half-read layout
    // behind.
    EXPECT_EQ(r.layout.has_value(), c.error.empty());
  }
}

// Guards the other side of the limits: a range made too tight would refuse one of the hundred real
// levels.
TEST(LayoutLimitsTest, EveryShippedLayoutStillLoads) {
  for (int n = 1; n <= 100; ++n) {
    std::string path = std::string(AQUATURN_SOURCE_DIR) + "/data/levels/" + LayoutFileName(n);
    // The second read runs only when the check fails, to fetch the error for the message.
    EXPECT_TRUE(ReadLevelLayout(path).layout) << ReadLevelLayout(path).error;
  }
}

// The game's tuning file with one value replaced.
std::string TuningWith(const std::string& key, const std::string& value) {
  std::string text = aquaturn::test::Slurp(std::string(AQUATURN_SOURCE_DIR) + "/data/tuning.json");
  // The quotes around the key keep it from matching inside a longer key. The key must be in the
  // shipped file, since the next two searches start from the place found here.
  std::size_t at = text.find("\"" + key + "\"");
  // The 10 is the length of the searched text itself, so start lands on the first character of the
  // value. This relies on the file's exact spacing.
  std::size_t start = text.find("{\"value\": ", at) + 10;
  // The value runs up to the unit rather than to the next comma, so a list such as
  // _pipe_type_ball_count is replaced whole.
  std::size_t end = text.find(", \"unit\"", start);
  return text.replace(start, end - start, value);
}

// Counts must be whole and in range, and a setting's unit must be the one its reader expects. Both
// are checked on the full shipped file with one spot altered.
TEST(TuningLimitsTest, WholeNumbersStayWholeAndUnitsAreRead) {
  struct Case {
    std::string text;
    std::string error;  // "" when it loads
  };
  std::string wrong_unit = TuningWith("BALL_MAX_VELOCITY", "8");
  // The closing quote and brace in the search skip units that go on after the s, such as s^2. Only
  // the 15 characters of the unit are replaced, so the JSON stays well formed.
  wrong_unit.replace(wrong_unit.find("world units / s\"}"), 15, "km / h");
  std::string unit_prefix = TuningWith("BALLS_FLOW_FORCE", "60");
  // The new unit is the beginning of the expected one, world units / s^2, so a comparison that
  // stops at the shorter text would wrongly accept it.
  unit_prefix.replace(unit_prefix.find("world units / s^2 per push"), 26, "world units / s");
  std::string unit_number = TuningWith("BALL_FRICTION", "0.95");
  // The 32 characters include both quotes, which turns the unit from a text into the number 1.
  unit_number.replace(unit_number.find("\"velocity factor per fixed step\""), 32, "1");
  // 4294967300 is 2^32 + 4 and would pass as 4 if it were narrowed before the check against 120.
  // 12.9 must be refused rather than cut to 12, while 12.0 is accepted because its value is whole.
  const Case cases[] = {
      {TuningWith("BALLS_SOURCE_MAX_BALLS", "0.5"),
       "t.json: BALLS_SOURCE_MAX_BALLS: 0.5 is not a whole number"},
      {TuningWith("DESTINATION_PIPE_BOWL_BALLS", "12.9"),
       "t.json: DESTINATION_PIPE_BOWL_BALLS: 12.9 is not a whole number"},
      {TuningWith("DESTINATION_WIN_BALLS_COUNT", "4294967300"),
       "t.json: DESTINATION_WIN_BALLS_COUNT: 4294967300 is outside 0 .. 120"},
      {TuningWith("_pipe_type_ball_count", "[4294967300, 20, 12, 12, 10, 10, 12, 14, 16]"),
       "t.json: _pipe_type_ball_count[0]: must be an integer 0 .. 120"},
      {TuningWith("_pipe_type_ball_count", "[4.5, 20, 12, 12, 10, 10, 12, 14, 16]"),
       "t.json: _pipe_type_ball_count[0]: must be an integer 0 .. 120"},
      {TuningWith("BALL_FRICTION", "1e400"),
       "t.json: number out of range (number overflow parsing '1e400')"},
      {wrong_unit, "t.json: BALL_MAX_VELOCITY.unit: \"km / h\" is not world units / s"},
      {unit_prefix, "t.json: BALLS_FLOW_FORCE.unit: \"world units / s\" is not world units / s^2"},
      {unit_number, "t.json: BALL_FRICTION.unit: must be a text"},
      {TuningWith("BALLS_SOURCE_MAX_BALLS", "12.0"), ""},  // a whole number written with a point
      {TuningWith("BALLS_SOURCE_MAX_BALLS", "120"), ""},
  };
  for (const Case& c : cases) {
    TuningReadResult r = ParseTuning(c.text, "t.json");
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.tuning.has_value(), c.error.empty());
  }
  TuningReadResult shipped = ReadTuning(std::string(AQUATURN_SOURCE_DIR) + "/data/tuning.json");
  // Stops the test here on a failed read, since the lines below reach into the optional.
  ASSERT_TRUE(shipped.tuning) << shipped.error;
  EXPECT_EQ(shipped.tuning->BALLS_SOURCE_MAX_BALLS, 12);
  // The last of the nine entries, so a list read short or shifted shows up.
  EXPECT_EQ(shipped.tuning->_pipe_type_ball_count[8], 16);
}

TEST(HostNameTest, OnlyPlainHostNames) {
  struct Case {
    std::string host;
    bool ok;
  };
  // A label, the part between dots, may have 63 characters but not 64, and may not be empty or
  // begin or end with a hyphen. Ports, paths and spaces are not part of a host name. The last case
  // is one label of a million characters, which must simply be refused.
  const Case cases[] = {
      {"www.aquaturn.example", true},
      {"localhost", true},
      {"a-b.c0", true},
      {std::string(63, 'a') + ".example", true},
      {"", false},
      {".", false},
      {"..", false},
      {"a..b", false},
      {".a", false},
      {"a.", false},
      {"-a.b", false},
      {"a-.b", false},
      {"a/b", false},
      {"a:80", false},
      {"a b", false},
      {std::string(64, 'a') + ".example", false},
      {std::string(1000000, 'a'), false},
  };
  // Cuts the host in the failure message, which could otherwise be a million characters long.
  for (const Case& c : cases) EXPECT_EQ(IsHostName(c.host), c.ok) << c.host.substr(0, 80);
}

// Gives each test a private copy of the shipped data and masks, so files can be spoiled without
// touching the originals. A test changes files through Write and MakeFolder, then calls Load,
// which returns the error text, or an empty text on success.
class DataFolderTest : public aquaturn::test::ScratchFolderTest {
 public:
  using ScratchFolderTest::dir_;  // the cases' changes write into it
  // The shipped data and masks, copied anew each time.
  void SetUp() override {
    // Must come first, because the copies go into the folder it prepares. The copies below do not
    // overwrite, so a repeated SetUp also needs this call to leave that folder empty.
    ScratchFolderTest::SetUp();
    fs::create_directories(dir_ / "data");
    fs::copy(fs::path(AQUATURN_SOURCE_DIR) / "data", dir_ / "data", fs::copy_options::recursive);
    fs::copy(AQUATURN_MASKS_DIR, dir_ / "masks", fs::copy_options::recursive);
  }
  std::string Load() {
    GameDataResult r = LoadGameData(
        {(dir_ / "data").string(), (dir_ / "data" / "levels").string(), (dir_ / "masks").string()});
    return r.data ? "" : r.error;
  }
  // The stream is a temporary: it is flushed and closed at the end of the statement, so a Load
  // that follows reads the full text.
  void Write(const fs::path& file, const std::string& text) { std::ofstream(dir_ / file) << text; }
  void MakeFolder(const fs::path& file) {
    // The file has to go first, since a folder cannot be created under a name that a file holds.
    fs::remove(dir_ / file);
    fs::create_directories(dir_ / file);
  }
};

TEST_F(DataFolderTest, AFolderOrAnOutOfRangeNumberInPlaceOfAFileIsRefusedByName) {
  // The untouched copy must load, otherwise the refusals below could come from the copy and not
  // from the change.
  ASSERT_EQ(Load(), "");
  struct Case {
    const char* name;
    std::function<void(DataFolderTest*)> change;
    std::string error;  // after the folder's path
  };
  const Case cases[] = {
      {"mask folder", [](DataFolderTest* t) { t->MakeFolder("masks/bend.mask"); },
       "masks/bend.mask: is a folder, not a file (a collision mask)"},
      {"mask pixel naming a pixel off the mask",
       [](DataFolderTest* t) {
         // Opening for both reading and writing keeps the rest of the file, so the mask's size
         // stays right and only one pixel is wrong.
         std::fstream f(t->dir_ / "masks/junction.mask",
                        std::ios::in | std::ios::out | std::ios::binary);
         // Two bytes per pixel and 150 pixels per row of the first coordinate: 2 * (10 * 150 + 20)
         // is byte 3040.
         f.seekp(2 * (10 * 150 + 20));
         f.write("\xc8\x05", 2);  // pixel (10, 20) is a wall that sends particles to (200, 5)
       },
       "masks/junction.mask: collision mask pixel (10, 20) names (200, 5), which is not a free "
       "pixel of the mask"},
      {"tuning folder", [](DataFolderTest* t) { t->MakeFolder("data/tuning.json"); },
       "data/tuning.json: is a folder, not a file"},
      {"layout folder", [](DataFolderTest* t) { t->MakeFolder("data/levels/level007.json"); },
       "data/levels/level007.json: is a folder, not a file"},
      {"huge build number",
       [](DataFolderTest* t) {
         // The host is valid here, so the refusal can only come from the number.
         t->Write("data/build.json", "{\"web_host\": \"a.example\", \"n\": 1e400}");
       },
       "data/build.json: number out of range (number overflow parsing '1e400')"},
      {"host with two dots",
       [](DataFolderTest* t) { t->Write("data/build.json", "{\"web_host\": \"a..b\"}"); },
       "data/build.json: web_host: \"a..b\" is not a host name (letters, digits, hyphens, single "
       "dots)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new copy for each case, or the folder made by the first case would be reported by the
    // later ones.
    SetUp();
    c.change(this);
    // The error must begin with the full path of the changed file. A load that wrongly succeeds
    // returns an empty text and fails here as well.
    EXPECT_EQ(Load(), dir_.string() + "/" + c.error);
  }
}

}  // namespace
}  // namespace aquaturn
