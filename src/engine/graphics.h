// Off-screen targets, materials and full-screen passes, as handles the GPU renderer realises.
#pragma once

#include <cstdint>
#include <string>

#include "engine/context.h"

namespace engine {

// An off-screen colour target of a fixed size with an optional depth buffer. The engine keeps
// only the handle; the renderer makes the GPU storage the first time it draws into it and
// frees it when the handle is released.
class RenderTexture {
 public:
  RenderTexture(int width, int height, int depth_bits);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  int depth_bits() const { return depth_bits_; }
  // Unique for the run; a rebuilt texture never reuses an old id.
  std::uint64_t id() const { return id_; }
  bool released() const { return released_; }
  // Frees the GPU storage now; the handle stays valid but draws nothing.
  void Release();

  // Textures made and not yet released, for tests and leak checks.
  static int live_count();

 private:
  int width_, height_, depth_bits_;
  std::uint64_t id_;
  bool released_ = false;
};

// A material: the shader it draws with (the scene names it).
struct Material {
  std::string shader;
};

// What the GPU renderer offers the engine; none in headless runs without pictures.
class GraphicsDevice {
 public:
  virtual ~GraphicsDevice() = default;
  virtual bool SupportsShader(const std::string& shader) const = 0;
  // Draws `source` over the whole screen through `material`.
  virtual void Blit(const RenderTexture& source, const Material& material) = 0;
  // The handle's GPU storage can go.
  virtual void Release(const RenderTexture& texture) = 0;
};

class Graphics {
 public:
  // The renderer registers itself; nullptr removes it.
  static void SetDevice(GraphicsDevice* device) { device_ = device; }
  static GraphicsDevice* device() { return device_; }

  // Without a device every shader counts as supported, so a headless run takes the same
  // path as a phone with a capable GPU.
  static bool SupportsShader(const std::string& shader) {
    GraphicsDevice* device = device_;
    return !device || device->SupportsShader(shader);
  }
  static void Blit(const RenderTexture& source, const Material& material) {
    GraphicsDevice* device = device_;
    if (device && !source.released()) device->Blit(source, material);
  }

 private:
  static inline PerGame<GraphicsDevice*> device_{nullptr};
};

}  // namespace engine
