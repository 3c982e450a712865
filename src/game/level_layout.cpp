// Reading, checking and writing level layout files.
#include "game/level_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <utility>

namespace aquaturn {
namespace {

using nlohmann::json;

// Thrown only inside this file and turned into the error text of the result.
struct LayoutError {
  std::string field;
  std::string reason;
};

[[noreturn]] void Fail(std::string field, std::string reason) {
  throw LayoutError{std::move(field), std::move(reason)};
}

float NumberField(const json& object, const std::string& path, const char* key, bool required,
                  float fallback) {
  auto it = object.find(key);
  if (it == object.end()) {
    if (required) Fail(path + "." + key, "missing field");
    return fallback;
  }
  if (!it->is_number()) Fail(path + "." + key, "must be a number");
  double value = it->get<double>();
  if (!std::isfinite(value)) Fail(path + "." + key, "must be finite");
  return static_cast<float>(value);
}

int IntegerField(const json& object, const std::string& path, const char* key, bool required,
                 int fallback) {
  auto it = object.find(key);
  if (it == object.end()) {
    if (required) Fail(path + "." + key, "missing field");
    return fallback;
  }
  if (!it->is_number_integer()) Fail(path + "." + key, "must be an integer");
  return it->get<int>();
}

int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

LevelLayout ParseLayout(const json& root) {
  if (!root.is_object()) Fail("(root)", "must be an object");
  LevelLayout layout;
  if (auto it = root.find("name"); it != root.end()) {
    if (!it->is_string()) Fail("name", "must be a text");
    layout.name = it->get<std::string>();
  }
  layout.cell_size = NumberField(root, "", "cell_size", false, 2.5f);
  if (layout.cell_size <= 0.0f) Fail("cell_size", "must be greater than 0");

  auto pieces = root.find("pieces");
  if (pieces == root.end()) Fail("pieces", "missing field");
  if (!pieces->is_array()) Fail("pieces", "must be an array");
  for (std::size_t i = 0; i < pieces->size(); ++i) {
    const json& p = (*pieces)[i];
    std::string path = "pieces[" + std::to_string(i) + "]";
    if (!p.is_object()) Fail(path, "must be an object");
    LayoutPiece piece;
    piece.type = IntegerField(p, path, "type", true, 0);
    if (piece.type < 0 || piece.type >= kPipeTypeCount) {
      Fail(path + ".type", "unknown piece type " + std::to_string(piece.type));
    }
    piece.x = NumberField(p, path, "x", true, 0);
    piece.y = NumberField(p, path, "y", true, 0);
    piece.rotation = NumberField(p, path, "rotation", false, 0);
    if (std::fmod(std::fabs(piece.rotation), 90.0f) != 0.0f) {
      Fail(path + ".rotation", "must be a multiple of 90 degrees");
    }
    piece.kind = IntegerField(p, path, "kind", false, 0);
    if (piece.kind < 0 || piece.kind > 3) Fail(path + ".kind", "must be 0 to 3");
    if (piece.kind != 0 && piece.type != kWaterSource) {
      Fail(path + ".kind", "only a water source has a water kind");
    }
    layout.pieces.push_back(piece);
  }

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
    float tolerance = layout.cell_size * 0.01f;
    std::string path = "pieces[" + std::to_string(i) + "]";
    if (std::fabs(cx - piece.x) > tolerance || std::fabs(cy - piece.y) > tolerance) {
      Fail(path, "not at a cell centre (nearest is " + std::to_string(cx) + ", " +
                     std::to_string(cy) + ")");
    }
    if (!taken.insert({column, row}).second) {
      Fail(path, "second piece in cell (" + std::to_string(column) + ", " + std::to_string(row) +
                     ")");
    }
  }

  layout.tutorial = IntegerField(root, "", "tutorial", false, 0);
  if (auto it = root.find("hints"); it != root.end()) {
    if (!it->is_array()) Fail("hints", "must be an array");
    for (std::size_t i = 0; i < it->size(); ++i) {
      const json& h = (*it)[i];
      std::string path = "hints[" + std::to_string(i) + "]";
      if (!h.is_object()) Fail(path, "must be an object");
      LayoutHint hint;
      auto name = h.find("name");
      if (name == h.end()) Fail(path + ".name", "missing field");
      if (!name->is_string() || name->get<std::string>().empty()) {
        Fail(path + ".name", "must be a non-empty text");
      }
      hint.name = name->get<std::string>();
      hint.x = NumberField(h, path, "x", true, 0);
      hint.y = NumberField(h, path, "y", true, 0);
      layout.hints.push_back(hint);
    }
  }

  if (auto it = root.find("solution"); it != root.end()) {
    if (!it->is_object()) Fail("solution", "must be an object");
    LayoutSolution solution;
    auto taps = it->find("taps");
    if (taps == it->end()) Fail("solution.taps", "missing field");
    if (!taps->is_array()) Fail("solution.taps", "must be an array");
    for (std::size_t i = 0; i < taps->size(); ++i) {
      const json& t = (*taps)[i];
      std::string path = "solution.taps[" + std::to_string(i) + "]";
      if (!t.is_array() || t.size() != 3 || !t[0].is_number_integer() ||
          !t[1].is_number_integer() || !t[2].is_number_integer()) {
        Fail(path, "must be [column, row, taps]");
      }
      LayoutTap tap{t[0].get<int>(), t[1].get<int>(), t[2].get<int>()};
      if (tap.column < 0 || tap.column >= columns || tap.row < 0 || tap.row >= rows) {
        Fail(path, "cell outside the grid");
      }
      if (tap.taps < 0) Fail(path, "taps must not be negative");
      solution.taps.push_back(tap);
    }
    solution.taps_needed = IntegerField(*it, "solution", "taps_needed", false, 0);
    solution.solutions = IntegerField(*it, "solution", "solutions", false, 0);
    layout.solution = solution;
  }
  return layout;
}

std::string FormatNumber(float v) {
  // Shortest fixed-point text that reads back as the same float: layout numbers are short
  // decimals ("1.25", "-7.5", "90"), and designers read these files.
  char buffer[64];
  for (int decimals = 0; decimals < 10; ++decimals) {
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(v));
    if (std::strtof(buffer, nullptr) == v) break;
  }
  return buffer;
}

}  // namespace

LayoutReadResult ParseLevelLayout(const std::string& text, const std::string& source_name) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    return {std::nullopt, source_name + ": bad JSON at byte " + std::to_string(e.byte)};
  }
  try {
    return {ParseLayout(root), ""};
  } catch (const LayoutError& e) {
    return {std::nullopt, source_name + ": " + e.field + ": " + e.reason};
  } catch (const json::exception& e) {
    return {std::nullopt, source_name + ": " + e.what()};
  }
}

LayoutReadResult ReadLevelLayout(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, path + ": cannot open the file"};
  std::ostringstream text;
  text << in.rdbuf();
  return ParseLevelLayout(text.str(), path);
}

std::string WriteLevelLayout(const LevelLayout& layout) {
  std::ostringstream out;
  out << "{\n";
  out << "  \"name\": " << json(layout.name).dump() << ",\n";
  out << "  \"cell_size\": " << FormatNumber(layout.cell_size) << ",\n";
  if (layout.tutorial != 0) out << "  \"tutorial\": " << layout.tutorial << ",\n";
  out << "  \"pieces\": [\n";
  for (std::size_t i = 0; i < layout.pieces.size(); ++i) {
    const LayoutPiece& p = layout.pieces[i];
    out << "    {\"type\": " << p.type << ", \"x\": " << FormatNumber(p.x)
        << ", \"y\": " << FormatNumber(p.y) << ", \"rotation\": " << FormatNumber(p.rotation);
    if (p.type == kWaterSource) out << ", \"kind\": " << p.kind;
    out << "}" << (i + 1 < layout.pieces.size() ? "," : "") << "\n";
  }
  out << "  ]";
  if (!layout.hints.empty()) {
    out << ",\n  \"hints\": [\n";
    for (std::size_t i = 0; i < layout.hints.size(); ++i) {
      const LayoutHint& h = layout.hints[i];
      out << "    {\"name\": " << json(h.name).dump() << ", \"x\": " << FormatNumber(h.x)
          << ", \"y\": " << FormatNumber(h.y) << "}" << (i + 1 < layout.hints.size() ? "," : "")
          << "\n";
    }
    out << "  ]";
  }
  if (layout.solution) {
    const LayoutSolution& s = *layout.solution;
    out << ",\n  \"solution\": {\"taps_needed\": " << s.taps_needed
        << ", \"solutions\": " << s.solutions << ", \"taps\": [";
    for (std::size_t i = 0; i < s.taps.size(); ++i) {
      out << (i ? ", " : "") << "[" << s.taps[i].column << ", " << s.taps[i].row << ", "
          << s.taps[i].taps << "]";
    }
    out << "]}";
  }
  out << "\n}\n";
  return out.str();
}

int DirectionFromDegrees(float degrees) {
  // The drawn angle is normalised to [0, 360) as the engine reports it, then a counter-clockwise
  // angle of 90 is three clockwise quarter turns.
  float z = std::fmod(degrees, 360.0f);
  if (z < 0) z += 360.0f;
  int n = RoundHalfEven(-z / 90.0);
  return (n + 400) % 4;
}

float DegreesFromDirection(int direction) {
  int d = ((direction % 4) + 4) % 4;
  return static_cast<float>((360 - 90 * d) % 360);
}

std::array<int, 2> LayoutGridSize(const LevelLayout& layout) {
  double mx = 0, my = 0;
  for (const LayoutPiece& p : layout.pieces) {
    mx = std::max(mx, std::fabs(static_cast<double>(p.x)));
    my = std::max(my, std::fabs(static_cast<double>(p.y)));
  }
  double half = layout.cell_size * 0.5;
  return {RoundHalfEven(mx / half) + 1, RoundHalfEven(my / half) + 1};
}

std::array<int, 2> LayoutCell(const LevelLayout& layout, const LayoutPiece& piece) {
  auto [columns, rows] = LayoutGridSize(layout);
  float s = layout.cell_size;
  auto cell = [s](float v, int n) {
    int i = static_cast<int>(std::floor((s * n * 0.5f + v) / s));
    return std::min(std::max(i, 0), n - 1);
  };
  return {cell(piece.x, columns), cell(piece.y, rows)};
}

std::array<float, 2> LayoutCellCentre(float cell_size, int columns, int rows, int column,
                                      int row) {
  float s = cell_size;
  return {(column + 0.5f) * s - columns * s * 0.5f, (row + 0.5f) * s - rows * s * 0.5f};
}

std::string LayoutFileName(int number) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "level%03d.json", number);
  return buffer;
}

}  // namespace aquaturn
