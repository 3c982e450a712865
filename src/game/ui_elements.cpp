#include "game/ui_elements.h"

#include "engine/pointer_events.h"

namespace aquaturn::ui {

engine::GameObject* Element(engine::GameObject* parent, const std::string& name, int layer,
                            bool takes_pointers) {
  engine::GameObject* o = parent->CreateChild(name);
  auto* rect = o->AddComponent<engine::UiRect>();
  rect->layer = layer;
  rect->takes_pointers = takes_pointers;
  return o;
}

engine::UiImage* Look(engine::GameObject* o, engine::UiImage::Shape shape, engine::Color color,
                      float roundness) {
  auto* image = o->AddComponent<engine::UiImage>();
  image->shape = shape;
  image->color = color;
  image->roundness = roundness;
  return image;
}

engine::TextElement* Text(engine::GameObject* o, const std::string& text, engine::Color color) {
  auto* t = o->AddComponent<engine::TextElement>();
  t->text = text;
  t->color = color;
  return t;
}

}  // namespace aquaturn::ui
