// Undo: takes back the last tap that turned a piece, again and again to the level's start,
// leaving the pieces and the water exactly as they were before that tap.
//
// A snapshot per tap. In the fixed step in which a finger comes down on the board, the step
// first copies everything it reads and writes into a snapshot made ready beforehand (so the
// step allocates nothing; the frames after a tap make the next ones ready): the board component
// (registers, per-cell arrays, the particle pool and its lists, the flow's and the walls'
// persistent state, the step counter, the win state), every piece of the level (rotation, its
// turning curve, covers, bowl counts) and the random generator. If the step turned a piece the copy
// is kept, else it is reused for the next finger. An undo puts the copy back and sets the board's
// clock back by the steps since (Gameplay::BoardTime), so a turn that was under way goes on as it
// did. From there the water is the same to the bit as in a play without the tap.
//
// What is not copied is what the step either never changes or rebuilds before it reads: the
// collision masks, the square hash with its list of filled squares (the step empties the
// squares that list names, then fills them again from the particles) and the contact pass's
// working copies. The live ones stay. A snapshot is then about 360 kB (bench/undo_bench.cpp).
//
// Limits: at most kMaxSnapshots taps are kept (the oldest go first; the level's start is then
// out of reach by undo, a retry still gets there); none during a win; the history is dropped
// when the level is retried or changes.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/context.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "game/board/level_objects.h"

namespace aquaturn {

class RotatingPipes;

class UndoHistory final : public engine::ComponentBase<UndoHistory> {
 public:
  static constexpr std::size_t kMaxSnapshots = 100;
  static constexpr std::size_t kReady = 4;  // snapshots made ready for the steps of one frame
  static inline engine::PerGame<UndoHistory*> _undo{nullptr};

  UndoHistory();
  UndoHistory(const UndoHistory&);
  ~UndoHistory() override;
  void Awake() override { _undo = this; }
  // Makes snapshots ready (allocating here, in the frame, never in a step).
  void Update() override;

  // Around the board's fixed step (Gameplay::FixedUpdate): `board_step` is the board's clock in
  // steps (Gameplay's steps less those undone).
  void BeforeStep(RotatingPipes& board, long long board_step);
  void AfterStep(const RotatingPipes& board);

  // Puts the board back as it was before the last kept tap. Returns the board's clock in steps
  // at that moment, or -1 (nothing changed) when there is nothing to undo.
  long long Undo(RotatingPipes& board);
  std::size_t depth() const { return snapshots_.size(); }
  // Keeps a snapshot of the board as it is now, as a tap's step would (what the benchmarks
  // time). False when none was ready (call Update first).
  bool Keep(RotatingPipes& board, long long board_step);
  void Clear();
  // Bytes one snapshot holds (the board's arrays and lists), for the benchmark's note.
  std::size_t SnapshotBytes() const;

 private:
  struct Snapshot;
  void Take(RotatingPipes& board, long long board_step);
  std::vector<std::unique_ptr<Snapshot>> snapshots_;
  std::unique_ptr<Snapshot> pending_;  // taken before this step; kept if the step turned one
  std::vector<std::unique_ptr<Snapshot>> ready_;  // made for the level on the board
  bool short_reported_ = false;
  long long taps_before_ = 0;
  const engine::GameObject* level_ = nullptr;
  int level_number_ = 0;
};

// The undo gesture: two fingers that come down on the board within kTogether seconds of each
// other and are both lifted within kTap seconds of the first. Each finger's touch is a tap on
// the board as any other (the board cannot know a second will follow), so the gesture takes
// back the turns its own fingers made, then the last turn before them. Calls "Undo" through the
// step's input record, once per turn taken back; a replay makes the recorded calls instead.
class UndoGesture final : public engine::ComponentBase<UndoGesture> {
 public:
  static constexpr float kTogether = 0.25f;  // seconds between the two fingers landing
  static constexpr float kTap = 0.5f;        // seconds from the first landing to both lifted

  void Update() override;

 private:
  int fingers_ = 0;        // most board fingers down at once in this gesture
  float started_ = -1;     // unscaled time the first finger landed; -1: no gesture
  std::size_t depth_ = 0;  // the undo history's depth before it landed
  bool second_in_time_ = false;
};

}  // namespace aquaturn
