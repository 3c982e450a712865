// Touch and mouse handlers of the canvas: each event is posted to the game's engine.
#include "platform/web/web_input.h"

#include <emscripten/html5.h>

#include "engine/input.h"

namespace aquaturn::web {
namespace {

using Kind = engine::InputEvent::Kind;

engine::Engine* g_engine = nullptr;
const double* g_pixel_ratio = nullptr;
const int* g_css_height = nullptr;

void Post(Kind kind, int finger, engine::Vec2 position = {}) {
  if (g_engine) g_engine->Post({kind, finger, position, {}, {}});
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
        Post(Kind::kDown, id, ToScreen(t.targetX, t.targetY));
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        Post(Kind::kMove, id, ToScreen(t.targetX, t.targetY));
        break;
      default:  // end and cancel
        Post(Kind::kUp, id);
        break;
    }
  }
  // Handled: no page scroll or zoom, and no mouse events made up from the touch.
  return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
  const int mouse = engine::Input::kMousePointer;
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      Post(Kind::kDown, mouse, ToScreen(e->targetX, e->targetY));
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:  // the engine moves the mouse only while it is down
      Post(Kind::kMove, mouse, ToScreen(e->targetX, e->targetY));
      return EM_FALSE;
    default:  // up, anywhere in the window; one with the button already up changes nothing
      Post(Kind::kUp, mouse);
      return EM_TRUE;
  }
}

}  // namespace

void ListenForTouches(engine::Engine* engine, const double* pixel_ratio, const int* css_height) {
  g_engine = engine;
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

void StopListening() { g_engine = nullptr; }

}  // namespace aquaturn::web
