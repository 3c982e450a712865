#include "game/ui_elements.h"

#include "engine/input_record.h"
#include "engine/pointer_events.h"
#include "framework/button_script.h"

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

std::function<void()> Control(std::string name, std::string argument) {
  return [name = std::move(name), argument = std::move(argument)] {
    engine::InputRecords::Call(name, argument);
  };
}

void Button(engine::GameObject* o, std::function<void()> action) {
  o->AddComponent<engine::Animator>();
  auto* button = o->AddComponent<ButtonScript>();
  if (action) button->_function.push_back(std::move(action));
}

void Place(engine::GameObject* o, engine::Rect r, float text_size) {
  if (!o) return;
  if (auto* rect = o->GetComponent<engine::UiRect>()) rect->rect = r;
  if (text_size > 0)
    if (auto* t = o->GetComponent<engine::TextElement>()) t->size = text_size;
}

}  // namespace aquaturn::ui
