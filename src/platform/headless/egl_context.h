// An off-screen OpenGL ES 3 context with a picture-sized framebuffer, for headless pictures.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace aquaturn {

// Mesa's surfaceless EGL platform: no window, no display server. Drawing goes into a 4x
// multisampled colour and depth framebuffer of the picture's size; ReadPixels resolves it.
// Its context is current after Create and after every BindTarget, on the calling thread.
class HeadlessGl {
 public:
  // nullptr and the reason when there is no EGL display, no OpenGL ES 3 context or no
  // framebuffer of that size on this machine.
  static std::unique_ptr<HeadlessGl> Create(int width, int height, std::string* error);
  ~HeadlessGl();
  HeadlessGl(const HeadlessGl&) = delete;
  HeadlessGl& operator=(const HeadlessGl&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }

  // Makes the context current and binds the picture's framebuffer for drawing.
  void BindTarget();
  // The finished picture, RGBA, 4 bytes per pixel, rows from the top of the picture down.
  std::vector<std::uint8_t> ReadPixels();

 private:
  struct State;
  HeadlessGl(int width, int height);

  int width_;
  int height_;
  std::unique_ptr<State> state_;
};

}  // namespace aquaturn
