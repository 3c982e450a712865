// Scene objects: a name, an active flag, a transform, ordered children and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/vec.h"

namespace engine {

class Scene;

// Local placement relative to the parent: position, rotation about the viewing axis (degrees,
// counter-clockwise), scale.
struct Transform {
  Vec3 position;
  float rotation = 0;
  Vec3 scale{1, 1, 1};
};

class GameObject {
 public:
  explicit GameObject(std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  // Own flag, and whether this object and all its parents are active.
  bool active_self() const { return active_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  // World placement composed through the parents (rotation and scale about the z axis).
  Vec3 WorldPosition() const;
  float WorldRotation() const;
  void SetWorldPosition(Vec3 position);

  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  GameObject* AddChild(std::unique_ptr<GameObject> child);
  GameObject* CreateChild(std::string name);
  // Takes a direct child out of the hierarchy (its components are disabled first if it was
  // active) and hands it to the caller, who usually lets it go; nullptr when `child` is not a
  // direct child. Call it between scene visits or from outside the child's own subtree.
  std::unique_ptr<GameObject> RemoveChild(GameObject* child);
  // Direct child by name, or the descendant at a child path "A/B/C"; nullptr when absent.
  GameObject* Find(std::string_view path) const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    AttachComponent(std::move(component));
    return raw;
  }

  // First component of type T (or derived from it), or nullptr.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // A deep copy (children and components), inactive parent links cleared; the copy is not yet
  // in any scene until added under an object of one.
  std::unique_ptr<GameObject> Clone() const;

  Scene* scene() const;

 private:
  friend class Scene;
  void AttachComponent(std::unique_ptr<Component> component);
  void SetScene(Scene* scene);

  std::string name_;
  bool active_ = true;
  Transform transform_;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
