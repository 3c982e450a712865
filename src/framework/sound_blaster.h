// Sound effects of the studio's games, and the stored sound on/off choice.
#pragma once

#include <string>

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/context.h"

namespace aquaturn {

class SoundBlaster final : public engine::ComponentBase<SoundBlaster> {
 public:
  enum Sound : int {
    Jump = 0,
    Hook = 1,
    WaterDrop = 2,
    Dead = 3,
    FinishLevel = 4,
    Reward = 5,
    CoinsCollected = 6,
    ButtonCLick = 7,
    HitFinishLine = 8,
    Countdown = 9,
    BallsHit = 10,
    FillBowl = 11,
    LevelWin = 12,
    RotatePipe = 13,
  };

  static inline engine::PerGame<SoundBlaster*> _sound_blaster{nullptr};
  static inline const std::string PLAYERS_PREF_SOUND_ON = "SoundOn";

  // One prepared effect each; the scene gives them their clips.
  engine::AudioSource* _sound_jump = nullptr;
  engine::AudioSource* _sound_hook = nullptr;
  engine::AudioSource* _sound_water_drop = nullptr;
  engine::AudioSource* _sound_dead = nullptr;
  engine::AudioSource* _sound_finish_level = nullptr;
  engine::AudioSource* _sound_hit_finish_line = nullptr;
  engine::AudioSource* _sound_reward = nullptr;
  engine::AudioSource* _sound_Coins_Collected = nullptr;
  engine::AudioSource* _sound_Button_click = nullptr;
  engine::AudioSource* _sound_Countdown = nullptr;
  engine::AudioSource* _balls_hit = nullptr;
  engine::AudioSource* _fill_bowl = nullptr;
  engine::AudioSource* _level_win = nullptr;
  engine::AudioSource* _rotate_pipe = nullptr;

  bool active = true;

  void Awake() override;

  static bool GetAudioStatus();
  // Stores 0 under "SoundOn" for on and 1 for off (the stored value is inverted), then switches.
  static void ActivateAudio(bool active);
  static void Play(int sound);

 private:
  engine::AudioSource* SourceFor(int sound) const;
};

}  // namespace aquaturn
