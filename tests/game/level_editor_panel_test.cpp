// The level editor's screen over a running game, driven by clicks as a player drives it: the
// loader's messages at their cells, the verdict from a thread while the game goes on, the
// water's proof in a second game, sharing, export and import.
#include "game/level_editor_panel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/input.h"
#include "engine/pointer_events.h"
#include "engine/render_components.h"
#include "engine/ui_image.h"
#include "file_bytes.h"
#include "game/board/rotating_pipes.h"
#include "game/gameplay.h"
#include "game/level_link.h"
#include "platform/common/game_data_files.h"
#include "platform/common/layout_proof.h"
#include "platform/headless/headless_game.h"
#include "shipped_data.h"

namespace aquaturn {
namespace {

using Kind = engine::InputEvent::Kind;

class LevelEditorPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameDataResult loaded = aquaturn::test::LoadShippedData();
    ASSERT_TRUE(loaded.data) << loaded.error;
    data_ = std::move(*loaded.data);
    game_ = HeadlessGame::Create(data_, {});
    // The player's own game: level 3, with a best on level 2.
    game_->settings().SetInt("Level", 3);
    game_->settings().SetInt("LevelReached", 3);
    game_->settings().SetInt("BestTaps_2", 4);
    EditorHost host;
    host.run_in_background = [this](std::function<void()> job) {
      std::lock_guard<std::mutex> lock(threads_mutex_);
      threads_.emplace_back([this, job = std::move(job)] {
        gate_.wait();
        job();
      });
    };
    host.prove = [this](const LevelLayout& layout, const std::function<void(double)>& progress,
                        const std::atomic<bool>& stop) {
      if (hold_proof_) proof_gate_.wait();
      return platform::ProveLayoutInOwnGame(data_, layout, kEditorProofSeconds, progress, &stop);
    };
    host.export_layout = [this](const std::string& text, std::string*) {
      exported_ = text;
      return std::string("the test");
    };
    host.import_layout = [this](std::string* error) -> std::optional<std::string> {
      if (to_import_.empty()) {
        *error = "nothing there";
        return std::nullopt;
      }
      return to_import_;
    };
    host.share = [this](const std::string& fragment) {
      shared_ = fragment;
      return std::string("copied");
    };
    engine::GameObject* canvas = game_->engine().scene().Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    panel_ = BuildLevelEditorPanel(*canvas, std::move(host));
    game_->Start();
    Frames(5);
    settings_before_ = Progress();
  }
  // The player's level and progress as stored (the analytics keys the game itself keeps
  // writing as its services answer are left out).
  std::string Progress() {
    nlohmann::json all = nlohmann::json::parse(game_->settings().ToJson());
    nlohmann::json kept = nlohmann::json::object();
    for (auto& [key, value] : all.items()) {
      if (key == "Level" || key.rfind("Level", 0) == 0 || key.rfind("Best", 0) == 0 ||
          key.rfind("Daily", 0) == 0)
        kept[key] = value;
    }
    return kept.dump();
  }
  void TearDown() override {
    OpenGate();
    ReleaseProof();
    game_.reset();  // stops the panel's jobs
    for (std::thread& t : threads_) t.join();
  }

  void OpenGate() {
    if (!gate_open_) {
      gate_open_ = true;
      open_.set_value();
    }
  }
  // The proof's own gate, for a test that looks at the panel while the proof is running.
  void ReleaseProof() {
    if (hold_proof_.exchange(false)) proof_open_.set_value();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) game_->Frame();
  }
  // Frames until `done`, up to a minute of wall time.
  template <class Done>
  bool FramesUntil(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      game_->Frame();
    }
    return true;
  }
  engine::GameObject* Find(const std::string& path) {
    return game_->engine().scene().Find("Canvas/Editor/Panel/" + path);
  }
  std::string TextOf(const std::string& path) {
    engine::GameObject* o = Find(path);
    return o ? o->GetComponent<engine::TextElement>()->text : "(no " + path + ")";
  }
  // A mouse click at the middle of a control, as the desktop posts one.
  void Click(const std::string& path) {
    engine::GameObject* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->ActiveInHierarchy()) << path;
    const engine::Rect r = o->GetComponent<engine::UiRect>()->rect;
    const engine::Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
    game_->engine().Post({Kind::kDown, engine::Input::kMousePointer, at, {}, {}});
    Frames(2);
    game_->engine().Post({Kind::kUp, engine::Input::kMousePointer, {}, {}, {}});
    Frames(2);
  }
  void ClickCell(int column, int row) {
    Click("Grid/Cell" + std::to_string(column) + "_" + std::to_string(row));
  }
  // Source, straight (upright: one tap from the solution), bowl across a 3 x 1 grid.
  void DrawRow() {
    panel_->ResizeBy(-1, -4);
    Click("Tool0");
    ClickCell(0, 0);
    Click("Tool9");
    ClickCell(0, 0);
    ClickCell(0, 0);  // the source pours to the right
    Click("Tool3");
    ClickCell(1, 0);
    ClickCell(1, 0);  // the same tool again: upright
    Click("Tool1");
    ClickCell(2, 0);
  }

  GameData data_;
  std::unique_ptr<HeadlessGame> game_;
  LevelEditorPanel* panel_ = nullptr;
  std::promise<void> open_;
  std::shared_future<void> gate_ = open_.get_future().share();
  bool gate_open_ = false;
  std::atomic<bool> hold_proof_{false};
  std::promise<void> proof_open_;
  std::shared_future<void> proof_gate_ = proof_open_.get_future().share();
  std::mutex threads_mutex_;
  std::vector<std::thread> threads_;
  std::string settings_before_;
  std::string exported_, to_import_, shared_;
};

TEST_F(LevelEditorPanelTest,
       ClicksDrawTheBoardAndARefusedPlacementShowsTheLoadersMessageAtItsCell) {
  OpenGate();
  OpenLevelEditor(true);
  Frames(2);
  EXPECT_TRUE(Gameplay::_gameplay->BoardCovered());
  panel_->ResizeBy(2, -3);  // 6 x 2
  Click("Tool0");
  for (int c = 0; c < 6; ++c) ClickCell(c, 1);
  Click("Tool1");
  ClickCell(0, 0);
  EXPECT_EQ(panel_->editor().At(5, 1)->type, kWaterSource);
  EXPECT_EQ(panel_->editor().At(0, 0)->type, kDestination);
  // The sixth source is refused where it stands, in the loader's own words, numbered on it.
  const std::string message =
      "level: pieces[5].type: water source number 6: the board takes at most 5";
  EXPECT_EQ(TextOf("Note0"), "1. " + message);
  EXPECT_EQ(TextOf("Grid/Cell5_1/Badge"), "1");
  for (int c = 0; c < 5; ++c)
    EXPECT_EQ(TextOf("Grid/Cell" + std::to_string(c) + "_1/Badge"), "") << c;
  EXPECT_NE(Find("Grid/Cell5_1")->GetComponent<engine::UiImage>()->color.r,
            Find("Grid/Cell4_1")->GetComponent<engine::UiImage>()->color.r);
  EXPECT_EQ(panel_->verdict(), LevelEditorPanel::Verdict::kNotes);
  // Erasing it clears the note; the board under the panel took none of the clicks.
  Click("Tool11");
  ClickCell(5, 1);
  EXPECT_TRUE(panel_->notes().empty()) << panel_->notes()[0].text;
  EXPECT_EQ(TextOf("Grid/Cell5_1/Badge"), "");
  // Nor do the keys: the keyboard's turn waits until the editor closes.
  RotatingPipes& board = *RotatingPipes::_rotating_pipes;
  std::vector<int> turns;
  for (int k = 0; k < board._number_of_rotating_objects; ++k) {
    const Grid g = board._rotating_object_grid_index[k];
    turns.push_back(board.PipeAt(g.x, g.y)->_data._rotating_direction_destination);
  }
  for (const char* key : {"turn", "right", "turn"}) {
    game_->engine().Post({Kind::kCall, 0, {}, "Key", key});
    Frames(10);
  }
  for (int k = 0; k < board._number_of_rotating_objects; ++k) {
    const Grid g = board._rotating_object_grid_index[k];
    EXPECT_EQ(board.PipeAt(g.x, g.y)->_data._rotating_direction_destination,
              turns[static_cast<std::size_t>(k)])
        << k;
  }
  EXPECT_EQ(Gameplay::_level_number, 3);
  EXPECT_EQ(Progress(), settings_before_);
}

TEST_F(LevelEditorPanelTest, TheVerdictComesFromAThreadWhileTheGameGoesOnAndAnEditStopsAnOldOne) {
  OpenLevelEditor(true);
  DrawRow();
  // The job is held: the game's frames go on, the screen says it is checking.
  const long long steps = game_->engine().fixed_steps();
  Frames(30);
  EXPECT_GT(game_->engine().fixed_steps(), steps);
  EXPECT_EQ(panel_->verdict(), LevelEditorPanel::Verdict::kChecking);
  EXPECT_EQ(TextOf("Verdict").rfind("Checking", 0), 0u) << TextOf("Verdict");
  EXPECT_TRUE(Find("Progress")->active_self());
  // An edit while held: the first search is stopped and its verdict never shown.
  Click("Tool9");
  ClickCell(1, 0);  // now the straight lies across: solved at the start
  OpenGate();
  ASSERT_TRUE(
      FramesUntil([&] { return panel_->verdict() != LevelEditorPanel::Verdict::kChecking; }));
  EXPECT_EQ(panel_->verdict(), LevelEditorPanel::Verdict::kStartSolved);
  ClickCell(1, 0);  // upright again
  ASSERT_TRUE(
      FramesUntil([&] { return panel_->verdict() != LevelEditorPanel::Verdict::kChecking; }));
  EXPECT_EQ(panel_->verdict(), LevelEditorPanel::Verdict::kSolvable);
  EXPECT_EQ(TextOf("Verdict"), "Solvable: 1 solution, fewest taps 1");
  EXPECT_FALSE(Find("Progress")->active_self());
}

TEST_F(LevelEditorPanelTest, PlayItWinsInASecondGameLeavingTheMainGameAsItWasAndOnlyThenShares) {
  OpenGate();
  OpenLevelEditor(true);
  DrawRow();
  ASSERT_TRUE(
      FramesUntil([&] { return panel_->verdict() == LevelEditorPanel::Verdict::kSolvable; }));
  Click("Share");  // refused: the button is off until the water has won
  EXPECT_EQ(shared_, "");
  panel_->Share();
  EXPECT_EQ(panel_->status(), "The water must win it first: Play it");
  EXPECT_EQ(shared_, "");

  const int pieces = RotatingPipes::_rotating_pipes->_number_of_rotating_objects;
  const engine::Color dry = Find("Grid/Cell1_0/Arm01")->GetComponent<engine::UiImage>()->color;
  hold_proof_ = true;  // a short proof could end within the click's own frames
  Click("PlayIt");
  EXPECT_EQ(panel_->proof(), LevelEditorPanel::Proof::kPlaying);
  ReleaseProof();
  ASSERT_TRUE(FramesUntil([&] { return panel_->proof() != LevelEditorPanel::Proof::kPlaying; }));
  ASSERT_EQ(panel_->proof(), LevelEditorPanel::Proof::kWon) << panel_->proof_result().error;
  EXPECT_GT(panel_->proof_result().win_seconds, 0.5);
  EXPECT_LT(panel_->proof_result().win_seconds, kEditorProofSeconds);
  EXPECT_EQ(TextOf("Verdict").rfind("Won!", 0), 0u) << TextOf("Verdict");
  // The win shown on the board: the straight turned across, the water through it.
  EXPECT_TRUE(Find("Grid/Cell1_0/Arm00")->active_self());
  EXPECT_FALSE(Find("Grid/Cell1_0/Arm01")->active_self());
  EXPECT_NE(Find("Grid/Cell1_0/Arm00")->GetComponent<engine::UiImage>()->color, dry);

  // The main game: the same level, the same board, the same stored progress.
  EXPECT_EQ(Gameplay::_level_number, 3);
  EXPECT_EQ(RotatingPipes::_rotating_pipes->_number_of_rotating_objects, pieces);
  EXPECT_EQ(Progress(), settings_before_);

  Click("Share");
  ASSERT_FALSE(shared_.empty());
  EXPECT_EQ(panel_->status(), "#" + shared_ + "  (copied)");
  LinkReadResult link = DecodeLevelLink(shared_);
  ASSERT_TRUE(link.contents && link.contents->layout) << link.error;
  std::string a, b;
  EXPECT_EQ(EncodeLevelBoard(*link.contents->layout, &a),
            EncodeLevelBoard(panel_->editor().ToLayout(), &b));
  // An edit takes the proof back.
  Click("Tool9");
  ClickCell(2, 0);
  EXPECT_EQ(panel_->proof(), LevelEditorPanel::Proof::kNone);
}

TEST_F(LevelEditorPanelTest, ExportAndImportCarryAShippedLayoutByteForByte) {
  OpenGate();
  OpenLevelEditor(true);
  for (int n : {5, 51, 96}) {
    SCOPED_TRACE(n);
    const std::string file = aquaturn::test::Slurp(std::string(AQUATURN_SOURCE_DIR) +
                                                   "/data/levels/" + LayoutFileName(n));
    to_import_ = file;
    Click("Import");
    EXPECT_EQ(panel_->status().rfind("Imported ", 0), 0u) << panel_->status();
    Click("Export");
    EXPECT_EQ(exported_, file);
  }
  // Edited, it keeps its name and the verdict's solution, and reads back as the board drawn.
  int column = 0;
  while (!panel_->editor().At(column, 0)) ++column;
  Click("Tool9");
  ClickCell(column, 0);
  ASSERT_FALSE(panel_->editor().unedited_import());
  ASSERT_TRUE(
      FramesUntil([&] { return panel_->verdict() != LevelEditorPanel::Verdict::kChecking; }));
  Click("Export");
  LayoutReadResult back = ParseLevelLayout(exported_, "exported");
  ASSERT_TRUE(back.layout) << back.error;
  EXPECT_EQ(back.layout->name, panel_->editor().name());
  EXPECT_EQ(back.layout->solution.has_value(),
            panel_->verdict() == LevelEditorPanel::Verdict::kSolvable ||
                panel_->verdict() == LevelEditorPanel::Verdict::kStartSolved);
  // Broken text or no file: said so, and the board drawn stays.
  const std::string before = WriteLevelLayout(panel_->editor().ToLayout());
  for (const std::string& bad : {std::string("{\"name\": \"x\", \"pieces\": [{\"type\": 12}]}"),
                                 std::string("not json"), std::string()}) {
    to_import_ = bad;
    Click("Import");
    EXPECT_EQ(panel_->status().rfind("Not imported: ", 0), 0u) << panel_->status();
    EXPECT_EQ(WriteLevelLayout(panel_->editor().ToLayout()), before);
  }
  EXPECT_EQ(Progress(), settings_before_);
}

}  // namespace
}  // namespace aquaturn
