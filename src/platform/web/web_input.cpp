// Touch and mouse handlers of the canvas.
#include "platform/web/web_input.h"

#include <emscripten/html5.h>

#include "engine/input.h"

namespace aquaturn::web {
namespace {

// Finger id of the mouse; browser touch ids are small non-negative numbers.
constexpr int kMouseFinger = 1 << 30;

const double* g_pixel_ratio = nullptr;
const int* g_css_height = nullptr;
bool g_mouse_down = false;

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
        engine::Input::TouchDown(id, ToScreen(t.targetX, t.targetY));
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        engine::Input::TouchMove(id, ToScreen(t.targetX, t.targetY));
        break;
      default:  // end and cancel
        engine::Input::TouchUp(id);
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
      if (g_mouse_down) engine::Input::TouchUp(kMouseFinger);
      g_mouse_down = true;
      engine::Input::TouchDown(kMouseFinger, ToScreen(e->targetX, e->targetY));
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      if (g_mouse_down) engine::Input::TouchMove(kMouseFinger, ToScreen(e->targetX, e->targetY));
      return EM_FALSE;
    default:  // up, anywhere in the window
      if (!g_mouse_down) return EM_FALSE;
      g_mouse_down = false;
      engine::Input::TouchUp(kMouseFinger);
      return EM_TRUE;
  }
}

}  // namespace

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
