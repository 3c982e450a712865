// The level editor's file and its proof on a front end with a file system: export never lands in
// the game's data or on the settings, import is bounded, and the water's proof in a game of its
// own wins what it should, in the time it says, beside another game or alone.
#include "platform/common/editor_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/common/layout_proof.h"
#include "scratch_folder.h"
#include "shipped_data.h"

namespace aquaturn::platform {
namespace {

namespace fs = std::filesystem;

class EditorFilesTest : public aquaturn::test::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    fs::create_directories(dir_ / "data" / "levels");
    settings_ = (dir_ / "settings.json").string();
    std::ofstream(settings_) << "{\"Level\": 4}";
    game_ = {(dir_ / "data").string(), (dir_ / "data" / "levels").string(), ""};
  }
  std::string settings_;
  GameDataPaths game_;
};

TEST_F(EditorFilesTest, ExportRefusesTheGamesDataAndTheSettingsAndImportReadsWhatItWrote) {
  struct Case {
    const char* what;
    std::string file;
    bool written;
  };
  const std::string levels = (dir_ / "data" / "levels").string();
  const Case cases[] = {
      {"beside the settings, a new folder", DefaultEditorFile(settings_), true},
      {"a file the player names", (dir_ / "elsewhere" / "mine.json").string(), true},
      {"a shipped level", levels + "/level001.json", false},
      {"the levels folder by a roundabout path", levels + "/../levels/./x.json", false},
      {"the data folder", (dir_ / "data" / "tuning.json").string(), false},
      {"the settings file", settings_, false},
      {"the settings file by a roundabout path", (dir_ / "." / "settings.json").string(), false},
      {"no file", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorFiles files{c.file, game_, settings_};
    std::string error;
    const std::string where = ExportLayoutFile(files, "{\"layout\": 1}\n", &error);
    EXPECT_EQ(!where.empty(), c.written) << error;
    if (c.written) {
      EXPECT_EQ(aquaturn::test::Slurp(c.file), "{\"layout\": 1}\n");
      std::optional<std::string> back = ImportLayoutFile(files, &error);
      ASSERT_TRUE(back) << error;
      EXPECT_EQ(*back, "{\"layout\": 1}\n");
    } else {
      EXPECT_NE(error.find("the game's own data or settings"), std::string::npos) << error;
    }
  }
  EXPECT_EQ(aquaturn::test::Slurp(settings_), "{\"Level\": 4}");
  EXPECT_TRUE(fs::is_empty(dir_ / "data" / "levels"));
}

TEST_F(EditorFilesTest, ImportSaysWhatIsWrongWithTheFile) {
  const std::string big = (dir_ / "big.json").string();
  std::ofstream(big) << std::string(kMaxLayoutFileBytes + 1, ' ');
  struct Case {
    std::string file;
    const char* says;
  };
  const Case cases[] = {{(dir_ / "none.json").string(), ": cannot open the file"},
                        {dir_.string(), ": is a folder, not a file"},
                        {big, ": is 1048577 bytes, more than the 1048576 a layout file can be"}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ImportLayoutFile({c.file, game_, settings_}, &error));
    EXPECT_NE(error.find(c.file), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// The game's own data with one small row: source, straight (one tap from the solution), bowl.
GameData RowData(LevelLayout* row) {
  GameDataResult loaded = aquaturn::test::LoadShippedData();
  EXPECT_TRUE(loaded.data) << loaded.error;
  LayoutReadResult read = ParseLevelLayout(
      R"({"name": "row", "cell_size": 2.5, "pieces": [
        {"type": 0, "x": -2.5, "y": 0, "rotation": 180, "kind": 1},
        {"type": 3, "x": 0, "y": 0, "rotation": 90},
        {"type": 1, "x": 2.5, "y": 0, "rotation": 0}]})",
      "row");
  EXPECT_TRUE(read.layout) << read.error;
  *row = *read.layout;
  return loaded.data ? *loaded.data : GameData{};
}

TEST(LayoutProofTest, TheWaterWinsInItsOwnGameTheSameBesideAnotherAsAloneAndStopsWhenAsked) {
  LevelLayout row;
  const GameData data = RowData(&row);
  const LevelProof alone = ProveLayoutInOwnGame(data, row, 40);
  ASSERT_TRUE(alone.won) << alone.error;
  EXPECT_GT(alone.win_seconds, 0.5);  // the first tap is half a second in

  // A shipped layout on another thread meanwhile: each wins as it does alone.
  LevelLayout shipped = data.layouts.at(9);
  const LevelProof shipped_alone = ProveLayoutInOwnGame(data, shipped, 40);
  ASSERT_TRUE(shipped_alone.won) << shipped_alone.error;
  LevelProof beside;
  std::thread other([&] { beside = ProveLayoutInOwnGame(data, shipped, 40); });
  const LevelProof row_again = ProveLayoutInOwnGame(data, row, 40);
  other.join();
  EXPECT_EQ(row_again.win_seconds, alone.win_seconds);
  EXPECT_EQ(beside.win_seconds, shipped_alone.win_seconds);

  struct Case {
    const char* what;
    double bound;
    bool stop;
    const char* says;
  };
  const Case cases[] = {
      {"too little time", 0.4, false, "the water did not win it within 0 s"},
      {"stopped", 40, true, "stopped"},
  };
  for (const Case& c : cases) {
    std::atomic<bool> stop{c.stop};
    const LevelProof p = ProveLayoutInOwnGame(data, row, c.bound, {}, &stop);
    EXPECT_FALSE(p.won) << c.what;
    EXPECT_EQ(p.error, c.says) << c.what;
  }
  // A bend between them: no turn brings the water across, and the solver says so first.
  LevelLayout blocked = row;
  blocked.pieces[1].type = kBend;
  const LevelProof none = ProveLayoutInOwnGame(data, blocked, 40);
  EXPECT_FALSE(none.won);
  EXPECT_EQ(none.error, "the solver finds no solution");
}

}  // namespace
}  // namespace aquaturn::platform
