// The scene: the root object and the lifecycle of every component in it.
#pragma once

#include <memory>
#include <string_view>

#include "engine/game_object.h"
#include "engine/parallel_for.h"
#include "engine/render_list.h"

namespace engine {

class Scene {
 public:
  Scene();
  ~Scene();

  GameObject& root() { return *root_; }
  // Object at a path from the root ("Main Camera", "Canvas/UpperUI"); nullptr when absent.
  GameObject* Find(std::string_view path) const { return root_->Find(path); }

  // Wakes every active object (Awake, then OnEnable) and then calls Start on each; objects
  // activated later wake when they are activated and start before their first Update.
  void Start();
  bool started() const { return started_; }

  // What this frame draws; the game refills it every frame, the renderer reads it.
  RenderList& render_list() { return render_list_; }
  const RenderList& render_list() const { return render_list_; }

  // The front end's threads for loops the game spreads over cores; nullptr (the default): every
  // loop runs on the caller's thread. The front end owns the hook and keeps it alive while the
  // scene runs.
  ParallelFor* parallel_for() const { return parallel_for_; }
  void SetParallelFor(ParallelFor* hook) { parallel_for_ = hook; }

  void FixedUpdate();
  void Update();
  void ApplicationPause(bool paused);

 private:
  friend class GameObject;
  // Each component of the active objects, in hierarchy order: started the first time it is met
  // (so its Start comes before its first FixedUpdate or Update), then handed to `hook`.
  template <class Hook>
  void StartAndVisit(Hook hook);
  // Called by objects whose activity in the hierarchy changed.
  void OnActivated(GameObject& object);
  void OnDeactivated(GameObject& object);

  std::unique_ptr<GameObject> root_;
  RenderList render_list_;
  ParallelFor* parallel_for_ = nullptr;
  bool started_ = false;
};

}  // namespace engine
