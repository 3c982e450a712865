// Base of everything attached to a scene object, with the lifecycle hooks the loop calls.
#pragma once

#include <memory>

namespace engine {

class GameObject;

class Component {
 public:
  virtual ~Component() = default;

  GameObject* game_object() const { return game_object_; }

  // Called once, the first time the object is active in a running scene, before OnEnable.
  virtual void Awake() {}
  // Called every time the object becomes active in a running scene (after Awake the first time).
  virtual void OnEnable() {}
  // Called when the object stops being active in the scene.
  virtual void OnDisable() {}
  // Called once before the component's first Update, after every object of the scene exists
  // and has woken.
  virtual void Start() {}
  // Called once per rendered frame, after that frame's fixed steps.
  virtual void Update() {}
  // Called once per fixed step; zero, one or several times per frame.
  virtual void FixedUpdate() {}
  // Called just before and just after a camera on this object renders (Camera::Render).
  virtual void OnPreRender() {}
  virtual void OnPostRender() {}
  // Called when the application goes to the background (true) and comes back (false).
  virtual void OnApplicationPause(bool /*paused*/) {}

  // A copy of this component for a copy of its object. References to other objects are copied
  // as they are; whoever copies a template re-points them.
  virtual std::unique_ptr<Component> Clone() const = 0;

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* game_object_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
};

// Gives a component its Clone() by copy construction.
template <class Derived>
class ComponentBase : public Component {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace engine
