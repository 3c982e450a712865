// The level editor's board and its live check through the layout loader.
#include "game/levels/level_editor.h"

#include <cstdlib>

#include "game/levels/solver.h"

namespace aquaturn {
namespace {

constexpr float kEditorCellSize = 2.5f;

std::size_t Index(int column, int row) {
  return static_cast<std::size_t>(row * kLayoutMaxColumns + column);
}

// The piece number of a message of the loader ("pieces[3]...") or of the board check
// ("layout \"x\": pieces[3]..."), or -1 when it is about the whole layout.
int PieceOfMessage(const std::string& text) {
  const std::size_t at = text.find("pieces[");
  if (at == std::string::npos) return -1;
  char* end = nullptr;
  long n = std::strtol(text.c_str() + at + 7, &end, 10);
  if (!end || *end != ']' || n < 0 || n > kLayoutMaxColumns * kLayoutMaxRows) return -1;
  return static_cast<int>(n);
}

}  // namespace

LevelEditor::LevelEditor(int columns, int rows)
    : columns_(columns < 1                   ? 1
               : columns > kLayoutMaxColumns ? kLayoutMaxColumns
                                             : columns),
      rows_(rows < 1                ? 1
            : rows > kLayoutMaxRows ? kLayoutMaxRows
                                    : rows),
      cells_(static_cast<std::size_t>(kLayoutMaxColumns * kLayoutMaxRows)) {}

std::optional<EditorPiece> LevelEditor::At(int column, int row) const {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return std::nullopt;
  return cells_[Index(column, row)];
}

bool LevelEditor::Place(int column, int row, int type) {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return false;
  if (type < 0 || type >= kPipeTypeCount) return false;
  EditorPiece piece;
  piece.type = type;
  if (const auto& old = cells_[Index(column, row)]) piece.direction = old->direction;
  piece.kind = type == kWaterSource ? 1 : 0;
  cells_[Index(column, row)] = piece;
  Edited();
  return true;
}

bool LevelEditor::Turn(int column, int row) {
  if (!At(column, row)) return false;
  auto& piece = *cells_[Index(column, row)];
  piece.direction = (piece.direction + 1) % 4;
  Edited();
  return true;
}

bool LevelEditor::Remove(int column, int row) {
  if (!At(column, row)) return false;
  cells_[Index(column, row)].reset();
  Edited();
  return true;
}

bool LevelEditor::SetKind(int column, int row, int kind) {
  auto piece = At(column, row);
  if (!piece || piece->type != kWaterSource || kind < 0 || kind > 3) return false;
  if (cells_[Index(column, row)]->kind != kind) Edited();
  cells_[Index(column, row)]->kind = kind;
  return true;
}

bool LevelEditor::Resize(int columns, int rows) {
  if (columns < 1 || columns > kLayoutMaxColumns || rows < 1 || rows > kLayoutMaxRows) return false;
  for (int r = 0; r < kLayoutMaxRows; ++r) {
    for (int c = 0; c < kLayoutMaxColumns; ++c) {
      if ((c >= columns || r >= rows) && cells_[Index(c, r)]) return false;
    }
  }
  if (columns != columns_ || rows != rows_) Edited();
  columns_ = columns;
  rows_ = rows;
  return true;
}

void LevelEditor::Clear() {
  for (auto& cell : cells_) cell.reset();
  Edited();
}

std::vector<LevelEditor::Placed> LevelEditor::InLayoutOrder() const {
  std::vector<Placed> out;
  for (int r = rows_ - 1; r >= 0; --r) {
    for (int c = 0; c < columns_; ++c) {
      if (const auto& p = cells_[Index(c, r)]) out.push_back({c, r, *p});
    }
  }
  return out;
}

LevelLayout LevelEditor::ToLayout() const {
  if (imported_) return *imported_;
  return ToLayout(name_);
}

LevelLayout LevelEditor::ToLayout(const std::string& name) const {
  LevelLayout layout;
  layout.name = name;
  layout.cell_size = kEditorCellSize;
  for (const Placed& p : InLayoutOrder()) {
    auto [x, y] = LayoutCellCentre(kEditorCellSize, columns_, rows_, p.column, p.row);
    layout.pieces.push_back(
        {p.piece.type, x, y, DegreesFromDirection(p.piece.direction), p.piece.kind});
  }
  return layout;
}

std::optional<LevelEditor> LevelEditor::FromLayout(const LevelLayout& layout, std::string* error) {
  if (std::string bad = CheckLayout(layout);
      !bad.empty() && bad.find("no destination") == std::string::npos) {
    *error = bad;
    return std::nullopt;
  }
  auto [columns, rows] = LayoutGridSize(layout);
  LevelEditor editor(columns, rows);
  for (const LayoutPiece& p : layout.pieces) {
    auto [c, r] = LayoutCell(layout, p);
    editor.cells_[Index(c, r)] = EditorPiece{p.type, DirectionFromDegrees(p.rotation), p.kind};
  }
  if (!layout.name.empty()) editor.name_ = layout.name;
  editor.imported_ = layout;
  return editor;
}

std::vector<EditorNote> LevelEditor::Check() const {
  std::vector<EditorNote> notes;
  const std::vector<Placed> placed = InLayoutOrder();
  auto note = [&](const std::string& text) {
    const int i = PieceOfMessage(text);
    if (i >= 0 && i < static_cast<int>(placed.size())) {
      notes.push_back({placed[static_cast<std::size_t>(i)].column,
                       placed[static_cast<std::size_t>(i)].row, text});
    } else {
      notes.push_back({-1, -1, text});
    }
  };
  // The board as drawn, in the order `placed` numbers its pieces.
  const LevelLayout layout = ToLayout(name_);
  // The loader reads the layout as the file it would be: every rule a level file must keep.
  LayoutReadResult read = ParseLevelLayout(WriteLevelLayout(layout), "level");
  if (!read.layout) {
    note(read.error);
    return notes;
  }
  if (std::string bad = CheckLayout(*read.layout); !bad.empty()) note(bad);
  return notes;
}

}  // namespace aquaturn
