// One water particle of the board's fixed pool, and one square of the spatial hash.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/draw_names.h"
#include "engine/vec.h"
#include "game/water/grid.h"

namespace aquaturn {

class Ball {
 public:
  engine::Vec2 _prev_position;  // where it was when this step began; frames draw in between
  engine::Vec2 _position;       // world units
  float _position_z = 0;        // depth; >= half a cell means inside a destination bowl
  engine::Vec2 _velocity;       // world units per second
  engine::Vec2 _pipe_position;  // kept for the record layout; unused
  engine::Vec2 _pipe_velocity;  // kept for the record layout; unused
  engine::Vec2 _force;          // acceleration gathered by contacts this step
  engine::Vec2 _stable_force;
  std::int32_t _outside_force = 0;  // contacts this step
  float _radius = 0;                // world units
  const void* _closest_collider = nullptr;
  bool _enabled = false;
  std::int32_t _count_to_convert = 0;
  std::int32_t _last_particle_collision_frame = 0;
  Grid _grid;             // cell and pipe slot the particle belongs to
  bool _flowing = false;  // pushed by the flow search in this pass
  float _scale = 1;
  std::int32_t _ball_type = 0;  // 0 plain, 1..3 coloured, 3 also mixed
  std::int32_t _frames_to_change_type = 0;
  float _changing_type_resize_time_left = 0;  // seconds left of the pop after a change of kind
  float _scale_mul = 1;
  // Display only; the simulation never reads these. The renderer draws every enabled particle
  // with its kind's sprite at `_sprite_scale` (BALL_SCALE at full radius, no pop).
  bool _drawn = false;  // the scene gave the pool a particle sprite
  engine::SpriteId _sprite = engine::SpriteId::kNone;
  float _sprite_scale = 0;

  void Init(engine::Vec2 position, engine::Vec2 velocity) {
    _count_to_convert = 0;
    _prev_position = _position = position;
    _velocity = velocity;
    _scale = 1;
    _outside_force = 0;
    _closest_collider = nullptr;
    _enabled = true;
    _last_particle_collision_frame = 0;
    _force = {0, 0};
    _position_z = 0;
    _stable_force = {0, 0};
  }

  // Switched off: the slot is free and nothing is drawn for it.
  void DisableBall() { _enabled = false; }

  // Sets the kind and its look; `sprites` are the kinds' sprites (entry k is kind k + 1).
  void SetBallType(std::int32_t ball_type, const std::vector<engine::SpriteId>& sprites);

  // Sprite scale for the current radius and pop: radius / full radius x display scale x pop.
  void SetSpriteScale(float scale) { _sprite_scale = scale; }
};

struct Square {
  static constexpr int MAX_BALLS = 25;
  std::int32_t _number_of_balls = 0;
  std::array<std::int32_t, MAX_BALLS> _balls{};

  void Init() { _number_of_balls = 0; }
};

}  // namespace aquaturn
