// Builds the fade object (the controller, its animation, the full-screen image) and the
// localisation object.
#include "game/presentation_scene.h"

#include "engine/render_components.h"
#include "framework/game_fade.h"
#include "framework/translate_script.h"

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

engine::GameObject* BuildTranslateScript(engine::GameObject* root) {
  engine::GameObject* object = root->CreateChild("TranslateScript");
  object->AddComponent<TranslateScript>();
  return object;
}

}  // namespace aquaturn
