// Entry of the browser game: load the data package, make the drawing context, start the game.
#include <emscripten.h>

#include <exception>
#include <string>

#include "engine/log.h"
#include "game/game_scene.h"
#include "platform/common/game_data_files.h"
#include "platform/web/test_hooks.h"
#include "platform/web/web_dev_panel.h"
#include "platform/web/web_draw.h"
#include "platform/web/web_game.h"
#include "platform/web/web_links.h"
#include "platform/web/web_page.h"
#include "platform/web/web_settings_store.h"

namespace {

// clang-format off
EM_JS(void, ConsoleLine, (int level, const char* text), {
  const line = UTF8ToString(text);
  if (level == 2)
    console.error(line);
  else if (level == 1)
    console.warn(line);
  else
    console.log(line);
});
// clang-format on

void BrowserLogSink(const engine::LogLine& line) {
  ConsoleLine(static_cast<int>(line.level), line.text.c_str());
}

void Fail(const std::string& text) {
  engine::Log::Error(text);
  aquaturn::web::ShowPageError(text);
}

}  // namespace

int main() {
  using namespace aquaturn;
  engine::Log::AddSink(BrowserLogSink);
  const std::string root = web::kDataRoot;
  try {
    GameDataResult loaded = LoadGameData({root, root + "/levels", root + "/masks"});
    if (!loaded.data) {
      Fail("The game data is damaged: " + loaded.error);
      return 0;
    }
    std::string error;
    if (!web::InitDrawing(&error)) {
      Fail(error);
      return 0;
    }
    auto settings = std::make_unique<web::LocalStorageSettingsStore>("aquaturn.settings");
    // The fragment may hold a shared level or a daily puzzle, played apart from the progress.
    web::StartFromPage(*loaded.data, std::move(settings));
    if (web::TestMode()) web::EnableTestHooks(*loaded.data);
    if (web::DevPanelRequested()) web::ShowDevPanel();
  } catch (const std::exception& e) {
    Fail(std::string("The game could not start: ") + e.what());
  }
  return 0;
}
