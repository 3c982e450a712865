// Reading, checking and writing level layout files.
#include "game/levels/level_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "engine/json_text.h"

namespace aquaturn {
namespace {

using nlohmann::json;

// Thrown only inside this file and turned into the error text of the result.
struct LayoutError {
  // Path of the offending value inside the JSON, such as "pieces[3].type"; ParseLevelLayout puts
  // the source name in front of it.
  std::string field;
  std::string reason;
};

// Ends parsing at the first fault by throwing to ParseLevelLayout. Because it cannot return, the
// callers use an iterator or value right after the check that guards it, without an else branch.
[[noreturn]] void Fail(std::string field, std::string reason) {
  throw LayoutError{std::move(field), std::move(reason)};
}

// Limits of the fields, in world units unless named otherwise. Cells from half a unit to ten
// units keep the board on screen and the masks (made for 2.5) meaningful; a coordinate within
// a thousand units leaves the grid-size arithmetic far inside the integer range, and a board
// larger than 6 x 7 is refused by the grid check with its size.
constexpr double kMinCellSize = 0.5;
constexpr double kMaxCellSize = 10;
constexpr double kMaxCoordinate = 1000;
constexpr double kMaxRotation = 360000;  // degrees
// Four quarter turns are a whole turn, so a fewest-taps solution never taps a piece more often.
constexpr int kMaxTapsPerPiece = 3;
// One piece per cell of the largest board: 6 * 7 = 42.
constexpr int kMaxPieces = kLayoutMaxColumns * kLayoutMaxRows;
constexpr int kMaxWaterSources = kLayoutMaxWaterSources;
constexpr int kMaxDestinations = kLayoutMaxDestinations;

// Prints a limit in its short form, 0.5 or 10, where std::to_string would give 0.500000 and
// 10.000000.
std::string FormatLimit(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

// A number within [min, max]; the range keeps every later sum and cast of the layout's
// arithmetic finite (a coordinate of 1e39 would turn into infinity as a float).
float NumberField(const json& object, const std::string& path, const char* key, bool required,
                  float fallback, double min, double max) {
  // An absent optional field yields the fallback unchecked, so a caller must pass a fallback that
  // lies within its own range. For a required field the fallback is never used.
  auto it = object.find(key);
  if (it == object.end()) {
    if (required) Fail(path + "." + key, "missing field");
    return fallback;
  }
  if (!it->is_number()) Fail(path + "." + key, "must be a number");
  double value = it->get<double>();
  // Has to come before the range test: a NaN compares false with both limits and would pass it.
  if (!std::isfinite(value)) Fail(path + "." + key, "must be finite");
  if (value < min || value > max) {
    Fail(path + "." + key,
         it->dump() + " is outside " + FormatLimit(min) + " .. " + FormatLimit(max));
  }
  // Narrowed only after the range test, which is done on the double as written in the file.
  return static_cast<float>(value);
}

// A whole number within [min, max], however large it is written (4294967296 is not 0).
int IntegerField(const json& object, const std::string& path, const char* key, bool required,
                 int fallback, int min, int max) {
  auto it = object.find(key);
  if (it == object.end()) {
    if (required) Fail(path + "." + key, "missing field");
    return fallback;
  }
  // Goes by how the number is written: 2.0 is held as a floating-point value by the JSON library
  // and is refused, 2 is accepted.
  if (!it->is_number_integer()) Fail(path + "." + key, "must be an integer");
  int value = 0;
  if (!engine::JsonToInt(*it, min, max, &value)) {
    Fail(path + "." + key,
         it->dump() + " is outside " + std::to_string(min) + " .. " + std::to_string(max));
  }
  return value;
}

int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// Builds the layout in an order that matters: the cell size and every piece come first, because
// the grid size follows from them; then each piece is checked against its cell; the solution comes
// last, as its cells are checked against that grid. The first fault leaves by exception, so a
// half-filled layout is not returned.
LevelLayout ParseLayout(const json& root) {
  if (!root.is_object()) Fail("(root)", "must be an object");
  LevelLayout layout;
  if (auto it = root.find("name"); it != root.end()) {
    if (!it->is_string()) Fail("name", "must be a text");
    layout.name = it->get<std::string>();
  }
  // The very wide range hands the real limits to the two checks below, which tell a size of zero
  // or less apart from one that is merely too small or too large.
  layout.cell_size = NumberField(root, "", "cell_size", false, 2.5f, -1e300, 1e300);
  if (layout.cell_size <= 0.0f) Fail("cell_size", "must be greater than 0");
  if (layout.cell_size < kMinCellSize || layout.cell_size > kMaxCellSize) {
    Fail("cell_size", FormatLimit(layout.cell_size) + " is outside " + FormatLimit(kMinCellSize) +
                          " .. " + FormatLimit(kMaxCellSize));
  }

  // The list itself is required but may be empty; the grid then comes out as 1 x 1.
  auto pieces = root.find("pieces");
  if (pieces == root.end()) Fail("pieces", "missing field");
  if (!pieces->is_array()) Fail("pieces", "must be an array");
  // The board's registers have fixed sizes; a piece beyond them would load but never be
  // registered, so it could neither be tapped nor carry water.
  int sources = 0;
  int destinations = 0;
  for (std::size_t i = 0; i < pieces->size(); ++i) {
    const json& p = (*pieces)[i];
    std::string path = "pieces[" + std::to_string(i) + "]";
    if (!p.is_object()) Fail(path, "must be an object");
    LayoutPiece piece;
    // Looks at the type ahead of IntegerField only to give a clearer message for an unknown
    // number, such as 9. A missing or non-integer type falls through to IntegerField, which
    // reports it.
    if (auto type = p.find("type"); type != p.end() && type->is_number_integer()) {
      int t = 0;
      if (!engine::JsonToInt(*type, 0, kPipeTypeCount - 1, &t)) {
        Fail(path + ".type", "unknown piece type " + type->dump());
      }
    }
    piece.type = IntegerField(p, path, "type", true, 0, 0, kPipeTypeCount - 1);
    // The index counts from 0, so index 42 is the 43rd piece and the first one refused.
    if (i >= static_cast<std::size_t>(kMaxPieces)) {
      Fail(path, "more than " + std::to_string(kMaxPieces) + " pieces (one per cell of 6 x 7)");
    }
    // The counter goes up only when the type matches, since && skips the right side otherwise. The
    // sixth source fails here, and the message gives its number.
    if (piece.type == kWaterSource && ++sources > kMaxWaterSources) {
      Fail(path + ".type", "water source number " + std::to_string(sources) +
                               ": the board takes at most " + std::to_string(kMaxWaterSources));
    }
    if (piece.type == kDestination && ++destinations > kMaxDestinations) {
      Fail(path + ".type", "destination number " + std::to_string(destinations) +
                               ": the board takes at most " + std::to_string(kMaxDestinations));
    }
    piece.x = NumberField(p, path, "x", true, 0, -kMaxCoordinate, kMaxCoordinate);
    piece.y = NumberField(p, path, "y", true, 0, -kMaxCoordinate, kMaxCoordinate);
    // Optional, 0 when absent. Negative angles and more than one turn are accepted;
    // DirectionFromDegrees brings them back into one turn.
    piece.rotation = NumberField(p, path, "rotation", false, 0, -kMaxRotation, kMaxRotation);
    // An exact comparison with zero works because multiples of 90 up to the rotation limit are
    // whole numbers that a float holds exactly: 450 leaves 0, 45 leaves 45.
    if (std::fmod(std::fabs(piece.rotation), 90.0f) != 0.0f) {
      Fail(path + ".rotation", "must be a multiple of 90 degrees");
    }
    if (auto kind = p.find("kind"); kind != p.end() && kind->is_number_integer()) {
      int k = 0;
      if (!engine::JsonToInt(*kind, 0, 3, &k)) Fail(path + ".kind", "must be 0 to 3");
    }
    piece.kind = IntegerField(p, path, "kind", false, 0, 0, 3);
    // An explicit kind of 0 is accepted on any piece, the same as leaving the field out.
    if (piece.kind != 0 && piece.type != kWaterSource) {
      Fail(path + ".kind", "only a water source has a water kind");
    }
    layout.pieces.push_back(piece);
  }

  // Waits until all pieces are read, because the piece furthest from the origin decides the size.
  auto [columns, rows] = LayoutGridSize(layout);
  if (columns > kLayoutMaxColumns || rows > kLayoutMaxRows) {
    Fail("pieces", "grid " + std::to_string(columns) + " x " + std::to_string(rows) +
                       " is larger than " + std::to_string(kLayoutMaxColumns) + " x " +
                       std::to_string(kLayoutMaxRows));
  }
  std::set<std::pair<int, int>> taken;
  for (std::size_t i = 0; i < layout.pieces.size(); ++i) {
    const LayoutPiece& piece = layout.pieces[i];
    auto [column, row] = LayoutCell(layout, piece);
    auto [cx, cy] = LayoutCellCentre(layout.cell_size, columns, rows, column, row);
    // One hundredth of a cell, 0.025 units for a cell of 2.5, allows for rounding in hand-written
    // decimals.
    float tolerance = layout.cell_size * 0.01f;
    std::string path = "pieces[" + std::to_string(i) + "]";
    // Catches pieces that do not fit the grid set by the outermost one. With cells of 2.5, a piece
    // at x = 2.5 makes three columns centred on -2.5, 0 and 2.5; another at x = 1.25 falls into
    // column 2, whose centre is 1.25 away, and is refused.
    if (std::fabs(cx - piece.x) > tolerance || std::fabs(cy - piece.y) > tolerance) {
      Fail(path, "not at a cell centre (nearest is " + std::to_string(cx) + ", " +
                     std::to_string(cy) + ")");
    }
    // The insert reports false when the cell is already in the set, so the later piece of the two
    // is the one named.
    if (!taken.insert({column, row}).second) {
      Fail(path,
           "second piece in cell (" + std::to_string(column) + ", " + std::to_string(row) + ")");
    }
  }

  layout.tutorial = IntegerField(root, "", "tutorial", false, 0, INT32_MIN, INT32_MAX);
  if (auto it = root.find("hints"); it != root.end()) {
    if (!it->is_array()) Fail("hints", "must be an array");
    for (std::size_t i = 0; i < it->size(); ++i) {
      const json& h = (*it)[i];
      std::string path = "hints[" + std::to_string(i) + "]";
      if (!h.is_object()) Fail(path, "must be an object");
      LayoutHint hint;
      auto name = h.find("name");
      if (name == h.end()) Fail(path + ".name", "missing field");
      // The type test must stay on the left: get<std::string>() throws on a value that is not a
      // string.
      if (!name->is_string() || name->get<std::string>().empty()) {
        Fail(path + ".name", "must be a non-empty text");
      }
      hint.name = name->get<std::string>();
      hint.x = NumberField(h, path, "x", true, 0, -kMaxCoordinate, kMaxCoordinate);
      hint.y = NumberField(h, path, "y", true, 0, -kMaxCoordinate, kMaxCoordinate);
      layout.hints.push_back(hint);
    }
  }

  // Checks the form of the recorded solution, not whether it solves the level. Whether a tapped
  // cell holds a piece is tested by DirectionsAfterTaps in the solver.
  if (auto it = root.find("solution"); it != root.end()) {
    if (!it->is_object()) Fail("solution", "must be an object");
    LayoutSolution solution;
    auto taps = it->find("taps");
    if (taps == it->end()) Fail("solution.taps", "missing field");
    if (!taps->is_array()) Fail("solution.taps", "must be an array");
    for (std::size_t i = 0; i < taps->size(); ++i) {
      const json& t = (*taps)[i];
      std::string path = "solution.taps[" + std::to_string(i) + "]";
      // The size test comes before the element tests, so t[0] to t[2] exist when they are read.
      if (!t.is_array() || t.size() != 3 || !t[0].is_number_integer() ||
          !t[1].is_number_integer() || !t[2].is_number_integer()) {
        Fail(path, "must be [column, row, taps]");
      }
      LayoutTap tap;
      if (!engine::JsonToInt(t[0], 0, columns - 1, &tap.column) ||
          !engine::JsonToInt(t[1], 0, rows - 1, &tap.row)) {
        Fail(path, "cell outside the grid");
      }
      if (!engine::JsonToInt(t[2], 0, INT32_MAX, &tap.taps))
        Fail(path, "taps must not be negative");
      if (tap.taps > kMaxTapsPerPiece) {
        Fail(path, "taps " + std::to_string(tap.taps) + " is more than " +
                       std::to_string(kMaxTapsPerPiece) +
                       " (four taps turn a piece all the way round)");
      }
      solution.taps.push_back(tap);
    }
    // At most three taps on each of 42 pieces: 126.
    solution.taps_needed =
        IntegerField(*it, "solution", "taps_needed", false, 0, 0, kMaxTapsPerPiece * kMaxPieces);
    solution.solutions = IntegerField(*it, "solution", "solutions", false, 0, 0, INT32_MAX);
    layout.solution = solution;
  }
  return layout;
}

std::string FormatNumber(float v) {
  // Shortest fixed-point text that reads back as the same float: layout numbers are short
  // decimals ("1.25", "-7.5", "90"), and designers read these files.
  char buffer[64];
  // Tries 0 to 9 decimals and stops at the first text that reads back equal: 1.25 goes through "1"
  // and "1.2" before "1.25" matches. If none matches, the text with nine decimals is returned.
  for (int decimals = 0; decimals < 10; ++decimals) {
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(v));
    if (std::strtof(buffer, nullptr) == v) break;
  }
  return buffer;
}

}  // namespace

// Turns every outcome into a result: on success the layout is set and the error is empty, on
// failure the layout is absent. Layout faults and exceptions of the JSON library both become one
// error line that starts with the source name.
LayoutReadResult ParseLevelLayout(const std::string& text, const std::string& source_name) {
  std::string error;
  std::optional<json> root = engine::ParseJsonText(text, &error);
  if (!root) return {std::nullopt, source_name + ": " + error};
  try {
    return {ParseLayout(*root), ""};
  } catch (const LayoutError& e) {
    return {std::nullopt, source_name + ": " + e.field + ": " + e.reason};
  } catch (const json::exception& e) {
    return {std::nullopt, source_name + ": " + e.what()};
  }
}

LayoutReadResult ReadLevelLayout(const engine::DataSource& source, const std::string& name) {
  std::string text, error;
  // The data source's own error text is passed on unchanged; source.Where supplies the name used
  // in parse errors.
  if (!source.Read(name, &text, &error)) return {std::nullopt, error};
  return ParseLevelLayout(text, source.Where(name));
}

// Writes text that ParseLevelLayout can read back. Fields left out are those whose absence the
// reader turns into the same value: a tutorial of 0, an empty hint list, no solution.
std::string WriteLevelLayout(const LevelLayout& layout) {
  // Appended to a string rather than streamed: the browser build links this (level links and
  // the editor), and a string stream would bring the stream library into every player's download.
  auto n = [](int v) { return std::to_string(v); };
  std::string out = "{\n";
  // Names go through the JSON writer because they may hold quotes or backslashes that need
  // escaping.
  out += "  \"name\": " + engine::JsonDump(json(layout.name)) + ",\n";
  out += "  \"cell_size\": " + FormatNumber(layout.cell_size) + ",\n";
  if (layout.tutorial != 0) out += "  \"tutorial\": " + n(layout.tutorial) + ",\n";
  out += "  \"pieces\": [\n";
  for (std::size_t i = 0; i < layout.pieces.size(); ++i) {
    const LayoutPiece& p = layout.pieces[i];
    out += "    {\"type\": " + n(p.type) + ", \"x\": " + FormatNumber(p.x) +
           ", \"y\": " + FormatNumber(p.y) + ", \"rotation\": " + FormatNumber(p.rotation);
    // The kind is written for sources only, as the reader refuses a nonzero kind on other pieces.
    if (p.type == kWaterSource) out += ", \"kind\": " + n(p.kind);
    out += "}";
    out += (i + 1 < layout.pieces.size() ? ",\n" : "\n");
  }
  out += "  ]";
  // Each optional section after the pieces brings its own leading comma, so the text stays valid
  // JSON whichever of them are present.
  if (!layout.hints.empty()) {
    out += ",\n  \"hints\": [\n";
    for (std::size_t i = 0; i < layout.hints.size(); ++i) {
      const LayoutHint& h = layout.hints[i];
      out += "    {\"name\": " + engine::JsonDump(json(h.name)) + ", \"x\": " + FormatNumber(h.x) +
             ", \"y\": " + FormatNumber(h.y) + "}";
      out += (i + 1 < layout.hints.size() ? ",\n" : "\n");
    }
    out += "  ]";
  }
  if (layout.solution) {
    const LayoutSolution& s = *layout.solution;
    out += ",\n  \"solution\": {\"taps_needed\": " + n(s.taps_needed) +
           ", \"solutions\": " + n(s.solutions) + ", \"taps\": [";
    for (std::size_t i = 0; i < s.taps.size(); ++i) {
      out += (i ? ", [" : "[") + n(s.taps[i].column) + ", " + n(s.taps[i].row) + ", " +
             n(s.taps[i].taps) + "]";
    }
    out += "]}";
  }
  out += "\n}\n";
  return out;
}

int DirectionFromDegrees(float degrees) {
  // The drawn angle is normalised to [0, 360) as the engine reports it, then a counter-clockwise
  // angle of 90 is three clockwise quarter turns.
  float z = std::fmod(degrees, 360.0f);
  if (z < 0) z += 360.0f;
  // With z from 0 to 360 this is 0 to -4, and adding 400 keeps the remainder from going negative.
  // For -90 degrees, z is 270, n is -3 and the result is 397 % 4 = 1.
  int n = RoundHalfEven(-z / 90.0);
  return (n + 400) % 4;
}

float DegreesFromDirection(int direction) {
  // Brings any direction into 0 to 3, since % keeps the sign of a negative number: -1 becomes 3.
  int d = ((direction % 4) + 4) % 4;
  // Undoes DirectionFromDegrees: direction 1 gives 270 degrees. The outer remainder turns the 360
  // of direction 0 into 0.
  return static_cast<float>((360 - 90 * d) % 360);
}

// The board is centred on the origin, so the outermost column of n lies (n - 1) half cells away.
// With cells of 2.5, a largest |x| of 5 is 4 half cells and gives 5 columns, even if no piece
// stands on the opposite side. Needs a cell size above 0.
std::array<int, 2> LayoutGridSize(const LevelLayout& layout) {
  double mx = 0, my = 0;
  for (const LayoutPiece& p : layout.pieces) {
    mx = std::max(mx, std::fabs(static_cast<double>(p.x)));
    my = std::max(my, std::fabs(static_cast<double>(p.y)));
  }
  double half = layout.cell_size * 0.5;
  return {RoundHalfEven(mx / half) + 1, RoundHalfEven(my / half) + 1};
}

// Finds the cell that contains the position, not one the piece is sure to be centred in;
// ParseLayout compares the result with LayoutCellCentre for that.
std::array<int, 2> LayoutCell(const LevelLayout& layout, const LayoutPiece& piece) {
  auto [columns, rows] = LayoutGridSize(layout);
  float s = layout.cell_size;
  auto cell = [s](float v, int n) {
    // Shifts the origin to the board's lower edge and counts whole cells. With 4 columns of 2.5, x
    // = -1.25 gives 3.75 / 2.5 = 1.5, so column 1. A cell centre lands on a half, so small
    // rounding errors cannot move it to a neighbour.
    int i = static_cast<int>(std::floor((s * n * 0.5f + v) / s));
    // Keeps positions on or beyond the edge in the outermost cell, so the index is valid for the
    // grid.
    return std::min(std::max(i, 0), n - 1);
  };
  return {cell(piece.x, columns), cell(piece.y, rows)};
}

// Inverse of LayoutCell for centred pieces: column 1 of 4 with cells of 2.5 gives 3.75 - 5 =
// -1.25. Row 0 has the lowest y.
std::array<float, 2> LayoutCellCentre(float cell_size, int columns, int rows, int column, int row) {
  float s = cell_size;
  return {(column + 0.5f) * s - columns * s * 0.5f, (row + 0.5f) * s - rows * s * 0.5f};
}

std::string LayoutFileName(int number) {
  char buffer[32];
  // Pads to at least three digits: 12 gives level012.json, while 1000 keeps its four digits.
  std::snprintf(buffer, sizeof buffer, "level%03d.json", number);
  return buffer;
}

}  // namespace aquaturn
