// Digest of the board's whole water state: every particle field a step writes, and the counters.
#pragma once

#include <cstdint>
#include <cstring>

#include "game/board/rotating_pipes.h"
#include "game/gameplay.h"

namespace aquaturn::testing {

// FNV-1a, 64 bits. Values are mixed field by field (never whole records, whose padding is not
// part of the state); floats by their bit patterns, so a change in the last bit shows.
class Digest {
 public:
  template <class T>
  void Mix(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) h_ = (h_ ^ b) * 1099511628211ull;
  }
  void Mix(engine::Vec2 v) {
    Mix(v.x);
    Mix(v.y);
  }
  void Mix(Grid g) {
    Mix(g.x);
    Mix(g.y);
    Mix(g.z);
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 1469598103934665603ull;
};

inline std::uint64_t WaterStateDigest(const RotatingPipes& board) {
  Digest d;
  d.Mix(board._frame);
  d.Mix(Gameplay::_level_number.get());
  d.Mix(static_cast<std::int32_t>(board._completion._win_status));
  d.Mix(board._water._number_of_balls);
  d.Mix(board._water._number_of_enabled_balls);
  d.Mix(board._water._next_available_ball);
  for (int i = 0; i < board._water._number_of_balls; ++i) {
    const Ball& b = board._water._balls[static_cast<std::size_t>(i)];
    d.Mix(b._enabled);
    d.Mix(b._prev_position);
    d.Mix(b._position);
    d.Mix(b._position_z);
    d.Mix(b._velocity);
    d.Mix(b._force);
    d.Mix(b._outside_force);
    d.Mix(b._radius);
    d.Mix(b._last_particle_collision_frame);
    d.Mix(b._grid);
    d.Mix(b._flowing);
    d.Mix(b._ball_type);
    d.Mix(b._frames_to_change_type);
    d.Mix(b._changing_type_resize_time_left);
    d.Mix(b._scale_mul);
    d.Mix(b._sprite_scale);
  }
  for (int k = 0; k < board._number_of_destination_pipes; ++k) {
    const Grid g = board._destination_pipe_grid[static_cast<std::size_t>(k)];
    if (const RotatingPipe* p = board.PipeAt(g.x, g.y)) {
      d.Mix(p->_number_of_bowl_balls);
      d.Mix(p->_next_z);
    }
  }
  for (int k = 0; k < board._number_of_water_sources; ++k) {
    d.Mix(board._water_sources_updated_balls_type[static_cast<std::size_t>(k)]);
    d.Mix(board._last_frame_added_water[static_cast<std::size_t>(k)]);
  }
  return d.value();
}

}  // namespace aquaturn::testing
