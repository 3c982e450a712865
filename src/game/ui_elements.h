// The building blocks of the interface's scene objects: a laid-out element, its face, its text.
#pragma once

#include <functional>
#include <string>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/render_components.h"
#include "engine/ui_image.h"

namespace aquaturn::ui {

// A child of `parent` with a rectangle on `layer` (higher layers take a touch first); it takes
// touches only when `takes_pointers`.
engine::GameObject* Element(engine::GameObject* parent, const std::string& name, int layer,
                            bool takes_pointers);
// A face of `shape` and `color`; `roundness` is the corner radius as a share of the shorter side.
engine::UiImage* Look(engine::GameObject* o, engine::UiImage::Shape shape, engine::Color color,
                      float roundness = 0.35f);
engine::TextElement* Text(engine::GameObject* o, const std::string& text, engine::Color color);
// A game control by name for the step's input record (the names of control_calls.h), so a
// recorded play holds every tap on it and replays it in the same step.
std::function<void()> Control(std::string name, std::string argument = "");
// Makes `o` a button (its press animation and ButtonScript) that runs `action`.
void Button(engine::GameObject* o, std::function<void()> action);
// Places `o`'s rectangle, and sets its text's size when `text_size` is above 0.
void Place(engine::GameObject* o, engine::Rect r, float text_size = 0);

}  // namespace aquaturn::ui
