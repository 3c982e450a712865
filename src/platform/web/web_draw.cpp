// WebGL2 context and the game's renderer.
#include "platform/web/web_draw.h"

#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "game/language.h"
#include "render/renderer.h"
#include "render/ui_renderer.h"

namespace aquaturn::web {
namespace {
std::unique_ptr<render::Renderer> g_renderer;
std::unique_ptr<render::UiRenderer> g_interface;

// A right-to-left language's own glyphs are not in the package: fetched from the site when the
// language is chosen (the service worker keeps them once fetched), then added to the font.
std::set<std::string> g_glyphs_asked;

void OnLanguageGlyphs(void* arg, void* data, int size) {
  std::unique_ptr<std::string> code(static_cast<std::string*>(arg));
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::string why;
  if (!g_interface || !g_interface->AddGlyphs({bytes, bytes + size}, &why))
    engine::Log::Error("font_" + *code + ".atlas: " + why);
}

void OnLanguageGlyphsFailed(void* arg) {
  std::unique_ptr<std::string> code(static_cast<std::string*>(arg));
  engine::Log::Warning("font_" + *code + ".atlas could not be fetched; its letters draw as '?'");
  g_glyphs_asked.erase(*code);  // asked again when the language is next chosen
}

void LoadChosenLanguageGlyphs() {
  if (!LanguageChoice::_language_choice || !InterfaceIsRightToLeft()) return;
  const std::string& code = LanguageChoice::_language_choice->chosen();
  if (!g_glyphs_asked.insert(code).second) return;
  const std::string url = "font/font_" + code + ".atlas";
  emscripten_async_wget_data(url.c_str(), new std::string(code), OnLanguageGlyphs,
                             OnLanguageGlyphsFailed);
}
}  // namespace

bool InitDrawing(const std::string& font_atlas, const std::string& atlas_name, std::string* error) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;  // the renderer keeps its draw order in the depth buffer
  // Multisampling smooths the pipes' edges on screens of one or so pixel per CSS pixel; at two
  // or more (phones) the edges are already finer than the eye sees, and the samples cost fill.
  attributes.antialias = emscripten_get_device_pixel_ratio() < 2 ? EM_TRUE : EM_FALSE;
  attributes.premultipliedAlpha = EM_FALSE;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
  if (context <= 0) {
    *error = "This browser cannot run the game: WebGL2 is not available.";
    return false;
  }
  emscripten_webgl_make_context_current(context);
  // The water's field adds up in a half-float texture where the browser can draw into one; the
  // page enables no extension by itself (a smaller download), so the renderer's one is asked
  // for here. Without either the renderer falls back to a byte texture.
  emscripten_webgl_enable_extension(context, "EXT_color_buffer_float");
  emscripten_webgl_enable_extension(context, "EXT_color_buffer_half_float");
  g_renderer = std::make_unique<render::Renderer>();
  std::string reason;
  if (!g_renderer->Init(&reason)) {
    *error = "The game cannot draw on this device: " + reason;
    g_renderer.reset();
    return false;
  }
  g_interface = std::make_unique<render::UiRenderer>();
  const std::vector<std::uint8_t> atlas(font_atlas.begin(), font_atlas.end());
  if (!g_interface->Init(atlas, &reason)) {
    *error = "The game cannot draw its interface: " + atlas_name + ": " + reason;
    g_renderer.reset();
    g_interface.reset();
    return false;
  }
  return true;
}

engine::GraphicsDevice* DrawingDevice() { return g_renderer.get(); }

render::FrameCounts LastFrameCounts() {
  return g_renderer ? g_renderer->counts() : render::FrameCounts{};
}

void DrawFrame(engine::Scene& scene, int width, int height) {
  if (!g_renderer) return;
  LoadChosenLanguageGlyphs();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  g_renderer->Draw(scene, width, height);
  // The screen is measured in device pixels, the drawing buffer's own.
  if (g_interface) g_interface->Draw(scene, width, height, 1.0f);
}

}  // namespace aquaturn::web
