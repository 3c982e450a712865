#include "game/levels/full_board_layout.h"

namespace aquaturn {

std::string FullBoardLayout() {
  std::string pieces;
  auto add = [&pieces](int type, int column, int row, int degrees, int kind = -1) {
    float x = -6.25f + 2.5f * static_cast<float>(column),
          y = -7.5f + 2.5f * static_cast<float>(row);
    if (!pieces.empty()) pieces += ", ";
    pieces += "{\"type\": " + std::to_string(type) + ", \"x\": " + std::to_string(x) +
              ", \"y\": " + std::to_string(y) + ", \"rotation\": " + std::to_string(degrees);
    if (kind >= 0) pieces += ", \"kind\": " + std::to_string(kind);
    pieces += "}";
  };
  for (int row = 0; row < 7; ++row) {
    if (row != 1 && row != 5) {
      add(0, 0, row, 180, 1 + row % 2);  // pours right; kinds 1 and 2 mix where lanes join
    } else {
      add(1, 0, row, 180);
    }
    for (int column = 1; column <= 4; ++column) add(7, column, row, row % 2 == 0 ? 270 : 90);
    add(1, 5, row, 0);
  }
  return "{\"pieces\": [" + pieces + "]}";
}

}  // namespace aquaturn
