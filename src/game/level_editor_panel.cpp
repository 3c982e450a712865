// The level editor's screen: its controls, the jobs it hands to the front end's thread, and
// its layout for the screen.
#include "game/level_editor_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/render_components.h"
#include "engine/ui_image.h"
#include "framework/button_script.h"
#include "game/interface_scene.h"
#include "game/level_link.h"
#include "game/level_map.h"
#include "game/levels/pipe_connections.h"
#include "game/ui_elements.h"

namespace aquaturn {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Rect;
using Shape = engine::UiImage::Shape;

constexpr Color kBacking{0.07f, 0.09f, 0.14f, 1};
constexpr Color kInk{0.91f, 0.92f, 0.95f, 1};
constexpr Color kDim{0.62f, 0.66f, 0.74f, 1};
constexpr Color kButton{0.23f, 0.25f, 0.30f, 1};
constexpr Color kChosen{0.23f, 0.51f, 0.77f, 1};
constexpr Color kOff{0.16f, 0.17f, 0.21f, 1};
constexpr Color kCell{0.15f, 0.16f, 0.21f, 1};
constexpr Color kNotedCell{0.38f, 0.13f, 0.16f, 1};
constexpr Color kPipe{0.87f, 0.89f, 0.92f, 1};
constexpr Color kSecondPipe{0.79f, 0.70f, 0.48f, 1};
constexpr Color kWet{0.36f, 0.64f, 0.98f, 1};
constexpr Color kNote{1.0f, 0.62f, 0.62f, 1};
constexpr Color kGood{0.55f, 0.86f, 0.55f, 1};
constexpr Color kProgressBar{0.36f, 0.64f, 0.98f, 1};
constexpr Color kClose{0.94f, 0.40f, 0.40f, 1};
// The water kinds a source pours, as the board colours them: plain, then the three colours.
constexpr Color kKinds[4] = {{0.61f, 0.78f, 1.0f, 1},
                             {0.23f, 0.51f, 0.96f, 1},
                             {0.94f, 0.27f, 0.27f, 1},
                             {0.13f, 0.77f, 0.37f, 1}};
constexpr int kLayer = 14;  // over the level map
constexpr int kControlLayer = 15;

const char* const kToolLabels[LevelEditorPanel::kTools] = {
    "Source", "Bowl",     "Bend",  "Straight", "Crossing", "Dbl bend",
    "Str 2",  "Junction", "4-way", "Turn",     "Colour",   "Erase"};

std::string CellName(int column, int row) {
  return "Cell" + std::to_string(column) + "_" + std::to_string(row);
}

std::string Millions(std::int64_t steps) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f M", static_cast<double>(steps) / 1e6);
  return text;
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", s);
  return text;
}

// A text's size that fits `width` (the interface font is about half as wide as it is tall).
float FitText(const std::string& text, float width, float size) {
  const float chars = static_cast<float>(std::max<std::size_t>(text.size(), 1));
  return std::min(size, width / (0.52f * chars));
}

void SetText(GameObject* o, const std::string& text, Color color) {
  if (auto* t = o->GetComponent<engine::TextElement>()) {
    t->text = text;
    t->color = color;
  }
}

void SetColor(GameObject* o, Color color) {
  if (auto* image = o->GetComponent<engine::UiImage>()) image->color = color;
}

GameObject* TextButton(GameObject* parent, const std::string& name, const std::string& label,
                       std::function<void()> action) {
  GameObject* o = ui::Element(parent, name, kControlLayer, true);
  ui::Look(o, Shape::RoundedRect, kButton, 0.35f);
  ui::Text(ui::Element(o, "Label", kControlLayer, false), label, kInk);
  ui::Button(o, std::move(action));
  return o;
}

void PlaceButton(GameObject* o, Rect r, float text_size) {
  ui::Place(o, r);
  if (GameObject* label = o->Find("Label")) {
    const auto* t = label->GetComponent<engine::TextElement>();
    ui::Place(label, r, FitText(t ? t->text : "", r.width * 0.9f, text_size));
  }
}

void Enable(GameObject* button, bool on) {
  if (auto* b = button->GetComponent<ButtonScript>()) b->SetInteractable(on);
  SetColor(button, on ? kButton : kOff);
  if (GameObject* label = button->Find("Label"))
    SetText(label, label->GetComponent<engine::TextElement>()->text, on ? kInk : kDim);
}

}  // namespace

LevelEditorPanel::~LevelEditorPanel() {
  StopJob();
  if (_editor_panel == this) _editor_panel = nullptr;
}

LevelEditorPanel* BuildLevelEditorPanel(GameObject& canvas, EditorHost host) {
  GameObject* holder = canvas.CreateChild("Editor");
  auto* p = holder->AddComponent<LevelEditorPanel>();
  p->host = std::move(host);
  GameObject* panel = p->panel = ui::Element(holder, "Panel", kLayer, true);
  ui::Look(panel, Shape::RoundedRect, kBacking, 0);
  auto* title = ui::Text(ui::Element(panel, "Title", kLayer, false), "Level editor", kInk);
  (void)title;
  GameObject* close = ui::Element(panel, "CloseButton", kControlLayer, true);
  auto* close_look = ui::Look(close, Shape::Circle, kClose);
  close_look->icon = "close";
  ui::Button(close, [p] { p->Open(false); });

  ui::Text(ui::Element(panel, "Columns", kLayer, false), "", kInk);
  ui::Text(ui::Element(panel, "Rows", kLayer, false), "", kInk);
  TextButton(panel, "ColumnsLess", "-", [p] { p->ResizeBy(-1, 0); });
  TextButton(panel, "ColumnsMore", "+", [p] { p->ResizeBy(1, 0); });
  TextButton(panel, "RowsLess", "-", [p] { p->ResizeBy(0, -1); });
  TextButton(panel, "RowsMore", "+", [p] { p->ResizeBy(0, 1); });
  TextButton(panel, "Clear", "Clear", [p] { p->ClearBoard(); });
  for (int t = 0; t < LevelEditorPanel::kTools; ++t) {
    TextButton(panel, "Tool" + std::to_string(t), kToolLabels[t], [p, t] { p->ChooseTool(t); });
  }
  GameObject* grid = ui::Element(panel, "Grid", kLayer, false);
  for (int r = 0; r < kLayoutMaxRows; ++r) {
    for (int c = 0; c < kLayoutMaxColumns; ++c) {
      GameObject* cell = ui::Element(grid, CellName(c, r), kControlLayer, true);
      ui::Look(cell, Shape::RoundedRect, kCell, 0.18f);
      ui::Button(cell, [p, c, r] { p->TapCell(c, r); });
      cell->GetComponent<ButtonScript>()->_play_sound = false;
      for (int slot = 0; slot < 2; ++slot) {
        for (int side = 0; side < 4; ++side) {
          GameObject* arm = ui::Element(cell, "Arm" + std::to_string(slot) + std::to_string(side),
                                        kControlLayer, false);
          ui::Look(arm, Shape::RoundedRect, kPipe, 0.5f);
        }
      }
      ui::Look(ui::Element(cell, "Hub", kControlLayer, false), Shape::Circle, kPipe);
      ui::Look(ui::Element(cell, "HubInside", kControlLayer, false), Shape::Circle, kCell);
      ui::Text(ui::Element(cell, "Badge", kControlLayer, false), "", kNote);
    }
  }
  for (int n = 0; n < LevelEditorPanel::kShownNotes; ++n) {
    GameObject* note = ui::Element(panel, "Note" + std::to_string(n), kLayer, false);
    note->GetComponent<engine::UiRect>()->text_align = 0;
    ui::Text(note, "", kNote);
  }
  ui::Text(ui::Element(panel, "Verdict", kLayer, false), "", kInk);
  GameObject* progress = ui::Element(panel, "Progress", kLayer, false);
  ui::Look(progress, Shape::RoundedRect, kOff, 1);
  ui::Look(ui::Element(progress, "Bar", kLayer, false), Shape::RoundedRect, kProgressBar, 1);
  TextButton(panel, "PlayIt", "Play it", [p] { p->PlayIt(); });
  TextButton(panel, "Share", "Share", [p] { p->Share(); });
  TextButton(panel, "Export", "Export", [p] { p->Export(); });
  TextButton(panel, "Import", "Import", [p] { p->Import(); });
  ui::Text(ui::Element(panel, "Status", kLayer, false), "", kDim);
  panel->SetActive(false);
  p->SetBoard(LevelEditor(4, 5));
  return p;
}

void OpenLevelEditor(bool open) {
  if (LevelEditorPanel::_editor_panel) LevelEditorPanel::_editor_panel->Open(open);
}

void LevelEditorPanel::Open(bool open) {
  if (open) OpenLevelMap(false);
  panel->SetActive(open);
  if (open) {
    Refresh();
    LayOut();
  }
}

void LevelEditorPanel::ChooseTool(int tool) {
  if (tool >= 0 && tool < kTools) tool_ = tool;
  Refresh();
}

void LevelEditorPanel::TapCell(int column, int row) {
  bool changed = false;
  const std::optional<EditorPiece> piece = editor_.At(column, row);
  if (tool_ == kTurnTool) {
    changed = editor_.Turn(column, row);
  } else if (tool_ == kColourTool) {
    changed = piece && editor_.SetKind(column, row, (piece->kind + 1) % 4);
  } else if (tool_ == kEraseTool) {
    changed = editor_.Remove(column, row);
  } else if (piece && piece->type == tool_) {
    changed = editor_.Turn(column, row);  // the same piece again: its start rotation
  } else {
    changed = editor_.Place(column, row, tool_);
  }
  if (changed) Edited();
}

void LevelEditorPanel::ResizeBy(int columns, int rows) {
  if (editor_.Resize(editor_.columns() + columns, editor_.rows() + rows)) {
    Edited();
  } else {
    SetStatus(columns + rows > 0 ? "The grid is at its largest (6 x 7)"
                                 : "Remove the pieces outside first");
    Refresh();
  }
}

void LevelEditorPanel::ClearBoard() {
  editor_.Clear();
  Edited();
}

void LevelEditorPanel::SetBoard(const LevelEditor& editor) {
  editor_ = editor;
  Edited();
}

double LevelEditorPanel::progress() const {
  return job_ && !job_->done.load(std::memory_order_acquire)
             ? std::clamp(job_->progress.load(std::memory_order_relaxed), 0.0, 1.0)
             : 0.0;
}

void LevelEditorPanel::StopJob() {
  if (job_) job_->stop = true;
  job_.reset();
}

void LevelEditorPanel::StartJob(std::shared_ptr<Job> job, std::function<void(Job&)> work) {
  job_ = job;
  auto run = [job, work = std::move(work)] {
    work(*job);
    job->done.store(true, std::memory_order_release);
  };
  if (host.run_in_background) {
    host.run_in_background(std::move(run));
  } else {
    run();
  }
  TakeJob();
}

void LevelEditorPanel::Edited() {
  StopJob();
  notes_ = editor_.Check();
  proof_ = Proof::kNone;
  proved_ = {};
  solved_ = {};
  if (!notes_.empty()) {
    verdict_ = Verdict::kNotes;
  } else {
    // The verdict of the board as it is now, off the game's thread.
    verdict_ = Verdict::kChecking;
    solved_layout_ = editor_.ToLayout();
    auto job = std::make_shared<Job>();
    StartJob(job, [layout = solved_layout_](Job& j) {
      SolveOptions options;
      options.max_steps = kEditorSolveSteps;
      options.stop_after_solutions = 99;
      options.stop = &j.stop;
      options.progress = [&j](std::int64_t steps) {
        j.progress.store(static_cast<double>(steps) / static_cast<double>(kEditorSolveSteps),
                         std::memory_order_relaxed);
      };
      j.solved = SolveLayout(layout, options);
    });
  }
  Refresh();
}

void LevelEditorPanel::PlayIt() {
  if (verdict_ != Verdict::kSolvable || proof_ == Proof::kPlaying) return;
  if (!host.prove) {
    SetStatus("This game cannot play a level apart");
    Refresh();
    return;
  }
  LevelLayout layout = solved_layout_;
  layout.solution = ToLayoutSolution(layout, solved_);
  proof_ = Proof::kPlaying;
  proved_ = {};
  auto job = std::make_shared<Job>();
  job->proof = true;
  engine::Log::Info("Editor: playing " + layout.name + " in a game of its own");
  StartJob(job, [layout, prove = host.prove](Job& j) {
    j.proved = prove(
        layout,
        [&j](double seconds) {
          j.progress.store(seconds / kEditorProofSeconds, std::memory_order_relaxed);
        },
        j.stop);
  });
  Refresh();
}

void LevelEditorPanel::TakeJob() {
  if (!job_ || !job_->done.load(std::memory_order_acquire)) return;
  std::shared_ptr<Job> job = std::move(job_);
  if (job->stop) return;
  if (job->proof) {
    proved_ = job->proved;
    proof_ = proved_.won ? Proof::kWon : Proof::kLost;
    engine::Log::Info(proved_.won ? "Editor: the water won it in " + Seconds(proved_.win_seconds)
                                  : "Editor: the water did not win it: " + proved_.error);
  } else {
    solved_ = job->solved;
    verdict_ = solved_.status == SolveStatus::kSolved
                   ? (solved_.start_solved ? Verdict::kStartSolved : Verdict::kSolvable)
               : solved_.status == SolveStatus::kUnsolvable ? Verdict::kUnsolvable
               : solved_.status == SolveStatus::kTooLarge   ? Verdict::kTooLarge
                                                            : Verdict::kNotes;
    if (solved_.status == SolveStatus::kBadLayout) notes_.push_back({-1, -1, solved_.error});
  }
  Refresh();
}

LevelLayout LevelEditorPanel::ExportLayout() const {
  LevelLayout layout = editor_.ToLayout();
  if (!layout.solution && (verdict_ == Verdict::kSolvable || verdict_ == Verdict::kStartSolved))
    layout.solution = ToLayoutSolution(layout, solved_);
  return layout;
}

void LevelEditorPanel::Export() {
  if (!host.export_layout) {
    SetStatus("This game keeps no files");
  } else {
    std::string error;
    const std::string where = host.export_layout(WriteLevelLayout(ExportLayout()), &error);
    SetStatus(where.empty() ? "Not exported: " + error : "Exported to " + where);
  }
  Refresh();
}

void LevelEditorPanel::Import() {
  if (!host.import_layout) {
    SetStatus("This game keeps no files");
    Refresh();
    return;
  }
  std::string error;
  std::optional<std::string> text = host.import_layout(&error);
  if (!text) {
    SetStatus("Not imported: " + error);
    Refresh();
    return;
  }
  LayoutReadResult read = ParseLevelLayout(*text, "imported level");
  std::optional<LevelEditor> board;
  if (read.layout) board = LevelEditor::FromLayout(*read.layout, &error);
  if (!board) {
    // The board being drawn stays as it is.
    SetStatus("Not imported: " + (read.layout ? error : read.error));
    Refresh();
    return;
  }
  SetStatus("Imported " + board->name());
  SetBoard(*board);
}

void LevelEditorPanel::Share() {
  if (proof_ != Proof::kWon) {
    SetStatus("The water must win it first: Play it");
  } else {
    std::string error;
    const std::string fragment = EncodeLevelLink(solved_layout_, nullptr, &error);
    if (fragment.empty()) {
      SetStatus("Not shared: " + error);
    } else {
      const std::string told = host.share ? host.share(fragment) : "";
      SetStatus("#" + fragment + (told.empty() ? "" : "  (" + told + ")"));
    }
  }
  Refresh();
}

void LevelEditorPanel::Update() {
  TakeJob();
  if (!is_open()) return;
  if (job_) Refresh();  // the progress bar moves
  LayOut();
}

void LevelEditorPanel::Refresh() {
  if (!panel) return;
  // The verdict in words.
  switch (verdict_) {
    case Verdict::kNone:
      verdict_text_.clear();
      break;
    case Verdict::kNotes:
      verdict_text_ = "Fix the notes to check the level";
      break;
    case Verdict::kChecking:
      verdict_text_ = "Checking...";
      if (job_) {
        verdict_text_ += " " +
                         Millions(static_cast<std::int64_t>(
                             progress() * static_cast<double>(kEditorSolveSteps))) +
                         " steps";
      }
      break;
    case Verdict::kSolvable:
    case Verdict::kStartSolved: {
      const std::string count = solved_.solutions_capped
                                    ? std::to_string(solved_.solutions - 1) + "+"
                                    : std::to_string(solved_.solutions);
      verdict_text_ = "Solvable: " + count + (solved_.solutions == 1 ? " solution" : " solutions") +
                      ", fewest taps " + std::to_string(solved_.taps_needed);
      if (verdict_ == Verdict::kStartSolved) verdict_text_ = "Solved at the start: turn a piece";
      break;
    }
    case Verdict::kUnsolvable:
      verdict_text_ = "No solution: no turns bring the water to every bowl";
      break;
    case Verdict::kTooLarge:
      verdict_text_ = "Too large to check (over " + Millions(kEditorSolveSteps) + " steps)";
      break;
  }
  if (proof_ == Proof::kPlaying) {
    verdict_text_ = "Playing it: " + Seconds(progress() * kEditorProofSeconds) + " of " +
                    Seconds(kEditorProofSeconds);
  } else if (proof_ == Proof::kWon) {
    verdict_text_ = "Won! The water filled every bowl in " + Seconds(proved_.win_seconds);
  } else if (proof_ == Proof::kLost) {
    verdict_text_ = "Not won: " + proved_.error;
  }
  GameObject* p = panel;
  SetText(p->Find("Columns"), "Columns " + std::to_string(editor_.columns()), kInk);
  SetText(p->Find("Rows"), "Rows " + std::to_string(editor_.rows()), kInk);
  for (int t = 0; t < kTools; ++t)
    SetColor(p->Find("Tool" + std::to_string(t)), t == tool_ ? kChosen : kButton);
  Enable(p->Find("PlayIt"),
         verdict_ == Verdict::kSolvable && proof_ != Proof::kPlaying && host.prove);
  Enable(p->Find("Share"), proof_ == Proof::kWon);
  Enable(p->Find("Export"), static_cast<bool>(host.export_layout));
  Enable(p->Find("Import"), static_cast<bool>(host.import_layout));

  // The board: the start as drawn, or once the water has won, the pieces turned as the
  // solution turns them with the water's way through them.
  const bool won = proof_ == Proof::kWon;
  std::vector<int> directions(static_cast<std::size_t>(kLayoutMaxColumns * kLayoutMaxRows), -1);
  std::vector<int> wet(directions.size(), 0);
  if (won) {
    for (std::size_t i = 0; i < solved_layout_.pieces.size() && i < solved_.directions.size();
         ++i) {
      auto [c, r] = LayoutCell(solved_layout_, solved_layout_.pieces[i]);
      if (c < 0 || r < 0 || c >= kLayoutMaxColumns || r >= kLayoutMaxRows) continue;
      const std::size_t at = static_cast<std::size_t>(r * kLayoutMaxColumns + c);
      directions[at] = solved_.directions[i];
      wet[at] = i < solved_.wet.size() ? solved_.wet[i] : 0;
    }
  }
  std::vector<int> badge(directions.size(), 0);
  for (std::size_t n = 0; n < notes_.size(); ++n) {
    const EditorNote& note = notes_[n];
    if (note.column >= 0 && note.row >= 0 && note.column < kLayoutMaxColumns &&
        note.row < kLayoutMaxRows) {
      int& b = badge[static_cast<std::size_t>(note.row * kLayoutMaxColumns + note.column)];
      if (b == 0) b = static_cast<int>(n) + 1;
    }
  }
  GameObject* grid = p->Find("Grid");
  for (int r = 0; r < kLayoutMaxRows; ++r) {
    for (int c = 0; c < kLayoutMaxColumns; ++c) {
      GameObject* cell = grid->Find(CellName(c, r));
      const bool inside = c < editor_.columns() && r < editor_.rows();
      cell->SetActive(inside);
      if (!inside) continue;
      const std::size_t at = static_cast<std::size_t>(r * kLayoutMaxColumns + c);
      SetColor(cell, badge[at] ? kNotedCell : kCell);
      SetText(cell->Find("Badge"), badge[at] ? std::to_string(badge[at]) : "", kNote);
      const std::optional<EditorPiece> piece = editor_.At(c, r);
      const int direction = piece ? (directions[at] >= 0 ? directions[at] : piece->direction) : 0;
      for (int slot = 0; slot < 2; ++slot) {
        const int open = piece ? PipeOpenSides(piece->type, slot, direction) : 0;
        const bool slot_wet = (wet[at] >> slot & 1) != 0;
        const Color ink = slot_wet                                                 ? kWet
                          : slot == 1 || (piece && piece->type == kStraightSecond) ? kSecondPipe
                                                                                   : kPipe;
        for (int side = 0; side < 4; ++side) {
          GameObject* arm = cell->Find("Arm" + std::to_string(slot) + std::to_string(side));
          arm->SetActive((open >> side & 1) != 0);
          SetColor(arm, ink);
        }
      }
      const bool hub = piece && (piece->type == kWaterSource || piece->type == kDestination);
      GameObject* hub_object = cell->Find("Hub");
      hub_object->SetActive(hub);
      cell->Find("HubInside")->SetActive(piece && piece->type == kDestination);
      if (hub) {
        SetColor(hub_object,
                 piece->type == kWaterSource ? kKinds[std::clamp(piece->kind, 0, 3)] : kPipe);
        SetColor(cell->Find("HubInside"), won && wet[at] ? kWet : kCell);
      }
    }
  }
  for (int n = 0; n < kShownNotes; ++n) {
    std::string text;
    if (n < static_cast<int>(notes_.size())) {
      text = std::to_string(n + 1) + ". " + notes_[static_cast<std::size_t>(n)].text;
      if (n == kShownNotes - 1 && static_cast<int>(notes_.size()) > kShownNotes)
        text += "  (+" + std::to_string(notes_.size() - kShownNotes) + " more)";
    }
    SetText(p->Find("Note" + std::to_string(n)), text, kNote);
  }
  SetText(p->Find("Verdict"), verdict_text_,
          won                                                             ? kGood
          : (verdict_ == Verdict::kSolvable || proof_ == Proof::kPlaying) ? kInk
                                                                          : kNote);
  if (verdict_ == Verdict::kChecking || verdict_ == Verdict::kSolvable) {
    SetText(p->Find("Verdict"), verdict_text_, won ? kGood : kInk);
  }
  p->Find("Progress")->SetActive(job_ != nullptr);
  SetText(p->Find("Status"), status_, kDim);
}

void LevelEditorPanel::LayOut() {
  const engine::DeviceInfo& device = engine::Device::info();
  const Rect safe = device.safe_area;
  const float u = InterfaceLayout::UnitFor(device);
  GameObject* p = panel;
  ui::Place(
      p, {0, 0, static_cast<float>(device.screen_width), static_cast<float>(device.screen_height)});
  const float width = std::min(360 * u, safe.width) - 16 * u;
  const float x = safe.x + (safe.width - width) * 0.5f;
  const float gap = 5 * u;
  float top = safe.y + safe.height - 8 * u;
  auto row = [&](float h) {
    top -= h;
    const float y = top;
    top -= gap;
    return y;
  };

  float y = row(34 * u);
  ui::Place(p->Find("Title"), {x, y, width - 40 * u, 34 * u}, 22 * u);
  ui::Place(p->Find("CloseButton"), {x + width - 34 * u, y, 34 * u, 34 * u});

  y = row(30 * u);
  const float small = 30 * u;
  const float label = 84 * u;
  float cx = x;
  ui::Place(p->Find("Columns"), {cx, y, label, small}, 15 * u);
  cx += label;
  PlaceButton(p->Find("ColumnsLess"), {cx, y, small, small}, 18 * u);
  PlaceButton(p->Find("ColumnsMore"), {cx + small + 4 * u, y, small, small}, 18 * u);
  cx += 2 * small + 12 * u;
  ui::Place(p->Find("Rows"), {cx, y, label * 0.8f, small}, 15 * u);
  cx += label * 0.8f;
  PlaceButton(p->Find("RowsLess"), {cx, y, small, small}, 18 * u);
  PlaceButton(p->Find("RowsMore"), {cx + small + 4 * u, y, small, small}, 18 * u);
  PlaceButton(p->Find("Clear"), {x + width - 56 * u, y, 56 * u, small}, 14 * u);

  const float tool_w = (width - 5 * 4 * u) / 6;
  for (int line = 0; line < 2; ++line) {
    y = row(30 * u);
    for (int k = 0; k < 6; ++k) {
      PlaceButton(p->Find("Tool" + std::to_string(line * 6 + k)),
                  {x + static_cast<float>(k) * (tool_w + 4 * u), y, tool_w, 30 * u}, 13 * u);
    }
  }

  // What goes below the grid, from the bottom of the safe area up.
  const float bottom = safe.y + 8 * u;
  const float status_h = 18 * u, buttons_h = 38 * u, progress_h = 6 * u, verdict_h = 22 * u,
              note_h = 16 * u;
  const float below =
      status_h + buttons_h + progress_h + verdict_h + kShownNotes * note_h + 6 * gap;
  const float grid_h = std::max(top - bottom - below, 40 * u);
  const float cell = std::min({width / static_cast<float>(editor_.columns()),
                               grid_h / static_cast<float>(editor_.rows()), 58 * u});
  const float grid_w = cell * static_cast<float>(editor_.columns());
  const float gx = x + (width - grid_w) * 0.5f;
  const float gy = top - cell * static_cast<float>(editor_.rows());
  GameObject* grid = p->Find("Grid");
  ui::Place(grid, {gx, gy, grid_w, cell * static_cast<float>(editor_.rows())});
  const float inset = cell * 0.04f;
  const float c_size = cell - 2 * inset;
  const float arm = c_size * 0.26f;
  for (int r = 0; r < editor_.rows(); ++r) {
    for (int c = 0; c < editor_.columns(); ++c) {
      GameObject* o = grid->Find(CellName(c, r));
      const float ox = gx + static_cast<float>(c) * cell + inset;
      const float oy = gy + static_cast<float>(r) * cell + inset;
      ui::Place(o, {ox, oy, c_size, c_size});
      const float mx = ox + c_size * 0.5f, my = oy + c_size * 0.5f, half = c_size * 0.5f;
      for (int slot = 0; slot < 2; ++slot) {
        // The second pipe a little narrower, so a crossing shows its two.
        const float t = slot == 0 ? arm : arm * 0.7f;
        const Rect sides[4] = {{ox, my - t * 0.5f, half + t * 0.5f, t},
                               {mx - t * 0.5f, my - t * 0.5f, t, half + t * 0.5f},
                               {mx - t * 0.5f, my - t * 0.5f, half + t * 0.5f, t},
                               {mx - t * 0.5f, oy, t, half + t * 0.5f}};
        for (int side = 0; side < 4; ++side) {
          ui::Place(o->Find("Arm" + std::to_string(slot) + std::to_string(side)), sides[side]);
        }
      }
      const float hub = c_size * 0.56f;
      ui::Place(o->Find("Hub"), {mx - hub * 0.5f, my - hub * 0.5f, hub, hub});
      const float inside = hub * 0.62f;
      ui::Place(o->Find("HubInside"), {mx - inside * 0.5f, my - inside * 0.5f, inside, inside});
      ui::Place(o->Find("Badge"),
                {ox + c_size * 0.62f, oy + c_size * 0.66f, c_size * 0.36f, c_size * 0.32f},
                c_size * 0.3f);
    }
  }
  top = gy - gap;
  for (int n = 0; n < kShownNotes; ++n) {
    y = row(note_h);
    GameObject* note = p->Find("Note" + std::to_string(n));
    const auto* t = note->GetComponent<engine::TextElement>();
    ui::Place(note, {x, y, width, note_h}, FitText(t->text, width, 13 * u));
  }
  y = row(verdict_h);
  GameObject* verdict = p->Find("Verdict");
  ui::Place(verdict, {x, y, width, verdict_h}, FitText(verdict_text_, width, 16 * u));
  y = row(progress_h);
  ui::Place(p->Find("Progress"), {x, y, width, progress_h});
  ui::Place(p->Find("Progress/Bar"),
            {x, y, std::max(progress_h, width * static_cast<float>(progress())), progress_h});
  y = row(buttons_h);
  const float button_w = (width - 3 * 6 * u) / 4;
  const char* buttons[] = {"PlayIt", "Share", "Export", "Import"};
  for (int k = 0; k < 4; ++k) {
    PlaceButton(p->Find(buttons[k]),
                {x + static_cast<float>(k) * (button_w + 6 * u), y, button_w, buttons_h}, 16 * u);
  }
  y = row(status_h);
  ui::Place(p->Find("Status"), {x, y, width, status_h}, FitText(status_, width, 12 * u));
}

}  // namespace aquaturn
