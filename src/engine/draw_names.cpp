// The mesh and sprite name table and its once-per-name report of unknown names.
#include "engine/draw_names.h"

#include <array>
#include <mutex>
#include <set>
#include <string>

#include "engine/context.h"
#include "engine/log.h"

namespace engine {
namespace {

constexpr std::array<std::string_view, static_cast<std::size_t>(MeshId::kCount)> kMeshNames = {
    "",
    "pipe0",
    "pipe1",
    "pipe2",
    "pipe3",
    "pipe4",
    "pipe5",
    "pipe6",
    "pipe7",
    "pipe8",
    "pipe0_front",
    "pipe1_front",
    "pipe2_front",
    "pipe3_front",
    "pipe4_front1",
    "pipe4_front2",
    "pipe5_front1",
    "pipe5_front2",
    "pipe6_front",
    "pipe7_front",
    "pipe8_front"};

constexpr std::array<std::string_view, static_cast<std::size_t>(SpriteId::kCount)> kSpriteNames = {
    "",        "ball_kind1", "ball_kind2",  "ball_kind3",   "ball_plain", "hand",
    "SoundOn", "SoundOff",   "VibrationOn", "VibrationOff", "confetti"};

struct Reported {
  std::mutex mutex;
  std::set<std::string, std::less<>> names;  // kind of table, a space, the name
};
PerGame<Reported> reported_;

template <class Id, std::size_t N>
Id Find(const std::array<std::string_view, N>& names, std::string_view name, const char* what) {
  for (std::size_t i = 1; i < N; ++i) {
    if (names[i] == name) return static_cast<Id>(i);
  }
  // Reported once per name and kind of table in each game; the set only grows on a new
  // unknown name.
  Reported& r = reported_;
  const std::string key = std::string(what) + ' ' + std::string(name);
  std::lock_guard<std::mutex> lock(r.mutex);
  if (r.names.find(key) == r.names.end()) {
    r.names.emplace(key);
    Log::Error(std::string("Unknown ") + what + " name \"" + std::string(name) +
               "\": drawn as nothing");
  }
  return Id::kNone;
}

}  // namespace

std::string_view MeshName(MeshId id) {
  auto i = static_cast<std::size_t>(id);
  return i < kMeshNames.size() ? kMeshNames[i] : std::string_view{};
}

std::string_view SpriteName(SpriteId id) {
  auto i = static_cast<std::size_t>(id);
  return i < kSpriteNames.size() ? kSpriteNames[i] : std::string_view{};
}

MeshId FindMesh(std::string_view name) { return Find<MeshId>(kMeshNames, name, "mesh"); }
SpriteId FindSprite(std::string_view name) { return Find<SpriteId>(kSpriteNames, name, "sprite"); }

MeshId PipeBodyMesh(int type) {
  if (type < 0 || type > 8) return MeshId::kNone;
  return static_cast<MeshId>(static_cast<int>(MeshId::kPipe0) + type);
}

}  // namespace engine
