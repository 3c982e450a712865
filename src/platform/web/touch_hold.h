// Keeps every finger down until the game has seen it: a quick tap lifts the finger before the
// next fixed step, and the board reads touches only in fixed steps, so without this hold a short
// tap on a fast phone would be lost.
#pragma once

#include <vector>

namespace aquaturn::web {

// Front-end bookkeeping, given the engine's count of fixed steps run so far.
class TouchHold {
 public:
  // A finger went down at step `steps`.
  void Down(int finger, long long steps) {
    Forget(finger);
    down_.push_back({finger, steps});
  }
  // The finger was lifted at step `steps`: true to lift it now, false when it is held until a
  // fixed step has seen it (LiftDue then returns it).
  bool Up(int finger, long long steps) {
    for (Finger& f : down_) {
      if (f.id != finger) continue;
      if (steps > f.down_step) {
        Forget(finger);
        return true;
      }
      f.lifted = true;
      return false;
    }
    return true;  // unknown finger: lift it, lifting is harmless
  }
  // After a frame that ran up to step `steps`: the held fingers to lift now.
  template <class Lift>
  void LiftDue(long long steps, Lift lift) {
    for (std::size_t i = 0; i < down_.size();) {
      if (down_[i].lifted && steps > down_[i].down_step) {
        int id = down_[i].id;
        down_.erase(down_.begin() + static_cast<std::ptrdiff_t>(i));
        lift(id);
      } else {
        ++i;
      }
    }
  }
  bool held(int finger) const {
    for (const Finger& f : down_) {
      if (f.id == finger && f.lifted) return true;
    }
    return false;
  }

 private:
  struct Finger {
    int id;
    long long down_step;
    bool lifted = false;
  };
  void Forget(int finger) {
    for (std::size_t i = 0; i < down_.size(); ++i) {
      if (down_[i].id == finger) {
        down_.erase(down_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }
  std::vector<Finger> down_;
};

}  // namespace aquaturn::web
