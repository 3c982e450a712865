// Fuzzes the collision masks with hostile bytes: the lookup never reads outside a mask, and on
// every mask the load-time check accepts, each contact is a finite point on the cell with a
// finite normal.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/board/rotating_pipes.h"
#include "game/water/mask_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The input, repeated to a whole mask; a mask of another length is refused at load time.
  static aquaturn::RotatingPipes board;
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(aquaturn::RotatingPipes::COLLIDER_BYTES));
  for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = data[i % size];
  const bool accepted = aquaturn::CheckCollisionMask(mask).empty();
  board._pipe_colliders_array.assign(9, {});
  board._pipe_colliders_array[2] = mask;
  board._pipe_colliders_array[7] = std::move(mask);
  board._grid_square_size = 2.5f;

  auto check = [accepted](aquaturn::RotatingPipes& b, int type, float x, float y) {
    if (!b.BallCollidePipe(type, {x, y}) || !accepted) return;
    const engine::Vec2 p = b._collision_in_position;
    const engine::Vec2 n = b._collision_in_normal;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > 1.26f ||
        std::fabs(p.y) > 1.26f)
      std::abort();
    if (!std::isfinite(n.x) || !std::isfinite(n.y)) std::abort();
  };
  // A grid over the cell and a band around it, then points the input spells as floats.
  for (int i = -20; i <= 20; ++i) {
    for (int j = -20; j <= 20; ++j) {
      check(board, 2, i * 0.07f, j * 0.07f);
      check(board, 7, i * 0.07f, j * 0.07f);
    }
  }
  for (std::size_t at = 0; at + 8 <= size && at < 256; at += 8) {
    float x, y;
    std::memcpy(&x, data + at, 4);
    std::memcpy(&y, data + at + 4, 4);
    if (std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 100 && std::fabs(y) < 100)
      check(board, 2, x, y);
  }
  return 0;
}
