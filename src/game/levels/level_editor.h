// The level editor's board: what a player draws on a grid of up to 6 x 7, checked live by the
// layout loader's and the board's own rules, and turned into the same layout the game loads.
//
// Nothing here reads or writes the game's levels or the player's progress: a drawn level is a
// LevelLayout the front end may export, share, play apart or save where the player asks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/levels/level_layout.h"

namespace aquaturn {

struct EditorPiece {
  int type = kBend;
  int direction = 0;  // start rotation, clockwise quarter turns (as the board counts them)
  int kind = 0;       // water kind of a source (0 plain, 1 .. 3 coloured); 0 for the rest
  bool operator==(const EditorPiece&) const = default;
};

// A message of the live check, beside the cell it is about (column and row -1: the board).
struct EditorNote {
  int column = -1;
  int row = -1;
  std::string text;
  bool operator==(const EditorNote&) const = default;
};

class LevelEditor {
 public:
  LevelEditor(int columns = 4, int rows = 5);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // The piece in a cell; nothing for an empty cell or one outside the grid.
  std::optional<EditorPiece> At(int column, int row) const;

  // Each returns false (and changes nothing) for a cell outside the grid or a value out of
  // range. A new source is of the first coloured kind.
  bool Place(int column, int row, int type);
  bool Turn(int column, int row);  // a quarter turn clockwise of the start rotation
  bool Remove(int column, int row);
  bool SetKind(int column, int row, int kind);  // sources only
  // A new grid size, 1 .. 6 columns and 1 .. 7 rows; refused while a piece stands outside it.
  bool Resize(int columns, int rows);
  void Clear();

  // The layout the game would load: the pieces at the centres of this grid's cells, in row
  // order from the top, cell size 2.5, no solution recorded, under the editor's name. A board
  // read by FromLayout and not edited since is that layout as it was read (its name, cell size,
  // tutorial, hints and solution), so an import exports unchanged.
  LevelLayout ToLayout() const;
  LevelLayout ToLayout(const std::string& name) const;
  // The level's name: "My level", or the name of the layout it was read from.
  const std::string& name() const { return name_; }
  // Whether the board is still the layout FromLayout read.
  bool unedited_import() const { return imported_.has_value(); }
  // The board of a layout (a file or a link); false and `error` when it cannot be drawn.
  static std::optional<LevelEditor> FromLayout(const LevelLayout& layout, std::string* error);

  // The live check: the layout loader's rules on the written layout, then the board's
  // (registers, a destination). Notes name the cell of the piece they are about.
  std::vector<EditorNote> Check() const;

 private:
  struct Placed {
    int column, row;
    EditorPiece piece;
  };
  std::vector<Placed> InLayoutOrder() const;
  void Edited() { imported_.reset(); }
  std::string name_ = "My level";
  std::optional<LevelLayout> imported_;  // until the first edit
  int columns_;
  int rows_;
  std::vector<std::optional<EditorPiece>> cells_;  // row * kLayoutMaxColumns + column
};

}  // namespace aquaturn
