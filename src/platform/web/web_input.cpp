// Touch and mouse handlers of the canvas.
#include "platform/web/web_input.h"

#include <emscripten/html5.h>

#include "engine/input.h"
#include "platform/web/touch_hold.h"

namespace aquaturn::web {
namespace {

// Finger id of the mouse; browser touch ids are small non-negative numbers.
constexpr int kMouseFinger = 1 << 30;

const double* g_pixel_ratio = nullptr;
const int* g_css_height = nullptr;
bool g_mouse_down = false;
long long g_steps = 0;  // fixed steps the engine had run by the end of the last frame
TouchHold g_hold;

void Down(int finger, engine::Vec2 position) {
  if (g_hold.held(finger)) engine::Input::TouchUp(finger);
  g_hold.Down(finger, g_steps);
  engine::Input::TouchDown(finger, position);
}

void Up(int finger) {
  if (g_hold.Up(finger, g_steps)) engine::Input::TouchUp(finger);
}

engine::Vec2 ToScreen(long css_x, long css_y) {
  double r = *g_pixel_ratio;
  return {static_cast<float>(static_cast<double>(css_x) * r),
          static_cast<float>(static_cast<double>(*g_css_height - css_y) * r)};
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    int id = static_cast<int>(t.identifier);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        Down(id, ToScreen(t.targetX, t.targetY));
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        engine::Input::TouchMove(id, ToScreen(t.targetX, t.targetY));
        break;
      default:  // end and cancel
        Up(id);
        break;
    }
  }
  // Handled: no page scroll or zoom, and no mouse events made up from the touch.
  return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (g_mouse_down) Up(kMouseFinger);
      g_mouse_down = true;
      Down(kMouseFinger, ToScreen(e->targetX, e->targetY));
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      if (g_mouse_down) engine::Input::TouchMove(kMouseFinger, ToScreen(e->targetX, e->targetY));
      return EM_FALSE;
    default:  // up, anywhere in the window
      if (!g_mouse_down) return EM_FALSE;
      g_mouse_down = false;
      Up(kMouseFinger);
      return EM_TRUE;
  }
}

}  // namespace

void AfterFrame(long long fixed_steps) {
  g_steps = fixed_steps;
  g_hold.LiftDue(fixed_steps, [](int finger) { engine::Input::TouchUp(finger); });
}

void ListenForTouches(const double* pixel_ratio, const int* css_height) {
  g_pixel_ratio = pixel_ratio;
  g_css_height = css_height;
  const char* canvas = "#canvas";
  emscripten_set_touchstart_callback(canvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_touchmove_callback(canvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_touchend_callback(canvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_touchcancel_callback(canvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_mousedown_callback(canvas, nullptr, EM_FALSE, OnMouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnMouse);
}

}  // namespace aquaturn::web
