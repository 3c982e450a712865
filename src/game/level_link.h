// Level links: a layout, and optionally a play of it, as short text for a web address's fragment.
//
// A link is data from a stranger. Decoding refuses anything longer than kMaxLinkChars before it
// looks at a single character, reads fixed-width fields whose every value is range-checked, and
// then hands the layout it built to the layout loader (ParseLevelLayout) and the board check
// (CheckLayout), so a link is held to exactly the rules a layout file is. A refusal is one line
// that names the part of the link and what is wrong with it.
//
// The fragment is "key=value" pairs joined by "&":
//   level=1.<board>        the layout, version 1 (the only one so far)
//   play=1.<record>        a play of that layout: the seed and the taps, replayed exactly
//   daily=YYYY-MM-DD       the daily puzzle of that date
// <board> and <record> are in the URL-safe base-64 alphabet (A-Z a-z 0-9 - _), six bits a
// character, most significant bit first:
//   board:  [columns - 1: 3][rows - 1: 3]  [cell size in hundredths of a unit: 12]
//           [pieces: 6]  then per piece [cell: 6][type: 4][direction: 2][kind: 2][zero: 4]
//           where cell = row * columns + column and direction counts clockwise quarter turns.
//   record: [seed: 60]  [taps: 12]  then per tap [steps since the tap before: 18][cell: 6]
// A link carries the board only: the layout's name, tutorial and hints are not part of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/levels/level_layout.h"

namespace aquaturn {

// Longest fragment a link may have; anything longer is refused unread. The largest board
// takes 134 characters and a play of 4000 taps 16,014.
inline constexpr std::size_t kMaxLinkChars = 20000;
// Most taps a shared play may hold.
inline constexpr int kMaxLinkTaps = 4000;
// The version of the board and record encodings this build writes and reads.
inline constexpr int kLinkVersion = 1;

// One tap of a shared play: the fixed step that read it (counted from 1) and the piece's cell.
struct LinkTap {
  long long step = 0;
  int column = 0;
  int row = 0;
  bool operator==(const LinkTap&) const = default;
};

struct LinkPlay {
  std::uint64_t seed = 1;  // the engine's random seed of the play (60 bits are kept)
  std::vector<LinkTap> taps;
  bool operator==(const LinkPlay&) const = default;
};

// What a fragment holds.
struct LinkContents {
  std::optional<LevelLayout> layout;  // checked as the loader checks a file
  std::optional<LinkPlay> play;       // only with a layout; every tap on one of its pieces
  std::string daily;                  // "YYYY-MM-DD" as written (checked by the daily puzzle)
};

struct LinkReadResult {
  std::optional<LinkContents> contents;
  std::string error;  // when refused: "link: <part>: <reason>"
};

// The board part ("1.<board>"); "" with `error` set when the layout cannot be written as a link
// (it breaks a board limit, or its cell size is not a whole number of hundredths in range).
std::string EncodeLevelBoard(const LevelLayout& layout, std::string* error);
// The record part ("1.<record>"); "" with `error` set when a tap is out of the board's cells,
// out of step order, too far after the one before, or there are too many.
std::string EncodeLinkPlay(const LevelLayout& layout, const LinkPlay& play, std::string* error);

// A whole fragment (without "#"): "level=..." and, when `play` is given, "&play=...".
std::string EncodeLevelLink(const LevelLayout& layout, const LinkPlay* play, std::string* error);

// Reads a fragment, with or without its leading "#". An empty fragment gives empty contents.
LinkReadResult DecodeLevelLink(const std::string& fragment);

}  // namespace aquaturn
