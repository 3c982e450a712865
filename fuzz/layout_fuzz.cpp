// Fuzzes the layout reader: any text is refused with a message or gives a board that fits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/levels/level_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  aquaturn::LayoutReadResult r = aquaturn::ParseLevelLayout(text, "fuzz.json");
  if (!r.layout) {
    if (r.error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const aquaturn::LevelLayout& layout = *r.layout;
  const auto [columns, rows] = aquaturn::LayoutGridSize(layout);
  if (columns < 1 || columns > aquaturn::kLayoutMaxColumns || rows < 1 ||
      rows > aquaturn::kLayoutMaxRows) {
    std::abort();
  }
  for (const aquaturn::LayoutPiece& p : layout.pieces) {
    const auto [column, row] = aquaturn::LayoutCell(layout, p);
    if (column < 0 || column >= columns || row < 0 || row >= rows) std::abort();
    if (p.type < 0 || p.type >= aquaturn::kPipeTypeCount || p.kind < 0 || p.kind > 3) std::abort();
  }
  if (layout.solution) {
    for (const aquaturn::LayoutTap& t : layout.solution->taps) {
      if (t.column < 0 || t.column >= columns || t.row < 0 || t.row >= rows || t.taps < 0 ||
          t.taps > 3) {
        std::abort();
      }
    }
  }
  // What was accepted can be written out again.
  if (aquaturn::WriteLevelLayout(layout).empty()) std::abort();
  return 0;
}
