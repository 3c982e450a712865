// Drawing the debug overlay: one line list and two point lists a frame.
#include "platform/desktop/debug_overlay.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/camera.h"
#include "engine/log.h"
#include "game/board/rotating_pipes.h"
#include "render/gl_program.h"

namespace aquaturn::desktop {
namespace {

const char* const kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec4 a_color;
uniform float u_point_size;
out vec4 v_color;
void main() {
  v_color = a_color;
  gl_PointSize = u_point_size;
  gl_Position = vec4(a_position, 0.0, 1.0);
}
)";

const char* const kFragmentShader = R"(#version 300 es
precision mediump float;
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

constexpr int kWallSamples = 75;  // per cell side: a wall outline two mask pixels thick
constexpr engine::Color kJoined{0.1f, 0.9f, 0.2f, 0.9f};   // open towards an open neighbour
constexpr engine::Color kDeadEnd{1.0f, 0.5f, 0.0f, 0.9f};  // open towards nothing
constexpr engine::Color kWall{1.0f, 0.15f, 0.3f, 0.9f};
constexpr engine::Color kNoPipe{1, 1, 1, 0.9f};
// The step profile's bar: one colour per pass in the step's order, the bar's full width this
// many microseconds, a tick every 50 us.
constexpr float kProfileWidthUs = 250.0f;
constexpr std::array<engine::Color, StepProfile::kPasses> kPassColors = {{
    {0.6f, 0.6f, 0.6f, 0.9f},  // input
    {0.3f, 0.5f, 1.0f, 0.9f},  // squares
    {0.2f, 0.8f, 0.9f, 0.9f},  // lists
    {0.2f, 0.9f, 0.3f, 0.9f},  // flow
    {1.0f, 0.3f, 0.2f, 0.9f},  // contacts
    {1.0f, 0.8f, 0.2f, 0.9f},  // motion
    {0.6f, 0.9f, 0.9f, 0.9f},  // recount
    {0.9f, 0.3f, 0.9f, 0.9f},  // walls
    {1.0f, 1.0f, 1.0f, 0.9f},  // win
}};

// A colour per pipe (cell and slot), so the particles of neighbouring pipes are told apart.
engine::Color PipeColor(Grid g) {
  const unsigned h = static_cast<unsigned>(g.x * 73856093) ^ static_cast<unsigned>(g.y * 19349663) ^
                     static_cast<unsigned>(g.z * 83492791);
  const float hue = static_cast<float>(h % 360) / 60.0f;
  const float x = 1 - std::fabs(std::fmod(hue, 2.0f) - 1);
  const int sector = static_cast<int>(hue);
  const float c[6][3] = {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}};
  return {0.25f + 0.75f * c[sector][0], 0.25f + 0.75f * c[sector][1], 0.25f + 0.75f * c[sector][2],
          1};
}

}  // namespace

DebugOverlay::~DebugOverlay() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (vertex_array_) glDeleteVertexArrays(1, &vertex_array_);
  if (program_) glDeleteProgram(program_);
}

bool DebugOverlay::Init() {
  std::string error;
  program_ = render::LinkProgram(kVertexShader, kFragmentShader, "debug overlay", &error);
  if (!program_) {
    engine::Log::Warning("Debug overlay: " + error);
    return false;
  }
  point_size_location_ = glGetUniformLocation(program_, "u_point_size");
  glGenVertexArrays(1, &vertex_array_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(2 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

engine::Vec2 DebugOverlay::Clip(engine::Vec2 world) const {
  const engine::Vec3 s = camera_->WorldToScreenPoint({world.x, world.y, 0});
  return {s.x / static_cast<float>(width_) * 2 - 1, s.y / static_cast<float>(height_) * 2 - 1};
}

void DebugOverlay::Line(engine::Vec2 a, engine::Vec2 b, engine::Color c) {
  const engine::Vec2 p = Clip(a), q = Clip(b);
  lines_.push_back({p.x, p.y, c.r, c.g, c.b, c.a});
  lines_.push_back({q.x, q.y, c.r, c.g, c.b, c.a});
}

void DebugOverlay::Point(engine::Vec2 w, engine::Color c) {
  const engine::Vec2 p = Clip(w);
  points_.push_back({p.x, p.y, c.r, c.g, c.b, c.a});
}

const std::vector<engine::Vec2>& DebugOverlay::WallsOf(RotatingPipes& board, int x, int y) {
  CellWalls& cache = cell_walls_[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
  const RotatingPipe* piece = board.PipeAt(x, y);
  const int type = piece ? piece->_type : -1;
  const float rotation = piece ? piece->_data._rotating_direction : 0;
  if (cache.type == type && cache.rotation == rotation &&
      cache.cell_size == board._grid_square_size) {
    return cache.points;
  }
  cache = {type, rotation, board._grid_square_size, {}};
  if (!piece) return cache.points;
  // The wall test leaves its contact in the board's result fields; the step does not read
  // them across steps, but the overlay leaves them as it found them.
  const engine::Vec2 saved_position = board._collision_in_position;
  const engine::Vec2 saved_normal = board._collision_in_normal;
  const float s = board._grid_square_size;
  const int pipes = RotatingPipes::NumberOfPipesInGrid(type);
  // Sample the cell, then keep the wall samples that touch a free one: the channels' outline.
  std::vector<char> wall(kWallSamples * kWallSamples);
  auto offset = [s](int i, int j) {
    return engine::Vec2{(static_cast<float>(i) + 0.5f) / kWallSamples * s - s / 2,
                        (static_cast<float>(j) + 0.5f) / kWallSamples * s - s / 2};
  };
  for (int i = 0; i < kWallSamples; ++i) {
    for (int j = 0; j < kWallSamples; ++j) {
      bool in_wall = true;
      for (int slot = 0; slot < pipes && in_wall; ++slot) {
        in_wall = board.PipeCollide(offset(i, j), 0, type, slot, rotation);
      }
      wall[static_cast<std::size_t>(i * kWallSamples + j)] = in_wall;
    }
  }
  auto free_at = [&wall](int i, int j) {
    return i >= 0 && j >= 0 && i < kWallSamples && j < kWallSamples &&
           !wall[static_cast<std::size_t>(i * kWallSamples + j)];
  };
  for (int i = 0; i < kWallSamples; ++i) {
    for (int j = 0; j < kWallSamples; ++j) {
      if (free_at(i, j) || !wall[static_cast<std::size_t>(i * kWallSamples + j)]) continue;
      if (free_at(i - 1, j) || free_at(i + 1, j) || free_at(i, j - 1) || free_at(i, j + 1)) {
        cache.points.push_back(offset(i, j));
      }
    }
  }
  board._collision_in_position = saved_position;
  board._collision_in_normal = saved_normal;
  return cache.points;
}

void DebugOverlay::Flush(unsigned mode, std::vector<Vertex>& vertices, float point_size) {
  if (vertices.empty()) return;
  glUniform1f(point_size_location_, point_size);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
               vertices.data(), GL_STREAM_DRAW);
  glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size()));
  vertices.clear();
}

void DebugOverlay::Draw(RotatingPipes& board, const engine::Camera& camera, int width, int height) {
  if (!program_) return;
  camera_ = &camera;
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
  const float s = board._grid_square_size;

  for (int x = 0; x < board._grid_size_x && x < RotatingPipes::GRID_MAX_SIZE_X; ++x) {
    for (int y = 0; y < board._grid_size_y && y < RotatingPipes::GRID_MAX_SIZE_Y; ++y) {
      const engine::Vec2 centre = board.GridCenterPosition({x, y, 0});
      for (engine::Vec2 w : WallsOf(board, x, y)) {
        const engine::Vec2 p = Clip(centre + w);
        walls_.push_back({p.x, p.y, kWall.r, kWall.g, kWall.b, kWall.a});
      }
      const RotatingPipe* piece = board.PipeAt(x, y);
      if (!piece) continue;
      // Each open side of each pipe: a spoke from the centre, green where it joins a pipe.
      for (int slot = 0; slot < RotatingPipes::NumberOfPipesInGrid(piece->_type); ++slot) {
        for (int side = 0; side < 4; ++side) {
          if (!board._grid_connected[x][y][slot][side]) continue;
          static constexpr engine::Vec2 kSide[4] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
          Grid neighbour;
          const bool joined = board.PipeEdge({x, y, slot}, slot, side, &neighbour);
          const engine::Vec2 tip = centre + kSide[side] * (s * 0.48f);
          const engine::Vec2 base =
              centre + kSide[side] * (s * 0.08f) +
              engine::Vec2{kSide[side].y, -kSide[side].x} * (0.06f * static_cast<float>(slot));
          Line(base, tip, joined ? kJoined : kDeadEnd);
        }
      }
    }
  }
  // The last step's passes as one bar along the top, in the step's order.
  {
    const float top = 1.0f - 16.0f / static_cast<float>(height_);
    const float px = 2.0f / static_cast<float>(height_);  // one pixel, clip units
    float x = -1.0f;
    auto row = [&](float x0, float x1, float y, engine::Color c) {
      lines_.push_back({x0, y, c.r, c.g, c.b, c.a});
      lines_.push_back({x1, y, c.r, c.g, c.b, c.a});
    };
    const StepProfile& p = board._step_profile;
    for (int k = 0; k < StepProfile::kPasses; ++k) {
      const float us = p.*StepProfile::kFields[static_cast<std::size_t>(k)];
      const float end = std::min(x + 2.0f * us / kProfileWidthUs, 1.0f);
      for (int r = 0; r < 8; ++r)
        row(x, end, top - px * static_cast<float>(r), kPassColors[static_cast<std::size_t>(k)]);
      x = end;
    }
    for (float t = 50; t < kProfileWidthUs; t += 50) {
      const float tx = -1.0f + 2.0f * t / kProfileWidthUs;
      lines_.push_back({tx, top + 3 * px, 1, 1, 1, 0.6f});
      lines_.push_back({tx, top - 10 * px, 1, 1, 1, 0.6f});
    }
  }
  // Each particle in play at its place, coloured by the pipe it belongs to, tied to that pipe.
  for (int i = 0; i < board._water._number_of_balls; ++i) {
    const Ball& ball = board._water._balls[static_cast<std::size_t>(i)];
    if (!ball._enabled) continue;
    const bool in_pipe = ball._grid.x >= 0 && ball._grid.y >= 0 &&
                         ball._grid.x < board._grid_size_x && ball._grid.y < board._grid_size_y;
    const engine::Color c = in_pipe ? PipeColor(ball._grid) : kNoPipe;
    Point(ball._position, c);
    if (in_pipe) {
      engine::Color faint = c;
      faint.a = 0.25f;
      Line(ball._position, board.GridCenterPosition(ball._grid), faint);
    }
  }

  const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
  const GLboolean blend = glIsEnabled(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glBindVertexArray(vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const float pixels_per_unit =
      (Clip({1, 0}).x - Clip({0, 0}).x) * 0.5f * static_cast<float>(width_);
  Flush(GL_POINTS, walls_, std::max(2.0f, s / kWallSamples * pixels_per_unit));
  Flush(GL_LINES, lines_, 1);
  Flush(GL_POINTS, points_, 4);
  glBindVertexArray(0);
  glUseProgram(0);
  if (depth) glEnable(GL_DEPTH_TEST);
  if (!blend) glDisable(GL_BLEND);
}

}  // namespace aquaturn::desktop
