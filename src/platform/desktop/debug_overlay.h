// The desktop's debug overlay: pipe connections, each particle's pipe, the walls of the
// collision masks, drawn over the game with OpenGL ES 3.
#pragma once

#include <array>
#include <vector>

#include "engine/vec.h"

namespace aquaturn {
class RotatingPipes;
}
namespace engine {
class Camera;
}

namespace aquaturn::desktop {

class DebugOverlay {
 public:
  DebugOverlay() = default;
  ~DebugOverlay();
  DebugOverlay(const DebugOverlay&) = delete;
  DebugOverlay& operator=(const DebugOverlay&) = delete;

  // Compiles the shader in the current context; false when it cannot (the overlay stays off).
  bool Init();
  // Draws over the bound framebuffer of `width` x `height` pixels.
  void Draw(RotatingPipes& board, const engine::Camera& camera, int width, int height);

 private:
  struct Vertex {
    float x, y;  // clip space
    float r, g, b, a;
  };
  // Wall points of one cell's piece, cached while the piece does not turn.
  struct CellWalls {
    int type = -1;
    float rotation = -1;
    float cell_size = 0;
    std::vector<engine::Vec2> points;  // offsets from the cell centre, world units
  };

  void Line(engine::Vec2 a, engine::Vec2 b, engine::Color color);
  void Point(engine::Vec2 p, engine::Color color);
  engine::Vec2 Clip(engine::Vec2 world) const;
  const std::vector<engine::Vec2>& WallsOf(RotatingPipes& board, int x, int y);
  void Flush(unsigned mode, std::vector<Vertex>& vertices, float point_size);

  unsigned program_ = 0;
  unsigned vertex_array_ = 0;
  unsigned buffer_ = 0;
  int point_size_location_ = -1;
  const engine::Camera* camera_ = nullptr;
  int width_ = 1, height_ = 1;
  std::vector<Vertex> lines_, points_, walls_;
  std::array<std::array<CellWalls, 7>, 6> cell_walls_{};
};

}  // namespace aquaturn::desktop
