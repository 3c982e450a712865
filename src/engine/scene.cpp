// Scene lifecycle: waking, starting and ticking components in hierarchy order.
#include "engine/scene.h"

namespace engine {
namespace {

// Visits the object and its active descendants, depth first, in child order. Children added
// while visiting are visited too. Objects are removed only between visits (a level that
// leaves, from the win routine) or from outside the removed subtree.
template <class F>
void VisitActive(GameObject& object, F&& f) {
  if (!object.active_self()) return;
  f(object);
  for (std::size_t i = 0; i < object.children().size(); ++i) {
    VisitActive(*object.children()[i], f);
  }
}

}  // namespace

Scene::Scene() : root_(std::make_unique<GameObject>("")) { root_->SetScene(this); }

Scene::~Scene() = default;

template <class Hook>
void Scene::StartAndVisit(Hook hook) {
  VisitActive(*root_, [&hook](GameObject& o) {
    for (std::size_t i = 0; i < o.components().size(); ++i) {
      Component* c = o.components()[i].get();
      if (!c->started_) {
        c->started_ = true;
        c->Start();
      }
      hook(*c);
    }
  });
}

void Scene::Start() {
  started_ = true;
  OnActivated(*root_);
  StartAndVisit([](Component&) {});
}

void Scene::OnActivated(GameObject& object) {
  VisitActive(object, [](GameObject& o) {
    for (std::size_t i = 0; i < o.components().size(); ++i) {
      Component* c = o.components()[i].get();
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
      }
      c->OnEnable();
    }
  });
}

void Scene::OnDeactivated(GameObject& object) {
  // The object itself is already inactive; visit its subtree as it was.
  auto visit = [](GameObject& o, auto& self) -> void {
    for (std::size_t i = 0; i < o.components().size(); ++i) o.components()[i]->OnDisable();
    for (std::size_t i = 0; i < o.children().size(); ++i) {
      if (o.children()[i]->active_self()) self(*o.children()[i], self);
    }
  };
  visit(object, visit);
}

void Scene::FixedUpdate() {
  StartAndVisit([](Component& c) { c.FixedUpdate(); });
}

void Scene::Update() {
  StartAndVisit([](Component& c) { c.Update(); });
}

void Scene::ApplicationPause(bool paused) {
  VisitActive(*root_, [paused](GameObject& o) {
    for (std::size_t i = 0; i < o.components().size(); ++i) {
      o.components()[i]->OnApplicationPause(paused);
    }
  });
}

}  // namespace engine
