// The interface's vector icons, drawn from boxes, arcs and triangles.
#pragma once

#include <string>

#include "engine/vec.h"
#include "render/ui_batch.h"

namespace render {

// Adds icon `name` centred at c, `size` pixels across; `time` (seconds) turns the spinner.
// `back` is the colour under the icon, for the cut-outs some icons need. False for an
// unknown name (nothing is drawn).
bool AddIcon(UiBatch& batch, const std::string& name, engine::Vec2 c, float size,
             engine::Color color, engine::Color back, float time);

}  // namespace render
