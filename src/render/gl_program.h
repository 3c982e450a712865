// Compiling and linking the shader programs of the game's renderers.
#pragma once

#include <string>

namespace render {

// The program of `vertex` and `fragment` sources, or 0 with `*error` (when given) naming `what`
// and quoting the driver's log. Needs a current OpenGL ES 3.0 context.
unsigned LinkProgram(const char* vertex, const char* fragment, const char* what,
                     std::string* error);

}  // namespace render
