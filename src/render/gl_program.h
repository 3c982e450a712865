// Compiling and linking the shader programs of the game's renderers.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

namespace render {

// One attribute of an interleaved vertex: its components, their type and where in the vertex.
struct VertexAttribute {
  int components;      // 1 .. 4
  unsigned type;       // GL_FLOAT, GL_UNSIGNED_BYTE (read as 0 .. 1)
  std::size_t offset;  // offsetof(Vertex, field)
};

// A vertex array over one buffer of interleaved vertices of `stride` bytes, attribute i at
// location i. Fills `*vertex_array` and `*buffer`; leaves nothing bound.
void MakeVertexArray(unsigned* vertex_array, unsigned* buffer, int stride,
                     std::initializer_list<VertexAttribute> attributes);

// The program of `vertex` and `fragment` sources, or 0 with `*error` (when given) naming `what`
// and quoting the driver's log. Needs a current OpenGL ES 3.0 context.
unsigned LinkProgram(const char* vertex, const char* fragment, const char* what,
                     std::string* error);

}  // namespace render
