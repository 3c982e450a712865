// Sound effect playback and the stored on/off choice.
#include "framework/sound_blaster.h"

#include "engine/engine.h"

namespace aquaturn {

void SoundBlaster::Awake() {
  _sound_blaster = this;
  active = engine::Engine::settings().GetInt(PLAYERS_PREF_SOUND_ON, 0) == 0;
}

bool SoundBlaster::GetAudioStatus() { return _sound_blaster && _sound_blaster->active; }

void SoundBlaster::ActivateAudio(bool on) {
  engine::Engine::settings().SetInt(PLAYERS_PREF_SOUND_ON, on ? 0 : 1);
  if (_sound_blaster) _sound_blaster->active = on;
}

engine::AudioSource* SoundBlaster::SourceFor(int sound) const {
  switch (sound) {
    case Jump:
    case Hook:
      return nullptr;
    case Dead:
      return _sound_dead;
    case FinishLevel:
      return _sound_finish_level;
    case Reward:
      return _sound_reward;
    case CoinsCollected:
      return _sound_Coins_Collected;
    case ButtonCLick:
      return _sound_Button_click;
    case HitFinishLine:
      return _sound_hit_finish_line;
    case Countdown:
      return _sound_Countdown;
    case BallsHit:
      return _balls_hit;
    case FillBowl:
      return _fill_bowl;
    case LevelWin:
      return _level_win;
    case RotatePipe:
      return _rotate_pipe;
    case WaterDrop:
    default:
      return _sound_water_drop;
  }
}

void SoundBlaster::Play(int sound) {
  if (!_sound_blaster || !_sound_blaster->active) return;
  if (engine::AudioSource* source = _sound_blaster->SourceFor(sound)) source->Play();
}

}  // namespace aquaturn
