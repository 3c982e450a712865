// The board's presentation: the camera fit, the level label, the tutorial hands, and the board
// as one frame shows it (pieces, bowl gauges, source marks, hints, confetti, water).
//
// Display only: nothing here is read back by the simulation. The fixed step is 0.02 s, so at
// 60 frames a second one frame in six has no step of its own; particles and turning pieces are
// therefore drawn between the last two steps, at the fraction of a step the frame clock has
// run past the last one (a display lag of at most one step, and smooth motion at any rate).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/camera.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/render_components.h"
#include "engine/time.h"
#include "engine/trig.h"
#include "game/board/board_host.h"
#include "game/board/board_view.h"
#include "game/board/rotating_pipes.h"

namespace aquaturn {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = kPi / 180.0f;
constexpr float kBowlFillPulse = 0.3f;     // seconds of the bowl's swell when water enters
constexpr float kBowlFillSwell = 0.06f;    // extra scale at the top of the swell
constexpr float kBowlGaugeRadius = 0.82f;  // world units at scale 1, inside the 0.96 bowl
constexpr float kSourceMarkRadius = 0.5f;  // world units at scale 1, inside the 0.7 bowl
constexpr float kHandPressPeriod = 1.1f;   // seconds of one press of the tutorial hand
constexpr float kHandRadius = 0.34f;       // fingertip, world units
constexpr float kConfettiTime = 2.6f;      // seconds the burst lasts
constexpr int kConfettiFlakes = 140;

engine::Vec2 WorldScale(const engine::GameObject& object) {
  engine::Vec2 s{1, 1};
  for (const engine::GameObject* o = &object; o; o = o->parent()) {
    s.x *= o->transform().scale.x;
    s.y *= o->transform().scale.y;
  }
  return s;
}

// The displayed rotation of a piece at display time `td`, in quarter turns: on its eased
// curve while a turn runs (or ended within the last step), else where the step left it.
float DisplayRotation(const RotatingPipeData& d, float td, float last_step, float turn_time,
                      float step) {
  const float t = td - d._lerp_time_start;
  const bool turn_seen = d._is_rotating || last_step - d._lerp_time_start < turn_time + step;
  const bool curve_matches =
      std::fabs(d._rotating_lerp.Position(turn_time) -
                static_cast<float>(d._rotating_direction_destination)) < 1e-3f;
  if (!turn_seen || !curve_matches || t >= turn_time) return d._rotating_direction;
  return d._rotating_lerp.Position(std::max(t, 0.0f));
}

// A small hash for the confetti: the same flake looks the same in every frame of a burst.
float Hash01(std::uint32_t a, std::uint32_t b) {
  std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

std::uint8_t SpriteKind(engine::SpriteId sprite) {
  switch (sprite) {
    case engine::SpriteId::kBallKind1:
      return 1;
    case engine::SpriteId::kBallKind2:
      return 2;
    case engine::SpriteId::kBallKind3:
      return 3;
    default:
      return 0;
  }
}

// The world angle of `object`, the turning part of a piece or a part of it, with the turning
// part at `turning_angle` (degrees, counter-clockwise) whatever its transform holds: the angle of
// the turning part's parent, the turn, and the object's own angles below the turning part.
float AngleWithTurn(const engine::GameObject& object, const engine::GameObject& turning,
                    float turning_angle) {
  float below = 0;
  for (const engine::GameObject* o = &object; o && o != &turning; o = o->parent())
    below += o->transform().rotation;
  const float above = turning.parent() ? turning.parent()->WorldRotation() : 0.0f;
  return above + turning_angle + below;
}

// A part of a piece; its place is the turning part's centre or fixed to it (the covers sit at
// the centre, so the turn moves no part).
void AddMesh(const engine::MeshRenderer* renderer, const engine::GameObject& object,
             const engine::GameObject& turning, float turning_angle, float swell,
             engine::RenderList& list) {
  if (!renderer || !renderer->enabled || !object.ActiveInHierarchy()) return;
  engine::MeshDraw m;
  m.mesh = renderer->mesh_id();
  if (m.mesh == engine::MeshId::kNone) return;
  m.position = object.WorldPosition().xy();
  m.rotation = AngleWithTurn(object, turning, turning_angle) * kDegrees;
  m.scale = WorldScale(object) * swell;
  m.color = renderer->DrawnColor();
  m.order = renderer->order;
  list.meshes.push_back(m);
}

void AddConfetti(const engine::GameObject& confetti, float now, engine::RenderList& list) {
  if (!confetti.ActiveInHierarchy()) return;
  const auto* effect = confetti.GetComponent<engine::ParticleEffect>();
  if (!effect || effect->plays() == 0) return;
  const float age = now - effect->last_play_time();

  if (age < 0 || age >= kConfettiTime) return;
  // The game scales the effect with the camera distance, so the burst fills the same share
  // of the screen on every board size.
  const float k = std::fabs(confetti.transform().scale.x);
  const engine::Vec2 origin = confetti.WorldPosition().xy();
  static constexpr engine::Color kColors[] = {{1.00f, 0.80f, 0.20f, 1},
                                              {0.98f, 0.38f, 0.45f, 1},
                                              {0.35f, 0.85f, 0.55f, 1},
                                              {0.40f, 0.70f, 1.00f, 1},
                                              {0.85f, 0.55f, 1.00f, 1}};
  constexpr std::uint32_t burst = 1;  // every burst throws the same flakes
  // Less motion asked for: a quarter of the flakes.
  const int flakes = engine::Device::info().reduced_motion ? kConfettiFlakes / 4 : kConfettiFlakes;
  for (int i = 0; i < flakes; ++i) {
    const std::uint32_t n = static_cast<std::uint32_t>(i);
    // Two cannons low at the sides shoot up and inwards; the flakes then flutter down.
    const float side = (i % 2 == 0) ? -1.0f : 1.0f;
    const float angle = (90.0f + side * (12.0f + 30.0f * Hash01(n, burst))) * kDegrees;
    const float speed = 22.0f + 14.0f * Hash01(n + 101, burst);  // world units per second
    const float drag = 1.6f;                                     // per second
    const float fall = 5.0f;                                     // terminal fall, units per second
    const float e = (1.0f - std::exp(-drag * age)) / drag;       // integral of exp(-drag t)
    engine::Vec2 p{std::cos(angle) * speed * e, std::sin(angle) * speed * e - fall * (age - e)};
    p.x +=
        0.6f * std::sin(age * (2.5f + 2.0f * Hash01(n + 7, burst)) + 6.0f * Hash01(n + 3, burst));
    engine::SpriteDraw s;
    s.effect = engine::SpriteEffect::kConfetti;
    s.sprite = engine::SpriteId::kConfetti;
    s.position = origin + engine::Vec2{side * 4.8f, -9.5f} * k + p * k;
    s.rotation = (age * (3.0f + 5.0f * Hash01(n + 11, burst)) + Hash01(n + 13, burst) * 6.3f);
    s.value = std::fmod(age * (1.0f + 2.0f * Hash01(n + 17, burst)), 1.0f);
    s.size = (0.3f + 0.18f * Hash01(n + 19, burst)) * k;
    s.color = kColors[i % 5];
    // In from nothing as the flakes leave the cannons, out over the last 0.6 s.
    s.color.a = std::clamp(std::min(age / 0.12f, (kConfettiTime - age) / 0.6f), 0.0f, 1.0f);
    s.order = 50;
    list.sprites.push_back(s);
  }
}

}  // namespace

void BoardView::InitCamera(const RotatingPipes& board) const {
  engine::Camera* camera = BoardCamera();
  if (!camera) return;
  const float pi = 3.14159265f;
  float half_f = camera->field_of_view * 0.5f * pi / 180.0f;
  float h = engine::Atan(engine::Tan(half_f) * camera->aspect());
  float s = board._grid_square_size;
  float A = s * static_cast<float>(board._grid_size_y + 2) * 0.5f / engine::Tan(half_f);
  float B = s * (static_cast<float>(board._grid_size_x) + 0.5f) * 0.5f / engine::Tan(h);
  engine::Transform& t = camera->game_object()->transform();
  t.position.z = -std::max(A, B);
}

void BoardView::ShowLevelLabel(int level_number) const {
  if (!_canvas) return;
  if (engine::GameObject* label = _canvas->Find("UpperUI/Level/Text")) {
    if (auto* text = label->GetComponent<engine::TextElement>()) {
      text->text = BoardLabel(level_number);  // in the player's language
    }
  }
}

void BoardView::PlayConfetti() const {
  if (!_confetti_object) return;
  float z = -20.0f;
  if (const engine::Camera* camera = BoardCamera()) {
    z = camera->game_object()->WorldPosition().z;
  }
  float k = (z / -5.0f - 2.0f) * 0.2f + 0.6f;
  _confetti_object->transform().scale = {k, k, 1};
  if (auto* effect = _confetti_object->GetComponent<engine::ParticleEffect>()) effect->Play();
}

void BoardView::HandleTutorial(const RotatingPipes& board, int tutorial_number) const {
  if (tutorial_number != 40) return;
  engine::GameObject* level = LevelOnBoard();
  if (!level) return;
  static const char* const kHands[5] = {"Tutorial/Hand1", "Tutorial/Hand2", "Tutorial/Hand3",
                                        "Tutorial/Hand4", "Tutorial/Hand5"};
  if (engine::Time::fixedDeltaTime() *
          static_cast<float>(board._frame - board._pieces._last_click_frame) <
      3.0f) {
    for (const char* path : kHands) {
      if (engine::GameObject* hand = level->Find(path)) hand->SetActive(false);
    }
    return;
  }
  struct Check {
    int x, y, solved_a, solved_b;
  };
  static const Check kChecks[5] = {
      {0, 2, 2, 2}, {1, 2, 3, 3}, {1, 1, 1, 3}, {1, 0, 0, 0}, {0, 0, 2, 2}};
  for (int i = 0; i < 5; ++i) {
    const Check& c = kChecks[i];
    // Cells outside this layout's grid have no piece; such a step counts as unsolved.
    const RotatingPipe* p =
        (c.x < board._grid_size_x && c.y < board._grid_size_y) ? board.PipeAt(c.x, c.y) : nullptr;
    int direction = p ? p->_data._direction : -1;
    if (direction == c.solved_a || direction == c.solved_b) continue;
    engine::GameObject* hand = level->Find(kHands[i]);
    if (hand && !hand->active_self()) {
      hand->SetActive(true);
      if (auto* animator = hand->GetComponent<engine::Animator>()) animator->SetTrigger("Click");
    }
    return;
  }
}

void BoardView::Draw(const RotatingPipes& board, engine::RenderList& list) const {
  const float now = engine::Time::time();
  if (_confetti_object) AddConfetti(*_confetti_object, now, list);
  // Between a level that ended and one that failed to load the registers still name the old
  // pieces: nothing of the board is shown without a level on screen.
  const engine::GameObject* level = LevelOnBoard();
  if (!level || !level->ActiveInHierarchy()) return;
  const float last_step = engine::Time::fixedTime();
  const float step = engine::Time::fixedDeltaTime();
  const float alpha = step > 0 ? std::clamp((now - last_step) / step, 0.0f, 1.0f) : 1.0f;
  // Display time on the board's clock (what its turns were started on), seconds.
  const float undone = BoardUndoneSeconds();
  const float td = last_step - step + alpha * step - undone;

  for (int k = 0; k < board._number_of_rotating_objects; ++k) {
    const Grid g = board._rotating_object_grid_index[k];
    const RotatingPipe* p = board.PipeAt(g.x, g.y);
    if (!p || !p->_rotating_object) continue;
    const RotatingPipeData& d = p->_data;
    const float shown =
        DisplayRotation(d, td, last_step - undone, board._pieces.OBJECT_ROTATION_TIME, step);
    const float angle = -90.0f * shown;  // degrees, counter-clockwise: the turns are clockwise
    const engine::GameObject& turning = *p->_rotating_object;

    float swell = 1;
    if (p->_type == 1) {
      if (const auto* animator = turning.GetComponent<engine::Animator>()) {
        const float age = now - animator->last_trigger_time();
        if (animator->last_trigger() == "Fill" && age >= 0 && age < kBowlFillPulse) {
          swell += kBowlFillSwell * std::sin(kPi * age / kBowlFillPulse);
        }
      }
    }
    AddMesh(turning.GetComponent<engine::MeshRenderer>(), turning, turning, angle, swell, list);
    if (p->_mask_object1)
      AddMesh(p->_mesh_renderer1, *p->_mask_object1, turning, angle, swell, list);
    if (p->_mask_object2)
      AddMesh(p->_mesh_renderer2, *p->_mask_object2, turning, angle, swell, list);

    const engine::Vec2 centre = turning.WorldPosition().xy();
    const float scale = std::fabs(WorldScale(turning).x);
    if (p->_type == 0) {
      // Under the water: the spout in the colour of the water it pours.
      engine::SpriteDraw s;
      s.effect = engine::SpriteEffect::kSourceMark;
      s.position = centre;
      s.size = kSourceMarkRadius * scale;
      s.value = static_cast<float>(
          board._water_sources_balls_type[static_cast<std::size_t>(p->_balls_source_index)]);
      s.order = -1;
      list.sprites.push_back(s);
    } else if (p->_type == 1) {
      const int capacity = board.PipeTypeBallCount(1);
      engine::SpriteDraw s;
      s.effect = engine::SpriteEffect::kBowlGauge;
      s.position = centre;
      s.size = kBowlGaugeRadius * scale * swell;
      // A won level's bowls show full until the next level loads, while its water settles.
      s.value =
          board._completion._win_status == WinStatus::Win ? 1.0f
          : capacity > 0
              ? std::min(static_cast<float>(board._grid_balls_count[g.x][g.y][0]) / capacity, 1.0f)
              : 0;
      s.target = RotatingPipes::DESTINATION_WIN_FRACTION;
      s.color = board._bfs_visited[g.x][g.y][0] ? engine::Color{1, 1, 1, 1}
                                                : engine::Color{0.7f, 0.7f, 0.7f, 1};
      list.sprites.push_back(s);
    }
  }

  if (const engine::GameObject* level = LevelOnBoard()) {
    if (const engine::GameObject* tutorial = level->Find("Tutorial");
        tutorial && tutorial->active_self()) {
      for (const auto& hand : tutorial->children()) {
        if (!hand->active_self()) continue;
        const auto* sprite = hand->GetComponent<engine::SpriteRenderer>();
        if (!sprite || !sprite->enabled) continue;
        engine::SpriteDraw s;
        s.sprite = sprite->sprite_id();
        s.effect = engine::SpriteEffect::kPress;
        s.position = hand->WorldPosition().xy();
        s.size = kHandRadius * std::fabs(WorldScale(*hand).x);
        s.color = sprite->color;
        s.order = 40 + sprite->order;
        // The "Click" animation: the finger presses and lifts, over and over while shown.
        if (const auto* animator = hand->GetComponent<engine::Animator>()) {
          const float t = std::max(now - animator->last_trigger_time(), 0.0f);
          const float phase = std::fmod(t, kHandPressPeriod) / kHandPressPeriod;
          s.value = 0.5f - 0.5f * std::cos(2 * kPi * phase);
          s.target = phase;
        }
        list.sprites.push_back(s);
      }
    }
  }
  const float full_radius_per_scale = RotatingPipes::BALL_RADIUS / RotatingPipes::BALL_SCALE;
  for (int i = 0; i < board._water._number_of_balls; ++i) {
    const Ball& ball = board._water._balls[static_cast<std::size_t>(i)];
    if (!ball._enabled || !ball._drawn) continue;
    engine::WaterDraw w;
    w.position = ball._prev_position + (ball._position - ball._prev_position) * alpha;
    w.radius = ball._sprite_scale * full_radius_per_scale;
    w.kind = SpriteKind(ball._sprite);
    list.water.push_back(w);
  }
}

}  // namespace aquaturn
