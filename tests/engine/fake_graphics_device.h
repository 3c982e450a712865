// Stands in for the GPU renderer: says whether it runs a shader, records passes and frees.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics.h"

namespace aquaturn::testing {

class FakeGraphicsDevice final : public engine::GraphicsDevice {
 public:
  bool supports = true;
  std::vector<std::uint64_t> blits;
  std::vector<std::string> blit_shaders;
  std::vector<std::uint64_t> released;
  bool SupportsShader(const std::string& shader) const override {
    return supports && shader == "Water/CutOut";
  }
  void Blit(const engine::RenderTexture& source, const engine::Material& material) override {
    blits.push_back(source.id());
    blit_shaders.push_back(material.shader);
  }
  void Release(const engine::RenderTexture& texture) override { released.push_back(texture.id()); }
};

}  // namespace aquaturn::testing
