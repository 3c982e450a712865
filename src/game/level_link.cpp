// Level links: the board and play encodings, and the checks a stranger's link must pass.
#include "game/level_link.h"

#include <cmath>
#include <map>

#include "game/daily_puzzle.h"
#include "game/levels/solver.h"

namespace aquaturn {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Cell sizes a link can carry, in hundredths of a world unit (the loader's range, 0.5 to 10).
constexpr int kMinCellHundredths = 50;
constexpr int kMaxCellHundredths = 1000;
constexpr int kMaxStepGap = (1 << 18) - 1;  // fixed steps between two taps of a play
constexpr std::uint64_t kSeedMask = (std::uint64_t{1} << 60) - 1;

int CharValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

// Writes fixed-width fields, six bits a character.
class BitWriter {
 public:
  void Put(std::uint64_t value, int bits) {
    for (int b = bits - 1; b >= 0; --b) {
      current_ = (current_ << 1) | ((value >> b) & 1);
      if (++filled_ == 6) {
        text_ += kAlphabet[current_];
        current_ = 0;
        filled_ = 0;
      }
    }
  }
  std::string Finish() {
    if (filled_ > 0) Put(0, 6 - filled_);
    return text_;
  }

 private:
  std::string text_;
  unsigned current_ = 0;
  int filled_ = 0;
};

// Reads them back from text already known to be of the alphabet.
class BitReader {
 public:
  explicit BitReader(const std::string& text) : text_(text) {}
  std::uint64_t Get(int bits) {
    std::uint64_t value = 0;
    for (int b = 0; b < bits; ++b) {
      std::size_t bit = position_++;
      int v = CharValue(text_[bit / 6]);
      value = (value << 1) | ((v >> (5 - bit % 6)) & 1);
    }
    return value;
  }

 private:
  const std::string& text_;
  std::size_t position_ = 0;
};

// A stranger's text as a message may quote it: the link alphabet and a few marks only, short.
std::string Shown(const std::string& text) {
  std::string out;
  for (char c : text.substr(0, 24)) out += (CharValue(c) >= 0 || c == '.') ? c : '?';
  if (text.size() > 24) out += "...";
  return out;
}

// "1.<data>": the version and the data, both checked; false with `error` set.
bool SplitVersion(const std::string& value, const char* part, std::string* data,
                  std::string* error) {
  std::size_t dot = value.find('.');
  std::string version = value.substr(0, dot);
  if (dot == std::string::npos || version.empty() || version.size() > 4 ||
      version.find_first_not_of("0123456789") != std::string::npos) {
    *error = std::string(part) + ": must start with a version number and a dot (\"" +
             std::to_string(kLinkVersion) + ".\")";
    return false;
  }
  if (std::stoi(version) != kLinkVersion) {
    *error = std::string(part) + ": version " + version + " is not one this game reads (" +
             std::to_string(kLinkVersion) + ")";
    return false;
  }
  *data = value.substr(dot + 1);
  for (std::size_t i = 0; i < data->size(); ++i) {
    if (CharValue((*data)[i]) < 0) {
      *error = std::string(part) + ": character " + std::to_string(dot + 2 + i) +
               " is not a letter, digit, '-' or '_'";
      return false;
    }
  }
  return true;
}

bool DecodeBoard(const std::string& value, LevelLayout* out, std::string* error) {
  std::string data;
  if (!SplitVersion(value, "level", &data, error)) return false;
  if (data.size() < 4) {
    *error = "level: " + std::to_string(data.size()) + " characters, too short for a board";
    return false;
  }
  BitReader in(data);
  const int columns = static_cast<int>(in.Get(3)) + 1;
  const int rows = static_cast<int>(in.Get(3)) + 1;
  const int hundredths = static_cast<int>(in.Get(12));
  const int count = static_cast<int>(in.Get(6));
  if (columns > kLayoutMaxColumns || rows > kLayoutMaxRows) {
    *error = "level: grid " + std::to_string(columns) + " x " + std::to_string(rows) +
             " is larger than " + std::to_string(kLayoutMaxColumns) + " x " +
             std::to_string(kLayoutMaxRows);
    return false;
  }
  if (hundredths < kMinCellHundredths || hundredths > kMaxCellHundredths) {
    *error = "level: cell size " + std::to_string(hundredths) + " hundredths is outside 50 .. 1000";
    return false;
  }
  if (count > columns * rows) {
    *error = "level: " + std::to_string(count) + " pieces on " + std::to_string(columns * rows) +
             " cells";
    return false;
  }
  const std::size_t want = 4 + 3 * static_cast<std::size_t>(count);
  if (data.size() != want) {
    *error = "level: " + std::to_string(data.size()) + " characters where " +
             std::to_string(count) + " pieces take " + std::to_string(want);
    return false;
  }
  LevelLayout layout;
  layout.name = "Shared level";
  layout.cell_size = static_cast<float>(hundredths) / 100.0f;
  for (int i = 0; i < count; ++i) {
    const std::string where = "level: piece " + std::to_string(i + 1) + ": ";
    const int cell = static_cast<int>(in.Get(6));
    const int type = static_cast<int>(in.Get(4));
    const int direction = static_cast<int>(in.Get(2));
    const int kind = static_cast<int>(in.Get(2));
    const int spare = static_cast<int>(in.Get(4));
    if (cell >= columns * rows) {
      *error = where + "cell " + std::to_string(cell) + " is outside the " +
               std::to_string(columns) + " x " + std::to_string(rows) + " grid";
      return false;
    }
    if (type >= kPipeTypeCount) {
      *error = where + "unknown piece type " + std::to_string(type);
      return false;
    }
    if (kind != 0 && type != kWaterSource) {
      // The layout file writes no kind for other pieces, so the loader would never see it.
      *error = where + "only a water source has a water kind";
      return false;
    }
    if (spare != 0) {
      *error = where + "unused bits are set (a newer link?)";
      return false;
    }
    auto [x, y] = LayoutCellCentre(layout.cell_size, columns, rows, cell % columns, cell / columns);
    layout.pieces.push_back({type, x, y, DegreesFromDirection(direction), kind});
  }
  // From here the layout loader's own checks, and then the board's, decide.
  LayoutReadResult read = ParseLevelLayout(WriteLevelLayout(layout), "level");
  if (!read.layout) {
    *error = read.error;
    return false;
  }
  if (std::string bad = CheckLayout(*read.layout); !bad.empty()) {
    *error = "level: " + bad;
    return false;
  }
  *out = std::move(*read.layout);
  return true;
}

bool DecodePlay(const std::string& value, const LevelLayout& layout, LinkPlay* out,
                std::string* error) {
  std::string data;
  if (!SplitVersion(value, "play", &data, error)) return false;
  if (data.size() < 12) {
    *error = "play: " + std::to_string(data.size()) + " characters, too short for a play";
    return false;
  }
  BitReader in(data);
  LinkPlay play;
  play.seed = in.Get(60);
  const int count = static_cast<int>(in.Get(12));
  if (count > kMaxLinkTaps) {
    *error = "play: " + std::to_string(count) + " taps, more than " + std::to_string(kMaxLinkTaps);
    return false;
  }
  const std::size_t want = 12 + 4 * static_cast<std::size_t>(count);
  if (data.size() != want) {
    *error = "play: " + std::to_string(data.size()) + " characters where " + std::to_string(count) +
             " taps take " + std::to_string(want);
    return false;
  }
  auto [columns, rows] = LayoutGridSize(layout);
  std::map<std::pair<int, int>, bool> pieces;
  for (const LayoutPiece& p : layout.pieces) {
    auto [c, r] = LayoutCell(layout, p);
    pieces[{c, r}] = true;
  }
  long long step = 0;
  for (int i = 0; i < count; ++i) {
    const std::string where = "play: tap " + std::to_string(i + 1) + ": ";
    const long long gap = static_cast<long long>(in.Get(18));
    const int cell = static_cast<int>(in.Get(6));
    if (i == 0 && gap == 0) {
      *error = where + "step 0 comes before the first step";
      return false;
    }
    step += gap;
    if (cell >= columns * rows || !pieces.count({cell % columns, cell / columns})) {
      *error = where + "no piece at cell " + std::to_string(cell);
      return false;
    }
    play.taps.push_back({step, cell % columns, cell / columns});
  }
  *out = std::move(play);
  return true;
}

}  // namespace

std::string EncodeLevelBoard(const LevelLayout& layout, std::string* error) {
  if (std::string bad = CheckLayout(layout); !bad.empty()) {
    *error = bad;
    return "";
  }
  const double hundredths = std::round(static_cast<double>(layout.cell_size) * 100.0);
  if (hundredths < kMinCellHundredths || hundredths > kMaxCellHundredths ||
      std::fabs(hundredths / 100.0 - layout.cell_size) > 1e-6) {
    *error = "cell size " + std::to_string(layout.cell_size) +
             " is not a whole number of hundredths from 0.5 to 10";
    return "";
  }
  auto [columns, rows] = LayoutGridSize(layout);
  BitWriter out;
  out.Put(static_cast<unsigned>(columns - 1), 3);
  out.Put(static_cast<unsigned>(rows - 1), 3);
  out.Put(static_cast<unsigned>(hundredths), 12);
  out.Put(layout.pieces.size(), 6);
  for (const LayoutPiece& p : layout.pieces) {
    auto [column, row] = LayoutCell(layout, p);
    out.Put(static_cast<unsigned>(row * columns + column), 6);
    out.Put(static_cast<unsigned>(p.type), 4);
    out.Put(static_cast<unsigned>(DirectionFromDegrees(p.rotation)), 2);
    out.Put(static_cast<unsigned>(p.kind), 2);
    out.Put(0, 4);
  }
  return std::to_string(kLinkVersion) + "." + out.Finish();
}

std::string EncodeLinkPlay(const LevelLayout& layout, const LinkPlay& play, std::string* error) {
  if (play.taps.size() > static_cast<std::size_t>(kMaxLinkTaps)) {
    *error = std::to_string(play.taps.size()) + " taps, more than a link holds (" +
             std::to_string(kMaxLinkTaps) + ")";
    return "";
  }
  auto [columns, rows] = LayoutGridSize(layout);
  BitWriter out;
  out.Put(play.seed & kSeedMask, 60);
  out.Put(play.taps.size(), 12);
  long long step = 0;
  for (std::size_t i = 0; i < play.taps.size(); ++i) {
    const LinkTap& t = play.taps[i];
    const long long gap = t.step - step;
    if (gap < (i == 0 ? 1 : 0) || gap > kMaxStepGap) {
      *error = "tap " + std::to_string(i + 1) + " at step " + std::to_string(t.step) +
               " is out of order or too long after the one before";
      return "";
    }
    if (t.column < 0 || t.column >= columns || t.row < 0 || t.row >= rows) {
      *error = "tap " + std::to_string(i + 1) + " is outside the board";
      return "";
    }
    out.Put(static_cast<std::uint64_t>(gap), 18);
    out.Put(static_cast<unsigned>(t.row * columns + t.column), 6);
    step = t.step;
  }
  return std::to_string(kLinkVersion) + "." + out.Finish();
}

std::string EncodeLevelLink(const LevelLayout& layout, const LinkPlay* play, std::string* error) {
  std::string board = EncodeLevelBoard(layout, error);
  if (board.empty()) return "";
  std::string link = "level=" + board;
  if (play) {
    std::string record = EncodeLinkPlay(layout, *play, error);
    if (record.empty()) return "";
    link += "&play=" + record;
  }
  return link;
}

LinkReadResult DecodeLevelLink(const std::string& fragment) {
  if (fragment.size() > kMaxLinkChars) {
    return {std::nullopt, "link: " + std::to_string(fragment.size()) +
                              " characters, longer than a level link can be (" +
                              std::to_string(kMaxLinkChars) + ")"};
  }
  std::string text = fragment;
  if (!text.empty() && text[0] == '#') text.erase(0, 1);
  std::map<std::string, std::string> parts;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('&', start);
    if (end == std::string::npos) end = text.size();
    std::string pair = text.substr(start, end - start);
    start = end + 1;
    if (pair.empty()) continue;
    std::size_t eq = pair.find('=');
    std::string key = pair.substr(0, eq);
    if (eq == std::string::npos) return {std::nullopt, "link: \"" + Shown(key) + "\": no value"};
    if (key != "level" && key != "play" && key != "daily") {
      return {std::nullopt, "link: unknown part \"" + Shown(key) + "\""};
    }
    if (parts.count(key)) return {std::nullopt, "link: " + key + ": given twice"};
    parts[key] = pair.substr(eq + 1);
  }
  LinkContents contents;
  std::string error;
  if (auto it = parts.find("level"); it != parts.end()) {
    LevelLayout layout;
    if (!DecodeBoard(it->second, &layout, &error)) return {std::nullopt, "link: " + error};
    contents.layout = std::move(layout);
  }
  if (auto it = parts.find("play"); it != parts.end()) {
    if (!contents.layout) return {std::nullopt, "link: play: a play needs its level"};
    LinkPlay play;
    if (!DecodePlay(it->second, *contents.layout, &play, &error)) {
      return {std::nullopt, "link: " + error};
    }
    contents.play = std::move(play);
  }
  if (auto it = parts.find("daily"); it != parts.end()) {
    if (contents.layout) return {std::nullopt, "link: daily: a link is a level or a daily puzzle"};
    if (!ParseDailyDate(it->second, &error)) return {std::nullopt, "link: daily: " + error};
    contents.daily = it->second;
  }
  return {std::move(contents), ""};
}

}  // namespace aquaturn
