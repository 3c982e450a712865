// What is drawn, as plain data: the headless runner records it and the GPU renderer draws it.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/draw_names.h"
#include "engine/vec.h"

namespace engine {

// A flat picture; `sprite` names an entry of the game's sprite set.
class SpriteRenderer final : public ComponentBase<SpriteRenderer> {
 public:
  bool enabled = true;
  std::string sprite;
  Color color;
  int order = 0;  // drawing order among sprites; higher draws later

  // The sprite's id in the name table, looked up again only when the name changes.
  SpriteId sprite_id() const {
    if (sprite != resolved_) {
      resolved_ = sprite;
      id_ = FindSprite(sprite);
    }
    return id_;
  }

 private:
  mutable std::string resolved_;
  mutable SpriteId id_ = SpriteId::kNone;
};

// Per-renderer material values that leave the shared material untouched.
class PropertyBlock {
 public:
  void SetColor(int id, Color color) {
    for (int k = 0; k < count_; ++k) {
      if (ids_[static_cast<std::size_t>(k)] == id) {
        colors_[static_cast<std::size_t>(k)] = color;
        return;
      }
    }
    if (count_ < kColors) {
      ids_[static_cast<std::size_t>(count_)] = id;
      colors_[static_cast<std::size_t>(count_++)] = color;
    } else {
      more_[id] = color;
    }
  }
  bool HasColor(int id) const { return Find(id) != nullptr; }
  Color GetColor(int id) const {
    const Color* c = Find(id);
    return c ? *c : Color{};
  }

 private:
  // The first few colours live in the block itself, so setting a piece's fading colour every
  // fixed step allocates nothing; more ids than that go to the map.
  static constexpr int kColors = 4;
  const Color* Find(int id) const {
    for (int k = 0; k < count_; ++k) {
      if (ids_[static_cast<std::size_t>(k)] == id) return &colors_[static_cast<std::size_t>(k)];
    }
    auto it = more_.find(id);
    return it == more_.end() ? nullptr : &it->second;
  }
  int count_ = 0;
  std::array<int, kColors> ids_{};
  std::array<Color, kColors> colors_{};
  std::map<int, Color> more_;
};

// Id of a material property name, stable for the run ("_Color" is 1).
int PropertyToId(const std::string& name);

// A mesh of the game's mesh set drawn with a material colour and an optional override.
class MeshRenderer final : public ComponentBase<MeshRenderer> {
 public:
  bool enabled = true;
  std::string mesh;
  Color material_color;
  int order = 0;

  void SetPropertyBlock(const PropertyBlock& block) { block_ = block; }
  const PropertyBlock& property_block() const { return block_; }
  // Colour actually drawn: the override of "_Color" where set, else the material's.
  Color DrawnColor() const;
  // The mesh's id in the name table, looked up again only when the name changes.
  MeshId mesh_id() const {
    if (mesh != resolved_) {
      resolved_ = mesh;
      id_ = FindMesh(mesh);
    }
    return id_;
  }

 private:
  PropertyBlock block_;
  mutable std::string resolved_;
  mutable MeshId id_ = MeshId::kNone;
};

// A line of interface text.
class TextElement final : public ComponentBase<TextElement> {
 public:
  std::string text;
  float size = 1;
  Color color;
};

// A burst effect (the win confetti); the renderer animates it from the play time.
class ParticleEffect final : public ComponentBase<ParticleEffect> {
 public:
  void Play();
  int plays() const { return plays_; }
  float last_play_time() const { return last_play_time_; }

 private:
  int plays_ = 0;
  float last_play_time_ = -1;
};

// Animation state machine reduced to what the game uses: named triggers and animation events.
class Animator final : public ComponentBase<Animator> {
 public:
  // Triggers kept while no renderer takes them; a bowl that fills for hours holds no more.
  static constexpr std::size_t kMaxPending = 8;

  void SetTrigger(const std::string& name);
  // Takes back a trigger fired but not yet played.
  void ResetTrigger(const std::string& name);
  // Triggers fired since the last TakeTriggers, in order; the renderer plays them.
  std::vector<std::string> TakeTriggers();
  const std::vector<std::string>& pending_triggers() const { return triggers_; }
  int fired(const std::string& name) const;
  float last_trigger_time() const { return last_trigger_time_; }
  const std::string& last_trigger() const { return last_trigger_; }

  // Animation events call back into the game by name.
  void SetEventHandler(std::function<void(const std::string&)> handler) {
    event_handler_ = std::move(handler);
  }
  void FireEvent(const std::string& event) const {
    if (event_handler_) event_handler_(event);
  }

 private:
  // A list that holds room for kMaxPending entries from the start, copies included, so that
  // firing a trigger inside a fixed step (a bowl filling) allocates nothing.
  template <class T>
  struct Roomy : std::vector<T> {
    Roomy() { this->reserve(kMaxPending); }
    Roomy(const Roomy& other) : Roomy() { this->assign(other.begin(), other.end()); }
    Roomy& operator=(const Roomy& other) {
      this->assign(other.begin(), other.end());
      return *this;
    }
  };
  Roomy<std::string> triggers_;
  Roomy<std::pair<std::string, int>> fired_;  // times each trigger name was fired
  std::string last_trigger_;
  float last_trigger_time_ = -1;
  std::function<void(const std::string&)> event_handler_;
};

}  // namespace engine
