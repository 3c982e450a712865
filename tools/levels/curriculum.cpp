// The hundred layouts of the game: the tutorial, the recipe table, and the `generate` command.
//
// How the curriculum is laid out. Layout 1 is the tutorial. Layouts 2 to 10 each bring in one
// idea: a straight, a longer path, two bowls, a crossing, a double bend, a junction that must
// be turned, two sources, two kinds of water that mix, decoys. From layout 11 on, the layouts
// come in nine runs of ten, each with a theme (plain pipes; crossings; double bends; several
// sources and coloured water; four-way crosses; decoys; everything; big boards; the finale).
// Within a run the difficulty climbs in steps (board size, pieces, taps, decoys, sources and
// destinations), dips a little twice, peaks at the ninth layout and drops to a small, friendly
// breather at the tenth. The runs grow as the game goes on: bigger boards, more pieces, more
// sources and destinations, more taps at the peaks.
//
// Every generated layout keeps its water network at 25 pieces or fewer: a pipe holds 10 to 25
// particles, the board has 1500 and a source pours 20 to 40 a second, so that size fills well
// within the 40 seconds a level may take.
#include "levels/curriculum.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "game/levels/solver.h"
#include "platform/common/replace_file.h"

namespace aquaturn::tools {
namespace {

// One row of the table: the recipe of one layout and its seed. Piece types are written as
// letters: L bend, I straight, X crossing, W double bend, H straight of the second kind,
// T three-way junction, + four-way cross; a letter written twice is picked twice as often.
// `kinds` has one digit per source: its water kind.
struct Row {
  int number;
  const char* name;
  int columns, rows;
  const char* kinds;
  int destinations;
  int crossings, double_bends, four_ways, second_straights;  // exact counts in the network
  bool mix;                                                  // last source joins the first
  int decoys;
  const char* decoy_types;
  int min_taps, max_taps;
  int min_path, max_path;  // pieces along each stream
  int turn_percent;
  int max_solutions;  // 1: the solution must be unique
  std::uint64_t seed;
  // Lesson rules: types the water must pass, types that start in place, types that start
  // turned away.
  const char* must_use;
  const char* placed_types;
  const char* turned_types;
};

// Layouts 2 to 100. Columns: number, name, board columns and rows, source kinds,
// destinations, crossings, double bends, four-ways, second straights, mix, decoys and their
// types, taps from and to, path from and to, turn percent, most solutions, seed, and the
// lesson rules.
// clang-format off
constexpr Row kRows[] = {
    {  2, "Straight ahead",      3, 3, "1",    1, 0, 0, 0, 0, false,  0, "",             3,  5, 2, 3, 15,  1,   2, "I", "", "I"},
    {  3, "Long way round",      3, 4, "1",    1, 0, 0, 0, 0, false,  0, "",             5,  8, 5, 7, 55,  1,   3, "", "", ""},
    {  4, "Two bowls",           3, 4, "1",    2, 0, 0, 0, 0, false,  0, "",             4,  7, 1, 3, 50,  1,   4, "", "T", ""},
    {  5, "Crossroads",          4, 4, "11",   2, 1, 0, 0, 0, false,  0, "",             4,  7, 2, 4, 50,  1,   5, "", "", ""},
    {  6, "Double back",         4, 4, "11",   2, 0, 1, 0, 0, false,  0, "",             4,  7, 2, 4, 50,  1,   6, "", "", "W"},
    {  7, "Fork in the pipe",    4, 4, "1",    2, 0, 0, 0, 0, false,  0, "",             5,  8, 2, 4, 50,  1,   7, "", "", "T"},
    {  8, "Two springs",         4, 4, "11",   2, 0, 0, 0, 0, false,  0, "",             5,  9, 2, 5, 50,  1,   8, "", "", ""},
    {  9, "Red meets blue",      4, 4, "12",   1, 0, 0, 0, 0, true,   0, "",             4,  9, 1, 4, 50, 40,   6, "", "", ""},
    { 10, "Red herrings",        4, 4, "1",    1, 0, 0, 0, 0, false,  5, "LI",           5,  9, 3, 6, 50,  1,  10, "", "", ""},
    { 11, "Morning drip",        3, 4, "1",    1, 0, 0, 0, 0, false,  1, "LI",           4,  9, 2, 4, 50,  1,  11, "", "", ""},
    { 12, "Garden hose",         3, 5, "1",    1, 0, 0, 0, 0, false,  1, "LI",           5, 10, 2, 5, 50,  1,  12, "", "", ""},
    { 13, "Side street",         4, 4, "1",    2, 0, 0, 0, 1, false,  2, "LI",           6, 12, 2, 5, 50,  1,  13, "", "", ""},
    { 14, "Low tide",            4, 4, "1",    1, 0, 0, 0, 0, false,  1, "LI",           6, 11, 2, 5, 50,  1,  14, "", "", ""},
    { 15, "Gutter run",          4, 4, "1",    2, 0, 0, 0, 0, false,  2, "LI",           7, 13, 3, 5, 50,  1,  15, "", "", ""},
    { 16, "Downpipe",            4, 5, "1",    2, 0, 0, 0, 1, false,  3, "LI",           8, 14, 3, 5, 50,  1,  16, "", "", ""},
    { 17, "Cistern",             4, 4, "1",    2, 0, 0, 0, 0, false,  2, "LI",           7, 13, 2, 5, 50,  1,  17, "", "", ""},
    { 18, "Drain field",         4, 5, "1",    2, 0, 0, 0, 0, false,  3, "LI",           8, 15, 3, 5, 50,  1,  18, "", "", ""},
    { 19, "Spillway",            4, 6, "1",    2, 0, 0, 0, 1, false,  4, "LI",           9, 16, 3, 6, 50,  1,  19, "", "", ""},
    { 20, "Puddle",              3, 4, "1",    1, 0, 0, 0, 0, false,  1, "LI",           4,  8, 2, 4, 50,  1,  20, "", "", ""},
    { 21, "Over and under",      3, 4, "11",   2, 1, 0, 0, 0, false,  1, "LLIIT",        5, 10, 2, 4, 50,  1,  21, "", "", ""},
    { 22, "Rain barrel",         4, 4, "1",    2, 1, 0, 0, 0, false,  1, "LLIIT",        6, 12, 2, 5, 50,  1,  22, "", "", ""},
    { 23, "Crosswalk",           4, 4, "11",   2, 1, 0, 0, 0, false,  2, "LLIIT",        7, 13, 3, 5, 50,  1,  23, "", "", ""},
    { 24, "Canal lock",          4, 4, "1",    2, 1, 0, 0, 0, false,  2, "LLIIT",        6, 12, 2, 5, 50,  1,  24, "", "", ""},
    { 25, "Overpass",            4, 5, "11",   2, 1, 0, 0, 0, false,  3, "LLIIT",        8, 14, 3, 5, 50,  1,  25, "", "", ""},
    { 26, "Back alley",          4, 5, "1",    2, 1, 0, 0, 0, false,  3, "LLIIT",        8, 15, 3, 5, 50,  1,  26, "", "", ""},
    { 27, "Millrace",            4, 5, "11",   2, 1, 0, 0, 0, false,  3, "LLIIT",        7, 13, 3, 5, 50,  1,  27, "", "", ""},
    { 28, "Aqueduct",            4, 6, "1",    2, 2, 0, 0, 0, false,  4, "LLIIT",        9, 16, 3, 6, 50,  1,  28, "", "", ""},
    { 29, "Great crossing",      5, 5, "11",   2, 2, 0, 0, 0, false,  5, "LLIIT",       10, 18, 3, 6, 50,  1,  29, "", "", ""},
    { 30, "Fountain",            3, 4, "1",    1, 0, 0, 0, 0, false,  1, "LLIIT",        4,  9, 2, 4, 50,  1,  30, "", "", ""},
    { 31, "Switchback",          4, 4, "11",   2, 0, 1, 0, 0, false,  1, "LLIIT",        5, 10, 2, 5, 50,  1,  31, "", "", ""},
    { 32, "Hairpin",             4, 4, "11",   2, 0, 1, 0, 0, false,  2, "LLIIT",        6, 12, 2, 5, 50,  1,  32, "", "", ""},
    { 33, "Oxbow",               4, 5, "1",    2, 0, 1, 0, 0, false,  3, "LLIIT",        8, 14, 3, 5, 50,  1,  33, "", "", ""},
    { 34, "Two turns at once",   4, 4, "11",   2, 0, 1, 0, 0, false,  2, "LLIIT",        7, 13, 2, 5, 50,  1,  34, "", "", ""},
    { 35, "Meander",             4, 5, "1",    2, 0, 1, 0, 0, false,  3, "LLIIT",        8, 15, 3, 5, 50,  1,  35, "", "", ""},
    { 36, "Whirlpool",           4, 6, "11",   2, 0, 1, 0, 0, false,  4, "LLIIT",        9, 16, 3, 6, 50,  1,  36, "", "", ""},
    { 37, "Eddy",                4, 5, "1",    2, 0, 1, 0, 0, false,  3, "LLIIT",        8, 15, 3, 5, 50,  1,  37, "", "", ""},
    { 38, "Cloverleaf",          5, 5, "11",   2, 0, 2, 0, 0, false,  5, "LLIIT",       10, 18, 3, 6, 50,  1,  38, "", "", ""},
    { 39, "Labyrinth",           5, 5, "1",    2, 0, 2, 0, 0, false,  6, "LLIIT",       11, 19, 3, 6, 50,  1,  39, "", "", ""},
    { 40, "Still pond",          3, 4, "1",    1, 0, 0, 0, 0, false,  1, "LLIIT",        4,  9, 2, 4, 50,  1,  40, "", "", ""},
    { 41, "Twin wells",          3, 5, "12",   2, 0, 0, 0, 0, false,  1, "LLIIT",        5, 10, 2, 5, 50,  1,  41, "", "", ""},
    { 42, "Confluence",          4, 4, "13",   2, 0, 0, 0, 0, false,  2, "LLIIT",        7, 13, 2, 5, 50,  1,  42, "", "", ""},
    { 43, "Tributaries",         4, 5, "123",  3, 0, 0, 0, 0, false,  3, "LLIIT",        8, 15, 3, 5, 50,  1,  43, "", "", ""},
    { 44, "Purple rain",         4, 5, "21",   2, 0, 0, 0, 0, true,   1, "LLIIT",        7, 13, 3, 5, 50, 60,  64, "", "", ""},
    { 45, "Three springs",       4, 6, "112",  3, 0, 0, 0, 0, false,  4, "LLIIT",        9, 16, 3, 6, 50,  1,  45, "", "", ""},
    { 46, "Delta",               5, 5, "13",   2, 0, 0, 0, 0, false,  5, "LLIIT",       10, 18, 3, 6, 50,  1,  46, "", "", ""},
    { 47, "Watershed",           4, 5, "213",  3, 0, 0, 0, 0, false,  3, "LLIIT",        9, 16, 3, 6, 50,  1,  47, "", "", ""},
    { 48, "Colour wheel",        5, 5, "312",  2, 0, 0, 0, 0, true,   3, "LLIIT",       11, 19, 3, 6, 50, 60,  66, "", "", ""},
    { 49, "Estuary",             5, 6, "1213", 4, 0, 0, 0, 0, false,  8, "LLIIT",       12, 21, 3, 6, 50,  1,  49, "", "", ""},
    { 50, "Rock pool",           3, 4, "2",    1, 0, 0, 0, 0, false,  1, "LLIIT",        4,  9, 2, 4, 50,  1,  50, "", "", ""},
    { 51, "Four winds",          4, 4, "1",    3, 0, 0, 1, 0, false,  1, "LLLIITT+",     6, 11, 2, 5, 50,  1,  51, "", "", ""},
    { 52, "Roundabout",          4, 5, "1",    3, 0, 0, 1, 0, false,  3, "LLLIITT+",     7, 13, 3, 5, 50,  1,  52, "", "", ""},
    { 53, "Star fort",           4, 5, "1",    3, 0, 0, 1, 0, false,  3, "LLLIITT+",     9, 16, 3, 6, 50,  1,  53, "", "", ""},
    { 54, "Compass rose",        4, 5, "1",    3, 0, 0, 1, 0, false,  3, "LLLIITT+",     8, 15, 3, 5, 50,  1,  54, "", "", ""},
    { 55, "Junction box",        5, 5, "1",    3, 0, 0, 1, 0, false,  5, "LLLIITT+",    10, 18, 3, 6, 50,  1,  55, "", "", ""},
    { 56, "Sprinkler",           5, 5, "1",    3, 0, 0, 1, 0, false,  5, "LLLIITT+",    11, 19, 3, 6, 50,  1,  56, "", "", ""},
    { 57, "Waterworks",          4, 6, "1",    3, 0, 0, 1, 0, false,  4, "LLLIITT+",     9, 16, 3, 6, 50,  1,  57, "", "", ""},
    { 58, "Grand central",       5, 6, "1",    3, 0, 0, 1, 0, false,  7, "LLLIITT+",    12, 21, 3, 6, 50,  1,  58, "", "", ""},
    { 59, "Sluice gates",        5, 6, "1",    3, 0, 0, 1, 0, false,  9, "LLLIITT+",    18, 24, 3, 7, 50,  1,  59, "", "", ""},
    { 60, "Lily pad",            3, 4, "1",    3, 0, 0, 0, 0, false,  1, "LLLIITT+",     5, 10, 2, 4, 50,  1,  60, "", "", ""},
    { 61, "Decoy pond",          4, 4, "1",    2, 0, 0, 0, 1, false,  1, "LLLIITT+X",    6, 12, 2, 5, 50,  1,  61, "", "", ""},
    { 62, "Tangle",              4, 5, "1",    2, 0, 0, 0, 0, false,  3, "LLLIITT+X",    8, 14, 3, 5, 50,  1,  62, "", "", ""},
    { 63, "Bramble",             4, 6, "1",    2, 0, 0, 0, 0, false,  4, "LLLIITT+X",    9, 16, 3, 6, 50,  1,  63, "", "", ""},
    { 64, "Thicket",             4, 5, "1",    2, 0, 0, 0, 1, false,  3, "LLLIITT+X",    8, 15, 3, 5, 50,  1,  64, "", "", ""},
    { 65, "Mangrove",            5, 5, "1",    2, 0, 0, 0, 0, false,  5, "LLLIITT+X",   11, 19, 3, 6, 50,  1,  65, "", "", ""},
    { 66, "Hedge maze",          5, 6, "1",    3, 0, 0, 0, 0, false,  7, "LLLIITT+X",   12, 21, 3, 6, 50,  1,  66, "", "", ""},
    { 67, "Reed bed",            5, 5, "1",    2, 0, 0, 0, 1, false,  5, "LLLIITT+X",   10, 18, 3, 6, 50,  1,  67, "", "", ""},
    { 68, "Jungle pipes",        5, 6, "1",    3, 0, 0, 0, 0, false,  8, "LLLIITT+X",   13, 22, 3, 7, 50,  1,  68, "", "", ""},
    { 69, "Overgrown",           5, 7, "1",    3, 0, 0, 0, 0, false, 11, "LLLIITT+X",   15, 25, 4, 7, 50,  1,  69, "", "", ""},
    { 70, "Clearing",            3, 4, "1",    1, 0, 0, 0, 1, false,  1, "LLLIITT+X",    5, 10, 2, 4, 50,  1,  70, "", "", ""},
    { 71, "Pipe dream",          4, 4, "2",    2, 1, 1, 0, 0, false,  2, "LLLIITTW",     6, 12, 2, 5, 50,  1,  71, "", "", ""},
    { 72, "Boiler room",         4, 5, "11",   2, 0, 1, 0, 0, false,  3, "LLLIITTW",     8, 15, 3, 5, 50,  1,  72, "", "", ""},
    { 73, "Pump house",          5, 5, "2",    2, 1, 0, 0, 0, false,  5, "LLLIITTW",    10, 18, 3, 6, 50,  1,  73, "", "", ""},
    { 74, "Engine room",         4, 5, "11",   2, 0, 1, 0, 0, false,  3, "LLLIITTW",     9, 16, 3, 6, 50,  1,  74, "", "", ""},
    { 75, "Refinery",            5, 5, "2",    2, 1, 1, 0, 0, false,  6, "LLLIITTW",    11, 19, 3, 6, 50,  1,  75, "", "", ""},
    { 76, "Bilge",               5, 6, "11",   3, 0, 0, 0, 0, false,  8, "LLLIITTW",    13, 22, 3, 7, 50,  1,  76, "", "", ""},
    { 77, "Steam tunnels",       5, 5, "2",    2, 1, 1, 0, 0, false,  5, "LLLIITTW",    11, 19, 3, 6, 50,  1,  77, "", "", ""},
    { 78, "Foundry",             5, 7, "11",   3, 0, 1, 0, 0, false, 10, "LLLIITTW",    14, 24, 3, 7, 50,  1,  78, "", "", ""},
    { 79, "Reactor",             6, 6, "2",    3, 1, 0, 0, 0, false, 12, "LLLIITTW",    16, 27, 4, 7, 50,  1,  79, "", "", ""},
    { 80, "Night shift",         3, 4, "1",    1, 0, 0, 0, 0, false,  1, "LLLIITTW",     5, 10, 2, 5, 50,  1,  80, "", "", ""},
    { 81, "Storm drain",         4, 4, "1",    2, 0, 0, 0, 0, false,  2, "LLLIITT+W",    6, 12, 2, 5, 50,  1,  81, "", "", ""},
    { 82, "Flood plain",         4, 5, "13",   2, 1, 0, 0, 0, false,  3, "LLLIITT+W",    9, 16, 3, 5, 50,  1,  82, "", "", ""},
    { 83, "Monsoon",             5, 5, "12",   2, 0, 1, 0, 0, false,  5, "LLLIITT+W",   11, 19, 3, 6, 50,  1,  83, "", "", ""},
    { 84, "Reservoir",           4, 6, "1",    2, 1, 0, 0, 0, false,  4, "LLLIITT+W",    9, 16, 3, 6, 50,  1,  84, "", "", ""},
    { 85, "Catchment",           5, 6, "213",  3, 0, 0, 0, 0, false,  7, "LLLIITT+W",   12, 21, 3, 6, 50,  1,  85, "", "", ""},
    { 86, "Dam",                 5, 6, "1",    3, 1, 1, 0, 0, false,  9, "LLLIITT+W",   13, 23, 3, 7, 50,  1,  86, "", "", ""},
    { 87, "Cascade",             5, 5, "21",   2, 0, 0, 0, 0, false,  6, "LLLIITT+W",   11, 19, 3, 6, 50,  1,  87, "", "", ""},
    { 88, "Rapids",              5, 6, "12",   2, 0, 0, 0, 0, true,   4, "LLLIITT+W",   15, 25, 4, 5, 50, 60, 146, "", "", ""},
    { 89, "Niagara",             6, 7, "1231", 4, 0, 1, 0, 0, false, 16, "LLLIITT+W",   22, 28, 2, 5, 50,  1,  89, "", "", ""},
    { 90, "Calm water",          3, 5, "1",    1, 0, 0, 0, 0, false,  1, "LLLIITT+W",    5, 10, 2, 5, 50,  1,  90, "", "", ""},
    { 91, "High water",          4, 4, "1",    2, 0, 0, 0, 1, false,  2, "LLLIITT+XWH",  7, 13, 2, 5, 50,  1,  91, "", "", ""},
    { 92, "Undertow",            4, 6, "12",   2, 1, 0, 0, 0, false,  4, "LLLIITT+XWH",  9, 16, 3, 6, 50,  1,  92, "", "", ""},
    { 93, "Tidal race",          5, 5, "131",  3, 0, 1, 0, 0, false,  6, "LLLIITT+XWH", 11, 19, 3, 6, 50,  1,  93, "", "", ""},
    { 94, "Maelstrom",           5, 5, "2",    3, 0, 0, 1, 0, false,  5, "LLLIITT+XWH", 10, 18, 3, 6, 50,  1,  94, "", "", ""},
    { 95, "Riptide",             5, 6, "11",   3, 1, 0, 0, 1, false,  8, "LLLIITT+XWH", 13, 22, 3, 7, 50,  1,  95, "", "", ""},
    { 96, "Deep current",        5, 7, "123",  3, 0, 1, 0, 0, false, 11, "LLLIITT+XWH", 14, 24, 4, 7, 50,  1,  96, "", "", ""},
    { 97, "Source of the Nile",  5, 6, "1",    3, 0, 0, 0, 0, false,  7, "LLLIITT+XWH", 12, 21, 3, 6, 50,  1,  97, "", "", ""},
    { 98, "Great flood",         6, 6, "3121", 4, 1, 0, 0, 0, false, 12, "LLLIITT+XWH", 16, 27, 4, 7, 50,  1,  98, "", "", ""},
    { 99, "The last drop",       6, 7, "2113", 5, 1, 1, 0, 1, false, 15, "LLLIITT+XWH", 18, 30, 2, 5, 50,  1,  99, "", "", ""},
    {100, "Homecoming",          3, 5, "1",    1, 0, 0, 0, 0, false,  1, "LLLIITT+XWH",  5, 10, 2, 5, 50,  1, 100, "", "", ""},
};
// clang-format on

constexpr bool RowsInOrder() {
  int n = 2;
  for (const Row& row : kRows) {
    if (row.number != n++) return false;
  }
  return n == kCurriculumSize + 1;
}
static_assert(RowsInOrder(), "the table must hold layouts 2 to 100 in order");

std::vector<int> TypesFromLetters(const char* letters) {
  std::vector<int> types;
  for (const char* c = letters; *c; ++c) {
    switch (*c) {
      case 'L':
        types.push_back(kBend);
        break;
      case 'I':
        types.push_back(kStraight);
        break;
      case 'X':
        types.push_back(kCrossing);
        break;
      case 'W':
        types.push_back(kDoubleBend);
        break;
      case 'H':
        types.push_back(kStraightSecond);
        break;
      case 'T':
        types.push_back(kJunction);
        break;
      case '+':
        types.push_back(kFourWay);
        break;
      default:
        types.push_back(-1);  // refused by CheckRecipe with the field named
    }
  }
  return types;
}

std::vector<int> KindsFromDigits(const char* digits) {
  std::vector<int> kinds;
  for (const char* c = digits; *c; ++c) kinds.push_back(*c - '0');
  return kinds;
}

Recipe RecipeFromRow(const Row& row) {
  Recipe r;
  r.name = row.name;
  r.columns = row.columns;
  r.rows = row.rows;
  r.source_kinds = KindsFromDigits(row.kinds);
  r.destinations = row.destinations;
  r.crossings = row.crossings;
  r.double_bends = row.double_bends;
  r.four_ways = row.four_ways;
  r.second_straights = row.second_straights;
  r.mix = row.mix;
  r.decoys = row.decoys;
  r.decoy_types = TypesFromLetters(row.decoy_types);
  r.must_use = TypesFromLetters(row.must_use);
  r.placed_types = TypesFromLetters(row.placed_types);
  r.turned_types = TypesFromLetters(row.turned_types);
  r.unique = row.max_solutions == 1;
  r.max_solutions = row.max_solutions;
  r.min_taps = row.min_taps;
  r.max_taps = row.max_taps;
  r.min_path = row.min_path;
  r.max_path = row.max_path;
  r.turn_percent = row.turn_percent;
  return r;
}

void Usage(std::FILE* to) {
  std::fprintf(
      to,
      "usage: aquaturn generate --out DIR [--only N] [--seed-offset K]\n"
      "  writes the layouts level001.json .. level%03d.json with their solutions into DIR\n"
      "  --only N         write layout N only (1 to %d)\n"
      "  --seed-offset K  add K to the seed of every generated layout\n",
      kCurriculumSize, kCurriculumSize);
}

bool ParseNumber(const char* text, unsigned long long* value) {
  if (!text || !*text || *text == '-' || *text == '+') return false;
  char* end = nullptr;
  errno = 0;
  *value = std::strtoull(text, &end, 10);
  return errno == 0 && *end == '\0';
}

// Replaced whole, so an interrupted run never leaves half a layout behind.
std::string WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::string why;
  if (!platform::ReplaceFile(path.string(), text, &why, false)) {
    return path.string() + ": cannot replace (" + why + ")";
  }
  return "";
}

}  // namespace

LevelLayout TutorialLayout() {
  // Grid 2 x 3: the water comes out of the top-left source, runs right, down the right-hand
  // column and back left into the bowl at the bottom. Each piece starts one tap from its
  // place, so the hand can point at the five pieces in turn.
  struct Piece {
    int type, column, row, start;
    const char* hint;
  };
  const Piece pieces[] = {
      {kWaterSource, 0, 2, 1, "Hand1"},  // solved at 2: open to the right
      {kBend, 1, 2, 2, "Hand2"},         // solved at 3: open down and left
      {kStraight, 1, 1, 0, "Hand3"},     // solved at 1 or 3: open up and down
      {kBend, 1, 0, 3, "Hand4"},         // solved at 0: open left and up
      {kDestination, 0, 0, 1, "Hand5"},  // solved at 2: open to the right
  };
  LevelLayout layout;
  layout.name = "First turn";
  layout.cell_size = 2.5f;
  layout.tutorial = kTutorialRoutine;
  for (const Piece& p : pieces) {
    auto [x, y] = LayoutCellCentre(layout.cell_size, 2, 3, p.column, p.row);
    layout.pieces.push_back(
        {p.type, x, y, DegreesFromDirection(p.start), p.type == kWaterSource ? 1 : 0});
    layout.hints.push_back({p.hint, x, y});
  }
  return layout;
}

std::optional<CurriculumEntry> CurriculumRecipe(int number) {
  if (number < 2 || number > kCurriculumSize) return std::nullopt;
  const Row& row = kRows[number - 2];
  return CurriculumEntry{number, RecipeFromRow(row), row.seed};
}

GenerateResult CurriculumLayout(int number, std::uint64_t seed_offset) {
  GenerateResult result;
  if (number < 1 || number > kCurriculumSize) {
    result.error = "layout " + std::to_string(number) + ": the curriculum has layouts 1 to " +
                   std::to_string(kCurriculumSize);
    return result;
  }
  if (number == 1) {
    LevelLayout layout = TutorialLayout();
    result.solve = SolveLayout(layout);
    if (!result.solve.solvable() || result.solve.start_solved) {
      result.error = "layout 1: the tutorial must be solvable and start unsolved";
      return result;
    }
    layout.solution = ToLayoutSolution(layout, result.solve);
    result.layout = layout;
    result.attempts = 1;
    return result;
  }
  CurriculumEntry entry = *CurriculumRecipe(number);
  result = GenerateLayout(entry.recipe, entry.seed + seed_offset);
  if (!result.layout) result.error = "layout " + std::to_string(number) + ": " + result.error;
  return result;
}

int GenerateCommand(int argc, char** argv) {
  std::string out;
  int only = 0;
  unsigned long long seed_offset = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "generate: %s needs %s\n", arg.c_str(), what);
        return nullptr;
      }
      return argv[++i];
    };
    unsigned long long number = 0;
    if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      return 0;
    } else if (arg == "--out") {
      const char* v = value("a folder");
      if (!v) return 2;
      out = v;
    } else if (arg == "--only") {
      const char* v = value("a layout number");
      if (!v) return 2;
      if (!ParseNumber(v, &number) || number < 1 || number > kCurriculumSize) {
        std::fprintf(stderr, "generate: --only: \"%s\" is not a layout number 1 to %d\n", v,
                     kCurriculumSize);
        return 2;
      }
      only = static_cast<int>(number);
    } else if (arg == "--seed-offset") {
      const char* v = value("a number");
      if (!v) return 2;
      if (!ParseNumber(v, &number)) {
        std::fprintf(stderr, "generate: --seed-offset: \"%s\" is not a whole number\n", v);
        return 2;
      }
      seed_offset = number;
    } else {
      std::fprintf(stderr, "generate: unknown argument \"%s\"\n", arg.c_str());
      Usage(stderr);
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "generate: --out is missing\n");
    Usage(stderr);
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "generate: %s: cannot create the folder (%s)\n", out.c_str(),
                 ec.message().c_str());
    return 1;
  }

  int failures = 0;
  for (int n = only ? only : 1; n <= (only ? only : kCurriculumSize); ++n) {
    GenerateResult g = CurriculumLayout(n, seed_offset);
    std::filesystem::path path = std::filesystem::path(out) / LayoutFileName(n);
    if (!g.layout) {
      std::fprintf(stderr, "generate: %s\n", g.error.c_str());
      ++failures;
      continue;
    }
    std::string text = WriteLevelLayout(*g.layout);
    // The file must read back as the same layout, or the game would play something else.
    LayoutReadResult back = ParseLevelLayout(text, path.string());
    if (!back.layout || WriteLevelLayout(*back.layout) != text) {
      std::fprintf(stderr, "generate: %s: does not read back as written (%s)\n",
                   path.string().c_str(), back.error.c_str());
      ++failures;
      continue;
    }
    if (std::string error = WriteFile(path, text); !error.empty()) {
      std::fprintf(stderr, "generate: %s\n", error.c_str());
      ++failures;
      continue;
    }
    auto [columns, rows] = LayoutGridSize(*g.layout);
    int sources = 0, destinations = 0;
    for (const LayoutPiece& p : g.layout->pieces) {
      sources += p.type == kWaterSource;
      destinations += p.type == kDestination;
    }
    std::printf(
        "%s  %-20s %dx%d  pieces %2zu  sources %d  destinations %d  wet %2d  taps %2d  "
        "solutions %d\n",
        LayoutFileName(n).c_str(), g.layout->name.c_str(), columns, rows, g.layout->pieces.size(),
        sources, destinations, g.solve.wet_pieces, g.solve.taps_needed, g.solve.solutions);
  }
  return failures ? 1 : 0;
}

}  // namespace aquaturn::tools
