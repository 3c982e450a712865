#include "render/gl_program.h"

#include <GLES3/gl3.h>

namespace render {
namespace {

unsigned Compile(GLenum kind, const char* source, const char* what, std::string* error) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  char log[1024] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  if (error) *error = std::string("the ") + what + " shader does not compile: " + log;
  glDeleteShader(shader);
  return 0;
}

}  // namespace

unsigned LinkProgram(const char* vertex, const char* fragment, const char* what,
                     std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, what, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, what, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return program;
  char log[1024] = {};
  glGetProgramInfoLog(program, sizeof log, nullptr, log);
  if (error) *error = std::string("the ") + what + " shaders do not link: " + log;
  glDeleteProgram(program);
  return 0;
}

void MakeVertexArray(unsigned* vertex_array, unsigned* buffer, int stride,
                     std::initializer_list<VertexAttribute> attributes) {
  glGenVertexArrays(1, vertex_array);
  glGenBuffers(1, buffer);
  glBindVertexArray(*vertex_array);
  glBindBuffer(GL_ARRAY_BUFFER, *buffer);
  GLuint location = 0;
  for (const VertexAttribute& a : attributes) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, a.components, a.type, a.type == GL_FLOAT ? GL_FALSE : GL_TRUE,
                          stride, reinterpret_cast<const void*>(a.offset));
    ++location;
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace render
