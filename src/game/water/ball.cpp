// Particle kind changes and their sprite.
#include "game/water/ball.h"

#include "engine/random.h"

namespace aquaturn {

void Ball::SetBallType(std::int32_t ball_type, const std::vector<engine::SpriteId>& sprites) {
  _ball_type = ball_type;
  // Without a sprite nothing is drawn and no random number is drawn for the look either.
  if (!_drawn || sprites.empty()) return;
  if (ball_type == 0) {
    _sprite = sprites[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(sprites.size())))];
  } else if (ball_type >= 1 && ball_type <= 3 &&
             static_cast<std::size_t>(ball_type) <= sprites.size()) {
    _sprite = sprites[static_cast<std::size_t>(ball_type - 1)];
  }
}

}  // namespace aquaturn
