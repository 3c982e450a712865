// Builds the fade object: the controller, its animation and the full-screen image.
#include "game/fade_scene.h"

#include "engine/render_components.h"
#include "framework/game_fade.h"

namespace aquaturn {

engine::GameObject* BuildGameFade(engine::GameObject* canvas) {
  engine::GameObject* fade = canvas->CreateChild("GameFade");
  fade->AddComponent<engine::Animator>();
  engine::GameObject* image = fade->CreateChild("Fade");
  auto* sprite = image->AddComponent<engine::SpriteRenderer>();
  sprite->sprite = "fade";
  sprite->order = 1000;  // over every other interface sprite
  sprite->enabled = false;
  image->AddComponent<FadeImage>();
  fade->AddComponent<GameFade>();
  fade->AddComponent<FadeAnimation>();
  return fade;
}

}  // namespace aquaturn
