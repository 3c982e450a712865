// Render component behaviour that is not plain data.
#include "engine/render_components.h"

#include <algorithm>

#include "engine/time.h"

namespace engine {

namespace {
constexpr int kColorId = 1;  // "_Color" is the same id in every game
PerGame<std::map<std::string, int>> property_ids{std::map<std::string, int>{{"_Color", kColorId}}};
}  // namespace

int PropertyToId(const std::string& name) {
  std::map<std::string, int>& ids = property_ids;
  auto it = ids.find(name);
  if (it != ids.end()) return it->second;
  int id = static_cast<int>(ids.size()) + 1;
  ids[name] = id;
  return id;
}

Color MeshRenderer::DrawnColor() const {
  return block_.HasColor(kColorId) ? block_.GetColor(kColorId) : material_color;
}

void ParticleEffect::Play() {
  ++plays_;
  last_play_time_ = Time::time();
}

void Animator::SetTrigger(const std::string& name) {
  // A renderer takes the pending triggers every frame; without one (headless runs) only the
  // latest few are kept, so a bowl that fills for hours holds no growing list.
  if (triggers_.size() >= kMaxPending) triggers_.erase(triggers_.begin());
  triggers_.push_back(name);
  auto it =
      std::find_if(fired_.begin(), fired_.end(), [&](const auto& f) { return f.first == name; });
  if (it != fired_.end()) {
    ++it->second;
  } else {
    fired_.emplace_back(name, 1);
  }
  last_trigger_ = name;
  last_trigger_time_ = Time::time();
}

void Animator::ResetTrigger(const std::string& name) {
  triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), name), triggers_.end());
}

std::vector<std::string> Animator::TakeTriggers() {
  // Copied out, so the list keeps its room for the next fixed steps.
  std::vector<std::string> out(triggers_.begin(), triggers_.end());
  triggers_.clear();
  return out;
}

int Animator::fired(const std::string& name) const {
  for (const auto& f : fired_) {
    if (f.first == name) return f.second;
  }
  return 0;
}

}  // namespace engine
