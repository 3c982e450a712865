// The building blocks of the interface's scene objects: a laid-out element, its face, its text.
#pragma once

#include <string>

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

}  // namespace aquaturn::ui
