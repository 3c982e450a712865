// Render texture handles: ids, release and the live count.
#include "engine/graphics.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<std::uint64_t> next_id{1};
std::atomic<int> live{0};
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth_bits)
    : width_(width), height_(height), depth_bits_(depth_bits), id_(next_id++) {
  ++live;
}

RenderTexture::~RenderTexture() { Release(); }

void RenderTexture::Release() {
  if (released_) return;
  released_ = true;
  --live;
  if (GraphicsDevice* device = Graphics::device()) device->Release(*this);
}

int RenderTexture::live_count() { return live; }

}  // namespace engine
