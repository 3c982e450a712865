// Undo's snapshots: what they hold, when they are taken and kept, how they go back.
#include "game/undo.h"

#include <memory>
#include <utility>

#include "engine/input.h"
#include "engine/input_record.h"
#include "engine/log.h"
#include "engine/time.h"
#include "game/board/rotating_pipes.h"
#include "game/gameplay.h"
#include "game/progress.h"

namespace aquaturn {

struct UndoHistory::Snapshot {
  std::unique_ptr<RotatingPipes> board;
  std::vector<RotatingPipe> pieces;  // the level's pieces, in the level's order
  engine::Random::State random{};
  long long board_step = 0;
};

namespace {

// The parts of the board a snapshot leaves out (see undo.h), moved out and back in.
struct LeftOut {
  std::vector<std::optional<std::vector<std::uint8_t>>> colliders;
  std::vector<std::vector<std::uint8_t>> colliders_array;
  std::vector<Square> squares;
  std::vector<std::int32_t> filled_squares;
  ContactScratch contacts;

  void Take(RotatingPipes& board) {
    contacts = std::move(board._water._contact_scratch);
    colliders = std::move(board._pipe_colliders);
    colliders_array = std::move(board._pipe_colliders_array);
    squares = std::move(board._water._squares);
    filled_squares = std::move(board._water._filled_squares);
  }
  void Give(RotatingPipes& board) {
    board._water._contact_scratch = std::move(contacts);
    board._pipe_colliders = std::move(colliders);
    board._pipe_colliders_array = std::move(colliders_array);
    board._water._squares = std::move(squares);
    board._water._filled_squares = std::move(filled_squares);
  }
};

template <class F>
void ForEachPiece(const engine::GameObject* level, F&& f) {
  if (!level) return;
  for (const auto& child : level->children()) {
    if (RotatingPipe* pipe = child->GetComponent<RotatingPipe>()) f(*pipe);
  }
}

}  // namespace

// The lists hold room for every snapshot there can be, so a step's push never allocates.
UndoHistory::UndoHistory() {
  snapshots_.reserve(kMaxSnapshots + 1);
  ready_.reserve(kMaxSnapshots + kReady + 1);
}

UndoHistory::UndoHistory(const UndoHistory& other) : UndoHistory() {
  static_cast<engine::Component&>(*this) = other;
}

UndoHistory::~UndoHistory() {
  if (_undo == this) _undo = nullptr;
}

void UndoHistory::Clear() {
  while (!snapshots_.empty() && ready_.size() < kReady) {
    ready_.push_back(std::move(snapshots_.back()));
    snapshots_.pop_back();
  }
  snapshots_.clear();
  if (pending_ && ready_.size() < kReady) ready_.push_back(std::move(pending_));
  pending_.reset();
  level_ = nullptr;
}

void UndoHistory::Update() {
  RotatingPipes* board = RotatingPipes::_rotating_pipes;
  const engine::GameObject* level = Gameplay::_current_level_object;
  if (!board || !level) return;
  std::size_t pieces = 0;
  ForEachPiece(level, [&](RotatingPipe&) { ++pieces; });
  // Snapshots made for another level have the wrong number of pieces: made again.
  std::erase_if(ready_,
                [&](const std::unique_ptr<Snapshot>& s) { return s->pieces.size() != pieces; });
  // Undone snapshots came back here: what is more than a frame needs goes.
  if (ready_.size() > kReady) ready_.resize(kReady);
  while (ready_.size() < kReady) {
    auto s = std::make_unique<Snapshot>();
    LeftOut aside;
    aside.Take(*board);
    s->board = std::make_unique<RotatingPipes>(*board);
    aside.Give(*board);
    s->board->_water._slots_in_play.reserve(static_cast<std::size_t>(RotatingPipes::MAX_BALLS));
    ForEachPiece(level, [&](RotatingPipe& pipe) { s->pieces.push_back(pipe); });
    ready_.push_back(std::move(s));
  }
}

void UndoHistory::Take(RotatingPipes& board, long long board_step) {
  std::size_t pieces = 0;
  ForEachPiece(Gameplay::_current_level_object, [&](RotatingPipe&) { ++pieces; });
  if (ready_.empty() || ready_.back()->pieces.size() != pieces) {
    if (!short_reported_)
      engine::Log::Warning("No snapshot ready for this tap; it cannot be undone");
    short_reported_ = true;
    return;
  }
  std::unique_ptr<Snapshot> s = std::move(ready_.back());
  ready_.pop_back();
  // The board's value without the parts left out: moved aside while it is copied.
  LeftOut aside;
  aside.Take(board);
  *s->board = board;
  aside.Give(board);
  std::size_t k = 0;
  ForEachPiece(Gameplay::_current_level_object, [&](RotatingPipe& pipe) { s->pieces[k++] = pipe; });
  s->random = engine::Random::GetState();
  s->board_step = board_step;
  pending_ = std::move(s);
}

bool UndoHistory::Keep(RotatingPipes& board, long long board_step) {
  if (level_ != Gameplay::_current_level_object) {
    Clear();
    level_ = Gameplay::_current_level_object;
    level_number_ = Gameplay::_level_number;
  }
  Take(board, board_step);
  if (!pending_) return false;
  snapshots_.push_back(std::move(pending_));
  if (snapshots_.size() > kMaxSnapshots) snapshots_.erase(snapshots_.begin());
  return true;
}

void UndoHistory::BeforeStep(RotatingPipes& board, long long board_step) {
  const engine::GameObject* level = Gameplay::_current_level_object;
  if (level != level_ || Gameplay::_level_number != level_number_) {
    Clear();
    level_ = level;
    level_number_ = Gameplay::_level_number;
  }
  // Only a step in which a finger comes down on the board, or a key turns, can turn a piece.
  const bool covered = Gameplay::_gameplay && Gameplay::_gameplay->BoardCovered();
  if (covered || board._completion._win_status != WinStatus::Playing ||
      (engine::Input::touchCount() <= board._pieces._last_touch_count && !board._pieces._key_tap))
    return;
  taps_before_ = TapsOnBoard();
  Take(board, board_step);
}

void UndoHistory::AfterStep(const RotatingPipes& /*board*/) {
  if (!pending_) return;
  if (TapsOnBoard() > taps_before_) {
    snapshots_.push_back(std::move(pending_));
    if (snapshots_.size() > kMaxSnapshots) snapshots_.erase(snapshots_.begin());
  } else {
    ready_.push_back(std::move(pending_));
  }
}

long long UndoHistory::Undo(RotatingPipes& board) {
  if (snapshots_.empty() || board._completion._win_status == WinStatus::Win ||
      Gameplay::_current_level_object != level_)
    return -1;
  std::unique_ptr<Snapshot> s = std::move(snapshots_.back());
  snapshots_.pop_back();
  // The board takes the snapshot's value, the parts left out kept as they are.
  const int touches = engine::Input::touchCount();
  LeftOut aside;
  aside.Take(board);
  board = *s->board;
  aside.Give(board);
  // Fingers down now were seen already: none of them is a new tap on the board.
  board._pieces._prev_clicking = board._pieces._clicking = touches > 0;
  board._pieces._last_touch_count = touches;
  board._pieces._key_tap = false;  // the key's turn the snapshot was taken for is the one undone
  std::size_t k = 0;
  ForEachPiece(Gameplay::_current_level_object, [&](RotatingPipe& pipe) {
    if (k >= s->pieces.size()) return;
    pipe = s->pieces[k];
    pipe.UpdateObject1Alpha();
    if (pipe._mask_object2) pipe.UpdateObject2Alpha();
    ++k;
  });
  engine::Random::SetState(s->random);
  const long long step = s->board_step;
  ready_.push_back(std::move(s));
  return step;
}

std::size_t UndoHistory::SnapshotBytes() const {
  const Snapshot* s = snapshots_.empty() ? nullptr : snapshots_.back().get();
  if (!s) return 0;
  const RotatingPipes& b = *s->board;
  auto bytes_of = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
  const WallScratch& w = b._water._wall_scratch;
  return sizeof(Snapshot) + sizeof(RotatingPipes) + bytes_of(b._water._balls) +
         bytes_of(b._water._slots_in_play) + bytes_of(s->pieces) + bytes_of(w.note) +
         bytes_of(w.position) + bytes_of(w.normal);
}

void UndoGesture::Update() {
  const int n = engine::Input::touchCount();  // fingers on the board, not on controls
  const float now = engine::Time::unscaledTime();
  UndoHistory* history = UndoHistory::_undo;
  if (!history) return;
  if (started_ < 0) {
    // The depth before the landing finger's step: that step may have kept its turn already.
    if (n == 0) {
      depth_ = history->depth();
      return;
    }
    started_ = now;
    fingers_ = n;
    second_in_time_ = n >= 2;
    return;
  }
  if (n > fingers_) {
    if (fingers_ == 1 && n == 2 && now - started_ <= kTogether) second_in_time_ = true;
    fingers_ = n;
  }
  if (n > 0) {
    if (now - started_ > kTap) fingers_ = 3;  // too long for a tap: no gesture
    return;
  }
  // All lifted: a two-finger tap undoes its own turns and the one before.
  if (fingers_ == 2 && second_in_time_ && now - started_ <= kTap &&
      !engine::InputRecords::replaying()) {
    const std::size_t own = history->depth() > depth_ ? history->depth() - depth_ : 0;
    for (std::size_t k = 0; k <= own; ++k) engine::InputRecords::Call("Undo");
  }
  started_ = -1;
  depth_ = history->depth();
}

}  // namespace aquaturn
