// Game sound triggers.
#include "game/board/sound.h"

#include "engine/time.h"
#include "framework/sound_blaster.h"

namespace aquaturn {

void Sound::Awake() {
  _sound = this;
  _last_ball_hit_time = 0;
  _last_fill_bowl_time = 0;
}

void Sound::BallsHit() {
  float now = engine::Time::time();
  if (!_sound || now - _last_ball_hit_time <= _sound->BALLS_HIT_MIN_TIME) return;
  _last_ball_hit_time = now;
  SoundBlaster::Play(SoundBlaster::BallsHit);
}

void Sound::FillBowl() {
  float now = engine::Time::time();
  if (!_sound || now - _last_fill_bowl_time <= _sound->FILL_BOWL_MIN_TIME) return;
  _last_fill_bowl_time = now;
  SoundBlaster::Play(SoundBlaster::FillBowl);
}

void Sound::LevelWin() { SoundBlaster::Play(SoundBlaster::LevelWin); }

void Sound::RotatePipe() { SoundBlaster::Play(SoundBlaster::RotatePipe); }

}  // namespace aquaturn
