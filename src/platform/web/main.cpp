// Entry of the browser game: read the data package, make the drawing context, start the game.
#include <emscripten.h>

#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "game/game_scene.h"
#include "platform/common/data_package.h"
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

// clang-format off
// The data package fetch_data.js fetched before main: its bytes (malloc'd, `*length` of them),
// or nullptr when the page has none.
EM_JS(char*, TakeDataPackage, (int* length), {
  const bytes = Module.aquaturnData;
  if (!bytes) return 0;
  delete Module.aquaturnData;
  const out = _malloc(bytes.length + 1);
  HEAPU8.set(bytes, out);
  HEAP32[length >> 2] = bytes.length;
  return out;
});
// clang-format on

void BrowserLogSink(const engine::LogLine& line) {
  // ConsoleLine sends level 2 to console.error, 1 to console.warn and the rest to console.log.
  ConsoleLine(static_cast<int>(line.level), line.text.c_str());
}

// Reports twice: in the log, and on the page for a player who has no console open.
void Fail(const std::string& text) {
  engine::Log::Error(text);
  aquaturn::web::ShowPageError(text);
}

}  // namespace

int main() {
  using namespace aquaturn;
  engine::Log::AddSink(BrowserLogSink);
  try {
    int length = 0;
    char* raw = TakeDataPackage(&length);
    if (!raw) {
      Fail("The game data is missing: aquaturn.data was not fetched");
      return 0;
    }
    std::string error;
    std::optional<platform::DataPackage> package = platform::DataPackage::Read(
        std::string_view(raw, static_cast<std::size_t>(length)), "aquaturn.data", &error);
    std::free(raw);
    if (!package) {
      Fail("The game data is damaged: " + error);
      return 0;
    }
    const engine::MemoryDataSource top = package->Folder(""), levels = package->Folder("levels"),
                                   masks = package->Folder("masks");
    GameDataResult loaded = LoadGameData(GameDataSources{top, levels, masks});
    if (!loaded.data) {
      Fail("The game data is damaged: " + loaded.error);
      return 0;
    }
    const std::string* atlas = package->File("font/font.atlas");
    if (!atlas) {
      Fail("The game data is incomplete: aquaturn.data holds no font/font.atlas");
      return 0;
    }
    if (!web::InitDrawing(*atlas, "aquaturn.data/font/font.atlas", &error)) {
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
