// Scene objects: hierarchy, activation and composed transforms.
#include "engine/game_object.h"

#include <cmath>

#include "engine/scene.h"
#include "engine/trig.h"

namespace engine {
namespace {

struct WorldPlacement {
  Vec3 position;
  float rotation = 0;
  Vec3 scale{1, 1, 1};
};

WorldPlacement Compose(const GameObject& object) {
  const Transform& local = object.transform();
  if (!object.parent()) return {local.position, local.rotation, local.scale};
  WorldPlacement p = Compose(*object.parent());
  float radians = p.rotation * 3.14159265358979f / 180.0f;
  float c = Cos(radians), s = Sin(radians);
  float x = local.position.x * p.scale.x, y = local.position.y * p.scale.y;
  WorldPlacement out;
  out.position = {p.position.x + c * x - s * y, p.position.y + s * x + c * y,
                  p.position.z + local.position.z * p.scale.z};
  out.rotation = p.rotation + local.rotation;
  out.scale = {p.scale.x * local.scale.x, p.scale.y * local.scale.y, p.scale.z * local.scale.z};
  return out;
}

}  // namespace

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_) {
    if (!o->active_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (active_ == active) return;
  bool was = ActiveInHierarchy();
  active_ = active;
  bool now = ActiveInHierarchy();
  if (scene_ && scene_->started() && was != now) {
    if (now) {
      scene_->OnActivated(*this);
    } else {
      scene_->OnDeactivated(*this);
    }
  }
}

Vec3 GameObject::WorldPosition() const { return Compose(*this).position; }

float GameObject::WorldRotation() const { return Compose(*this).rotation; }

void GameObject::SetWorldPosition(Vec3 position) {
  if (!parent_) {
    transform_.position = position;
    return;
  }
  // Parents of the objects placed this way are never rotated or scaled away from identity in
  // this game except by whole objects; invert the composition exactly anyway.
  WorldPlacement p = Compose(*parent_);
  float radians = -p.rotation * 3.14159265358979f / 180.0f;
  float c = Cos(radians), s = Sin(radians);
  float x = position.x - p.position.x, y = position.y - p.position.y;
  transform_.position = {(c * x - s * y) / p.scale.x, (s * x + c * y) / p.scale.y,
                         (position.z - p.position.z) / p.scale.z};
}

GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child) {
  GameObject* raw = child.get();
  raw->parent_ = this;
  children_.push_back(std::move(child));
  raw->SetScene(scene_);
  if (scene_ && scene_->started() && raw->ActiveInHierarchy()) scene_->OnActivated(*raw);
  return raw;
}

std::unique_ptr<GameObject> GameObject::RemoveChild(GameObject* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() != child) continue;
    if (scene_ && scene_->started() && child->ActiveInHierarchy()) scene_->OnDeactivated(*child);
    std::unique_ptr<GameObject> out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    out->SetScene(nullptr);
    return out;
  }
  return nullptr;
}

GameObject* GameObject::CreateChild(std::string name) {
  return AddChild(std::make_unique<GameObject>(std::move(name)));
}

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* current = this;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (const auto& child : current->children_) {
      if (child->name_ == part) {
        next = child.get();
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<GameObject*>(current);
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->game_object_ = this;
  components_.push_back(std::move(component));
  if (scene_ && scene_->started() && ActiveInHierarchy()) {
    raw->awoken_ = true;
    raw->Awake();
    raw->OnEnable();
  }
}

std::unique_ptr<GameObject> GameObject::Clone() const {
  auto copy = std::make_unique<GameObject>(name_);
  copy->active_ = active_;
  copy->transform_ = transform_;
  for (const auto& c : components_) {
    auto cc = c->Clone();
    cc->game_object_ = copy.get();
    cc->awoken_ = false;
    cc->started_ = false;
    copy->components_.push_back(std::move(cc));
  }
  for (const auto& child : children_) {
    auto cc = child->Clone();
    cc->parent_ = copy.get();
    copy->children_.push_back(std::move(cc));
  }
  return copy;
}

Scene* GameObject::scene() const { return scene_; }

void GameObject::SetScene(Scene* scene) {
  scene_ = scene;
  for (auto& child : children_) child->SetScene(scene);
}

}  // namespace engine
