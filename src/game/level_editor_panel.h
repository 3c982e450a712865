// The level editor's screen, drawn with the game's own interface over the board: the grid a
// player draws on, the tools, the loader's messages beside their cells, the solver's verdict
// and the water's proof as they come from a thread, sharing, export and import.
//
// The board model and its checks are LevelEditor's (level_editor.h); this is only its screen.
// What only a front end can do (a thread, a second game, files, the clipboard) comes through an
// EditorHost, so the same screen serves any front end that fills one. The panel never touches
// the game's levels or the player's progress: a level leaves it only through the host.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/context.h"
#include "engine/game_object.h"
#include "game/levels/level_editor.h"
#include "game/levels/solver.h"

namespace aquaturn {

// What the water did with a drawn level in a game of its own.
struct LevelProof {
  bool won = false;
  double win_seconds = -1;  // game time of the win
  std::string error;        // why it was not won (or could not be played)
};

struct EditorHost {
  // Runs `job` on a thread of the front end's, never the game's. Empty: jobs run at once on the
  // game's thread (the window waits for them).
  std::function<void(std::function<void()> job)> run_in_background;
  // Plays `layout` (its solution recorded) in a second game with its solution tapped in and
  // says whether the water won it within the bound; reports game seconds to `progress`; ends
  // early once `stop` is set. Called on the background thread. Empty: no "Play it".
  std::function<LevelProof(const LevelLayout& layout, const std::function<void(double)>& progress,
                           const std::atomic<bool>& stop)>
      prove;
  // Writes a layout file's text where the player keeps levels; returns where it went (shown to
  // the player), or "" with `error`.
  std::function<std::string(const std::string& text, std::string* error)> export_layout;
  // Reads a layout file's text from there; nothing, with `error`, when there is none.
  std::function<std::optional<std::string>(std::string* error)> import_layout;
  // Hands out a level's link fragment ("level=1...."): printed, copied to the clipboard.
  // Returns what the player is told ("copied to the clipboard").
  std::function<std::string(const std::string& fragment)> share;
};

// Game seconds the water has to win a drawn level in, as the level check asks of the game's own.
inline constexpr double kEditorProofSeconds = 40;
// The solver's bound for a drawn level (the largest boards take far fewer).
inline constexpr std::int64_t kEditorSolveSteps = 50'000'000;

// Built under the canvas as
//   Editor                     holder (always active; the panel under it is shown)
//     Panel                    a backing over the whole screen
//       Title, CloseButton
//       Columns, ColumnsLess, ColumnsMore, Rows, RowsLess, RowsMore, Clear
//       Tool0 .. Tool11        the piece types 0 .. 8, then Turn, Colour, Erase
//       Grid/Cell<c>_<r>       the cells (column, row from the bottom): a button; Arm<slot><side>
//                              the pipes' open sides, Hub (a source's water, a bowl), Badge
//                              (the number of its note)
//       Note0 .. Note2         the live check's messages, numbered as the cells' badges
//       Verdict, Progress/Bar  the solver's verdict, the proof; the job's progress
//       PlayIt, Share, Export, Import
//       Status                 what the last button did
class LevelEditorPanel final : public engine::ComponentBase<LevelEditorPanel> {
 public:
  static constexpr int kTools = 12;
  static constexpr int kTurnTool = 9;
  static constexpr int kColourTool = 10;
  static constexpr int kEraseTool = 11;
  static constexpr int kShownNotes = 3;
  static inline engine::PerGame<LevelEditorPanel*> _editor_panel{nullptr};

  enum class Verdict { kNone, kNotes, kChecking, kSolvable, kStartSolved, kUnsolvable, kTooLarge };
  enum class Proof { kNone, kPlaying, kWon, kLost };

  engine::GameObject* panel = nullptr;
  EditorHost host;

  void Awake() override { _editor_panel = this; }
  ~LevelEditorPanel() override;
  void Update() override;

  void Open(bool open);
  bool is_open() const { return panel && panel->active_self(); }

  // What the panel's buttons do (the tests drive these as well as the buttons).
  void ChooseTool(int tool);
  void TapCell(int column, int row);  // the chosen tool on a cell
  void ResizeBy(int columns, int rows);
  void ClearBoard();
  void PlayIt();  // the water's proof of the verdict's level
  void Share();   // once the water has won it
  void Export();
  void Import();
  // A board to edit (a level to draw from), as an import would bring it.
  void SetBoard(const LevelEditor& editor);

  const LevelEditor& editor() const { return editor_; }
  int tool() const { return tool_; }
  Verdict verdict() const { return verdict_; }
  const SolveResult& solve_result() const { return solved_; }
  Proof proof() const { return proof_; }
  const LevelProof& proof_result() const { return proved_; }
  const std::vector<EditorNote>& notes() const { return notes_; }
  const std::string& verdict_text() const { return verdict_text_; }
  const std::string& status() const { return status_; }
  // Share of the running job done, 0 .. 1 (0 when none runs).
  double progress() const;
  // The layout as Export writes it: the board, with the verdict's solution when it has one.
  LevelLayout ExportLayout() const;

 private:
  struct Job {
    std::atomic<bool> stop{false};
    std::atomic<double> progress{0};
    std::atomic<bool> done{false};
    bool proof = false;
    SolveResult solved;  // written by the job before `done`
    LevelProof proved;
  };

  void Edited();  // the board changed: notes again, the old jobs stopped, a new verdict
  void StartJob(std::shared_ptr<Job> job, std::function<void(Job&)> work);
  void StopJob();
  void TakeJob();
  void Refresh();
  void LayOut();
  void SetStatus(std::string text) { status_ = std::move(text); }

  LevelEditor editor_{4, 5};
  int tool_ = kBend;
  std::vector<EditorNote> notes_;
  Verdict verdict_ = Verdict::kNone;
  SolveResult solved_;
  LevelLayout solved_layout_;  // the layout the verdict is of
  Proof proof_ = Proof::kNone;
  LevelProof proved_;
  std::string verdict_text_;
  std::string status_;
  std::shared_ptr<Job> job_;
};

// Builds the panel under the canvas, closed, with the front end's host.
LevelEditorPanel* BuildLevelEditorPanel(engine::GameObject& canvas, EditorHost host);
// Opens (closing the level map) or closes the panel of the game running here, when it has one.
void OpenLevelEditor(bool open);

}  // namespace aquaturn
