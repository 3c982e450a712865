// Fuzzes the level link reader: any fragment is refused with a message or gives a layout the
// board can hold and a play whose every tap is on one of its pieces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/level_link.h"
#include "game/levels/solver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  aquaturn::LinkReadResult r = aquaturn::DecodeLevelLink(text);
  if (!r.contents) {
    if (r.error.rfind("link: ", 0) != 0) std::abort();  // a refusal always says why
    for (char c : r.error) {
      if (c == '<' || c == '>') std::abort();  // nothing of markup is quoted
    }
    return 0;
  }
  if (!r.contents->layout) {
    if (r.contents->play) std::abort();
    return 0;
  }
  const aquaturn::LevelLayout& layout = *r.contents->layout;
  if (!aquaturn::CheckLayout(layout).empty()) std::abort();
  // What was accepted can be linked again, and reads back as the same board.
  std::string error;
  const std::string again = aquaturn::EncodeLevelLink(layout, nullptr, &error);
  if (again.empty()) std::abort();
  aquaturn::LinkReadResult back = aquaturn::DecodeLevelLink(again);
  if (!back.contents || !back.contents->layout ||
      aquaturn::EncodeLevelLink(*back.contents->layout, nullptr, &error) != again) {
    std::abort();
  }
  if (r.contents->play) {
    const auto [columns, rows] = aquaturn::LayoutGridSize(layout);
    long long step = 0;
    for (const aquaturn::LinkTap& t : r.contents->play->taps) {
      if (t.column < 0 || t.column >= columns || t.row < 0 || t.row >= rows || t.step < step ||
          t.step < 1) {
        std::abort();
      }
      step = t.step;
    }
    if (aquaturn::EncodeLinkPlay(layout, *r.contents->play, &error).empty()) std::abort();
  }
  return 0;
}
