// Surfaceless EGL and an off-screen multisampled framebuffer for the headless pictures.
#include "platform/headless/egl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace aquaturn {
namespace {

// Create brings up the display, the context and two framebuffers in that order, and gives up with
// a reason at the first step that fails. Drawing goes into the multisampled framebuffer;
// ReadPixels resolves it into the single-sample one, reads that back and flips the rows. The
// handles live in State and start out empty, so the destructor can tell what a Create that stopped
// halfway had made.
constexpr int kWantedSamples = 4;  // smooth pipe edges without a shader pass

// Pads to at least four digits: 12291 becomes 0x3003. Sixteen characters also hold a full 32-bit
// value.
std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

// Compares whole space-separated names, because a plain substring search would also accept a
// longer name that contains the token. A null list has no tokens.
bool HasToken(const char* list, std::string_view token) {
  if (!list) return false;
  std::string_view rest(list);
  while (!rest.empty()) {
    std::size_t space = rest.find(' ');
    // For the last name find gives npos, and substr then takes all that is left, so it is compared
    // before the loop ends.
    if (rest.substr(0, space) == token) return true;
    if (space == std::string_view::npos) break;
    rest.remove_prefix(space + 1);
  }
  return false;
}

}  // namespace

struct HeadlessGl::State {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  GLuint draw_framebuffer = 0;
  GLuint colour = 0;
  GLuint depth = 0;
  GLuint resolve_framebuffer = 0;
  GLuint resolved = 0;
};

HeadlessGl::HeadlessGl(int width, int height)
    : width_(width), height_(height), state_(std::make_unique<State>()) {}

std::unique_ptr<HeadlessGl> HeadlessGl::Create(int width, int height, std::string* error) {
  // The nullptr converts to Create's empty unique_ptr. Once gl exists, returning early also runs
  // its destructor, which frees the GL objects and context made so far.
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (width <= 0 || height <= 0)
    return fail("picture size " + std::to_string(width) + " x " + std::to_string(height) +
                " is empty");
  std::unique_ptr<HeadlessGl> gl(new HeadlessGl(width, height));
  State& s = *gl->state_;

  // Asking with EGL_NO_DISPLAY lists the client extensions, which can be read before there is a
  // display. A null answer counts as not having the platform.
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!HasToken(client, "EGL_MESA_platform_surfaceless")) {
    return fail(
        "no EGL display: this EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
  }
  auto get_platform_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!get_platform_display) return fail("no EGL display: eglGetPlatformDisplayEXT is missing");
  s.display = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (s.display == EGL_NO_DISPLAY)
    return fail("no EGL display (surfaceless): error " + Hex(eglGetError()));
  EGLint major = 0, minor = 0;
  if (!eglInitialize(s.display, &major, &minor)) {
    s.display = EGL_NO_DISPLAY;
    return fail("the EGL display does not initialise: error " + Hex(eglGetError()));
  }
  // The bound API is state of the calling thread that eglCreateContext reads, so it is set before
  // the context is made.
  if (!eglBindAPI(EGL_OPENGL_ES_API))
    return fail("EGL has no OpenGL ES: error " + Hex(eglGetError()));

  // EGL_SURFACE_TYPE defaults to window surfaces, so pbuffer is named to stop the search from
  // asking for a window.
  const EGLint config_attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE,
                                      EGL_PBUFFER_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  // The call can succeed with no match at all, hence the check on the count.
  if (!eglChooseConfig(s.display, config_attributes, &config, 1, &configs) || configs < 1) {
    return fail("no EGL configuration for OpenGL ES 3: error " + Hex(eglGetError()));
  }
  const EGLint context_attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
  s.context = eglCreateContext(s.display, config, EGL_NO_CONTEXT, context_attributes);
  if (s.context == EGL_NO_CONTEXT) {
    return fail("the OpenGL ES 3 context cannot be created: error " + Hex(eglGetError()));
  }
  if (!eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context)) {
    return fail("the OpenGL ES 3 context cannot be made current without a surface: error " +
                Hex(eglGetError()));
  }

  // Limits can be queried only now that a context is current.
  GLint max_size = 0, max_samples = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &max_size);
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  if (width > max_size || height > max_size) {
    return fail("picture size " + std::to_string(width) + " x " + std::to_string(height) +
                " is larger than this OpenGL ES allows (" + std::to_string(max_size) + ")");
  }
  // A limit of 8 gives 4 samples and a limit of 2 gives 2. If the query fails, max_samples stays 0
  // and the storage is single-sampled.
  const GLsizei samples = std::min(kWantedSamples, std::max(max_samples, 0));

  glGenRenderbuffers(1, &s.colour);
  glBindRenderbuffer(GL_RENDERBUFFER, s.colour);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &s.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, s.depth);
  // Depth needs the same sample count as colour, or the framebuffer is incomplete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &s.draw_framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, s.draw_framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.colour);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.depth);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE)
    return fail("the off-screen framebuffer is incomplete: status " + Hex(status));

  // glReadPixels cannot read a multisampled framebuffer, so the picture is first resolved into
  // this single-sample one. Its size and colour format match the drawing buffer, as a resolving
  // blit requires.
  glGenRenderbuffers(1, &s.resolved);
  glBindRenderbuffer(GL_RENDERBUFFER, s.resolved);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenFramebuffers(1, &s.resolve_framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, s.resolve_framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.resolved);
  status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE)
    return fail("the resolve framebuffer is incomplete: status " + Hex(status));
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  gl->BindTarget();
  // A GL error stays recorded until it is read, so this one check also catches failures in the
  // calls above, such as storage that ran out of memory.
  if (GLenum e = glGetError(); e != GL_NO_ERROR)
    return fail("setting up the off-screen picture failed: GL error " + Hex(e));
  return gl;
}

HeadlessGl::~HeadlessGl() {
  State& s = *state_;
  if (s.context != EGL_NO_CONTEXT) {
    // Deleting acts on the current context, and by now another picture's context may be current on
    // this thread.
    eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context);
    if (s.draw_framebuffer) glDeleteFramebuffers(1, &s.draw_framebuffer);
    if (s.resolve_framebuffer) glDeleteFramebuffers(1, &s.resolve_framebuffer);
    const GLuint buffers[] = {s.colour, s.depth, s.resolved};
    for (GLuint b : buffers) {
      if (b) glDeleteRenderbuffers(1, &b);
    }
    // Released first, because a context that is still current is only marked for destruction.
    eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(s.display, s.context);
  }
  // The display is left initialised on purpose: terminating it unloads the driver, and the
  // driver's own allocations then read as leaks to the address sanitizer. Initialising it
  // again for the next picture hands back the same display.
}

// Making the context current each time lets several pictures take turns on one thread. The
// viewport has to be set because a context first made current without a surface starts with an
// empty one.
void HeadlessGl::BindTarget() {
  eglMakeCurrent(state_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, state_->context);
  glBindFramebuffer(GL_FRAMEBUFFER, state_->draw_framebuffer);
  glViewport(0, 0, width_, height_);
}

// Expects this context to be current already: it is made current again only at the end, by
// BindTarget, which also restores the drawing framebuffer.
std::vector<std::uint8_t> HeadlessGl::ReadPixels() {
  State& s = *state_;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.draw_framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.resolve_framebuffer);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.resolve_framebuffer);
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  std::vector<std::uint8_t> bottom_up(row * static_cast<std::size_t>(height_));
  // Rows must be exactly `row` bytes apart; a larger alignment could pad them and write past the
  // end of bottom_up.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  BindTarget();
  // OpenGL counts rows from the bottom; pictures are stored from the top.
  std::vector<std::uint8_t> pixels(bottom_up.size());
  // With a height of 3, picture rows 0, 1 and 2 come from OpenGL rows 2, 1 and 0.
  for (int y = 0; y < height_; ++y) {
    std::memcpy(&pixels[static_cast<std::size_t>(y) * row],
                &bottom_up[static_cast<std::size_t>(height_ - 1 - y) * row], row);
  }
  return pixels;
}

}  // namespace aquaturn
