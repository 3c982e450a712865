// The page's side of the device facts, messages and links.
#include "platform/web/web_page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdlib>

#include "framework/translate_script.h"

namespace aquaturn::web {
namespace {

// Safe-area insets in CSS pixels (top, right, bottom, left) from the page's probe element,
// which is padded by env(safe-area-inset-*).
// clang-format off
EM_JS(void, ReadSafeInsets, (int* out), {
  const probe = document.getElementById("safe-area");
  const style = probe ? getComputedStyle(probe) : null;
  const px = (v) => Math.max(0, Math.round(parseFloat(v) || 0));
  HEAP32[(out >> 2) + 0] = style ? px(style.paddingTop) : 0;
  HEAP32[(out >> 2) + 1] = style ? px(style.paddingRight) : 0;
  HEAP32[(out >> 2) + 2] = style ? px(style.paddingBottom) : 0;
  HEAP32[(out >> 2) + 3] = style ? px(style.paddingLeft) : 0;
});
// clang-format on

// clang-format off
// Bit 0: prefers-reduced-motion asks for less; bit 1: prefers-color-scheme is light.
EM_JS(int, ReadPreferences, (), {
  const asks = (q) => !!(window.matchMedia && window.matchMedia(q).matches);
  return (asks("(prefers-reduced-motion: reduce)") ? 1 : 0) |
         (asks("(prefers-color-scheme: light)") ? 2 : 0);
});
// clang-format on

// clang-format off
EM_JS(char*, ReadLanguage, (), {
  const text = (navigator.languages && navigator.languages[0]) || navigator.language || "en";
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
// clang-format on

// Memory in MB as the browser reports it (rounded, at most 8 GB), 0 when unknown.
// clang-format off
EM_JS(int, ReadMemoryMb, (),
      { return navigator.deviceMemory ? Math.round(navigator.deviceMemory * 1024) : 0; });
// clang-format on

// A random id kept in localStorage, so analytics see one device across visits.
// clang-format off
EM_JS(char*, ReadDeviceId, (), {
  let id = "";
  try {
    id = localStorage.getItem("aquaturn.device_id") || "";
    if (!id) {
      id = (crypto.randomUUID ? crypto.randomUUID() : String(Math.random()).slice(2));
      localStorage.setItem("aquaturn.device_id", id);
    }
  } catch (e) {
    id = "web-no-storage";
  }
  const size = lengthBytesUTF8(id) + 1;
  const out = _malloc(size);
  stringToUTF8(id, out, size);
  return out;
});
// clang-format on

// clang-format off
EM_JS(void, ShowError, (const char* text), {
  const box = document.getElementById("message");
  if (box) {
    box.textContent = UTF8ToString(text);
    box.hidden = false;
  }
  document.body.classList.add("failed");
  console.warn("Aquaturn: " + UTF8ToString(text));
});
// clang-format on

// clang-format off
EM_JS(void, SetLabel, (const char* text), {
  const label = document.getElementById("level");
  if (label) label.textContent = UTF8ToString(text);
});
// clang-format on

// clang-format off
EM_JS(void, OpenTab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });
// clang-format on

// clang-format off
EM_JS(int, ReadTestSwitch, (),
      { return new URLSearchParams(location.search).get("test") === "1" ? 1 : 0; });
// clang-format on

std::string Take(char* text) {
  std::string s = text ? text : "";
  std::free(text);
  return s;
}

}  // namespace

CanvasSize MeasureCanvas() {
  CanvasSize s;
  double w = 0, h = 0;
  emscripten_get_element_css_size("#canvas", &w, &h);
  s.css_width = static_cast<int>(std::lround(w));
  s.css_height = static_cast<int>(std::lround(h));
  s.pixel_ratio = emscripten_get_device_pixel_ratio();
  if (s.pixel_ratio <= 0) s.pixel_ratio = 1;
  s.width = static_cast<int>(std::lround(w * s.pixel_ratio));
  s.height = static_cast<int>(std::lround(h * s.pixel_ratio));
  return s;
}

void ResizeCanvas(const CanvasSize& size) {
  emscripten_set_canvas_element_size("#canvas", size.width, size.height);
}

engine::DeviceInfo ReadDeviceInfo(const CanvasSize& size) {
  engine::DeviceInfo d;
  d.model = "browser";
  d.unique_id = Take(ReadDeviceId());
  // The browser gives a language tag ("es-ES", "pt-BR"); the game reads the language's name.
  d.language = SystemLanguageOfLocale(Take(ReadLanguage()));
  const int preferences = ReadPreferences();
  d.reduced_motion = (preferences & 1) != 0;
  d.light_theme = (preferences & 2) != 0;
  int memory = ReadMemoryMb();
  if (memory > 0) d.memory_mb = memory;
  d.screen_width = size.width;
  d.screen_height = size.height;
  int insets[4] = {0, 0, 0, 0};
  ReadSafeInsets(insets);
  auto px = [&size](int css) { return static_cast<float>(css * size.pixel_ratio); };
  float left = px(insets[3]), bottom = px(insets[2]);
  d.safe_area = {left, bottom, static_cast<float>(size.width) - left - px(insets[1]),
                 static_cast<float>(size.height) - bottom - px(insets[0])};
  return d;
}

void ShowPageError(const std::string& text) { ShowError(text.c_str()); }

void AnnounceLabel(const std::string& text) { SetLabel(text.c_str()); }

void OpenInNewTab(const std::string& url) { OpenTab(url.c_str()); }

bool TestMode() {
  static const bool on = ReadTestSwitch() != 0;
  return on;
}

}  // namespace aquaturn::web
