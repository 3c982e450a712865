// The layout file of one level: what a level designer writes, read without any scene objects.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/data_source.h"

namespace aquaturn {

// Board limits the layouts must respect (the board's arrays are this big).
inline constexpr int kLayoutMaxColumns = 6;
inline constexpr int kLayoutMaxRows = 7;
// Sources and bowls the board takes at most.
inline constexpr int kLayoutMaxWaterSources = 5;
inline constexpr int kLayoutMaxDestinations = 9;
inline constexpr int kPipeTypeCount = 9;

// Pipe types as stored in the file and used by the board.
enum PipeType : int {
  kWaterSource = 0,
  kDestination = 1,
  kBend = 2,
  kStraight = 3,
  kCrossing = 4,
  kDoubleBend = 5,
  kStraightSecond = 6,
  kJunction = 7,
  kFourWay = 8,
};

struct LayoutPiece {
  int type = 0;
  float x = 0;  // world position of the cell centre, board centred on the origin
  float y = 0;
  float rotation = 0;  // start angle as drawn, degrees counter-clockwise (multiples of 90)
  int kind = 0;        // water kind a source emits (0 plain, 1..3 coloured); 0 for other pieces
};

// One entry of the recorded solution: tap the piece at this cell this many times.
struct LayoutTap {
  int column = 0;
  int row = 0;
  int taps = 0;
};

struct LayoutSolution {
  std::vector<LayoutTap> taps;  // fewest taps from the start rotations
  int taps_needed = 0;          // sum of the taps above
  int solutions = 0;            // distinct wet networks that solve the layout
};

struct LayoutHint {
  std::string name;  // child of "Tutorial", e.g. "Hand1"
  float x = 0;
  float y = 0;
};

struct LevelLayout {
  std::string name;        // shown to designers only
  float cell_size = 2.5f;  // world units per cell
  std::vector<LayoutPiece> pieces;
  int tutorial = 0;  // tutorial routine number bound to this layout (0: none)
  std::vector<LayoutHint> hints;
  std::optional<LayoutSolution> solution;
};

// Result of reading a layout: either the layout or one error line that names the file,
// the field and the reason.
struct LayoutReadResult {
  std::optional<LevelLayout> layout;
  std::string error;
};

// Parses layout JSON text; `source_name` names the file in error messages.
LayoutReadResult ParseLevelLayout(const std::string& text, const std::string& source_name);

// Reads and parses the layout file `name` of `source`.
LayoutReadResult ReadLevelLayout(const engine::DataSource& source, const std::string& name);

// Serialises a layout (stable key order, two-space indentation, one piece per line).
std::string WriteLevelLayout(const LevelLayout& layout);

// Start direction of a piece drawn at `degrees` (counter-clockwise): clockwise quarter turns 0..3.
int DirectionFromDegrees(float degrees);

// Drawn angle in [0, 360) for a piece whose start direction is `direction`.
float DegreesFromDirection(int direction);

// Grid size the board derives from the pieces' positions (largest |x| and |y|).
std::array<int, 2> LayoutGridSize(const LevelLayout& layout);

// Column and row of a piece's position on a board of the given size.
std::array<int, 2> LayoutCell(const LevelLayout& layout, const LayoutPiece& piece);

// World centre of a cell of a board of the given size.
std::array<float, 2> LayoutCellCentre(float cell_size, int columns, int rows, int column, int row);

// File name of layout number n ("level001.json").
std::string LayoutFileName(int number);

}  // namespace aquaturn
