// The browser's frame loop, with the canvas size, pauses and the game's wiring.
#include "platform/web/web_game.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>

#include "engine/audio.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/haptics.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/render_components.h"
#include "framework/player_services.h"
#include "game/board/rotating_pipes.h"
#include "game/gameplay.h"
#include "platform/web/test_hooks.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_dev_panel.h"
#include "platform/web/web_draw.h"
#include "platform/web/web_input.h"
#include "platform/web/web_links.h"
#include "platform/web/web_notifications.h"
#include "platform/web/web_page.h"
#include "sdk/event_log.h"

namespace aquaturn::web {
namespace {

std::unique_ptr<WebGame> g_game;
WebAudio* g_audio = nullptr;
WebHaptics g_haptics;
BrowserNotifications g_notifications;
CanvasSize g_canvas;
double g_pixel_ratio = 1;  // read by the touch handlers
int g_css_height = 0;
double g_last_frame_ms = -1;  // browser time of the last frame run; < 0 after a pause
bool g_hidden = false;
bool g_loop_started = false;
std::string g_announced;  // the level label's text as the page has it

void AnnounceLevel(engine::Scene& scene) {
  engine::GameObject* label = scene.Find("Canvas/UpperUI/Level/Text");
  auto* text = label ? label->GetComponent<engine::TextElement>() : nullptr;
  if (!text || text->text == g_announced) return;
  g_announced = text->text;
  AnnounceLabel(g_announced);
}

void FitCanvas() {
  CanvasSize now = MeasureCanvas();
  // A change of the system's theme or motion setting reaches the game within a frame.
  {
    engine::DeviceInfo info = engine::Device::info();
    const engine::DeviceInfo asked = ReadDeviceInfo(g_canvas);
    if (asked.reduced_motion != info.reduced_motion || asked.light_theme != info.light_theme) {
      info.reduced_motion = asked.reduced_motion;
      info.light_theme = asked.light_theme;
      engine::Device::SetInfo(info);
    }
  }
  if (now.width == g_canvas.width && now.height == g_canvas.height &&
      now.pixel_ratio == g_canvas.pixel_ratio && now.css_height == g_canvas.css_height) {
    return;
  }
  g_canvas = now;
  g_pixel_ratio = now.pixel_ratio;
  g_css_height = now.css_height;
  ResizeCanvas(now);
  // The camera's aspect and the water texture follow the screen size from the next frame.
  engine::DeviceInfo info = engine::Device::info();
  engine::DeviceInfo fresh = ReadDeviceInfo(now);
  info.screen_width = fresh.screen_width;
  info.screen_height = fresh.screen_height;
  info.safe_area = fresh.safe_area;
  engine::Device::SetInfo(info);
  // A window of another shape (a phone turned, a desktop window resized) fits the board
  // again, as the desktop game does.
  if (RotatingPipes::_rotating_pipes && Gameplay::_gameplay && Gameplay::_gameplay->_main_camera) {
    RotatingPipes::_rotating_pipes->InitCamera();
  }
}

EM_BOOL Frame(double now_ms, void*) {
  if (!g_game || g_hidden) return EM_TRUE;
  // The game asks for a frame rate; on a faster display some browser frames are skipped.
  int fps = engine::Engine::targetFrameRate();
  double frame_ms = 1000.0 / (fps > 0 ? fps : 60);
  if (g_last_frame_ms >= 0 && now_ms - g_last_frame_ms < frame_ms - 2.0) return EM_TRUE;
  double seconds = g_last_frame_ms < 0 ? frame_ms / 1000.0 : (now_ms - g_last_frame_ms) / 1000.0;
  g_last_frame_ms = now_ms;

  double start = emscripten_get_now();
  FitCanvas();
  long long steps = g_game->engine().fixed_steps();
  g_game->engine().RunFrame(seconds);
  DrawFrame(g_game->engine().scene(), g_canvas.width, g_canvas.height);
  AfterLinkFrame();
  if (!g_game) return EM_TRUE;  // the page's level links replaced the game
  AnnounceLevel(g_game->engine().scene());
  if (TestMode()) {
    AfterTestFrame(emscripten_get_now() - start,
                   static_cast<int>(g_game->engine().fixed_steps() - steps), g_canvas.pixel_ratio,
                   g_canvas.css_height);
  }
  // The sound effects once the first frame is on the screen: the start-up shows the game first.
  if (!g_audio->synthesized()) {
    g_audio->Synthesize();
    engine::Log::Info("Sounds synthesised in " + std::to_string(g_audio->synthesis_ms()) + " ms");
  }
  return EM_TRUE;
}

// A hidden tab pauses the game; on its return the game gets its return-from-pause call and the
// first frame after it is an ordinary one, not the length of the absence.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  bool hidden = e->hidden != 0;
  if (hidden == g_hidden) return EM_FALSE;
  g_hidden = hidden;
  if (g_game) {
    g_game->engine().Pause(hidden);
    if (hidden) g_game->settings().Flush();
  }
  g_last_frame_ms = -1;
  return EM_FALSE;
}

}  // namespace

WebGame* WebGame::current() { return g_game.get(); }

WebGame* WebGame::Start(const GameData& data, std::unique_ptr<engine::SettingsStore> settings,
                        std::optional<std::uint64_t> seed_given) {
  Stop();
  if (!g_audio) g_audio = new WebAudio();
  std::unique_ptr<WebGame> game(new WebGame());
  const std::uint64_t seed =
      seed_given
          ? *seed_given
          : static_cast<std::uint64_t>(emscripten_get_now() * 1000.0) ^ 0x9e3779b97f4a7c15ull;
  game->seed_ = seed;
  g_canvas = MeasureCanvas();
  g_pixel_ratio = g_canvas.pixel_ratio;
  g_css_height = g_canvas.css_height;
  ResizeCanvas(g_canvas);

  platform::Frontend frontend;
  // The data came from the package in memory (main.cpp): no folders to name in frontend.data.
  auto* store = settings.release();  // handed to the game's start, which keeps it
  frontend.settings = [store] { return std::unique_ptr<engine::SettingsStore>(store); };
  frontend.audio = g_audio;
  frontend.haptics = &g_haptics;
  frontend.graphics = DrawingDevice();
  frontend.guest_entries = PageGuestEntries();
  frontend.notifications = &g_notifications;  // the page's, not the local stand-in
  frontend.open_url = OpenInNewTab;
  frontend.device = ReadDeviceInfo(g_canvas);
  frontend.seed = seed;
  game->game_ = platform::StartGame(data, std::move(frontend));
  // With the developer panel, the play is recorded so that it can be saved as a bug report.
  if (DevPanelRequested()) {
    game->recorder_.Begin(data, seed);
    game->recording_ = true;
  }
  g_game = std::move(game);
  g_game->game_->Start();
  g_last_frame_ms = -1;
  ListenForTouches(&g_game->engine(), &g_pixel_ratio, &g_css_height);

  if (!g_loop_started) {
    g_loop_started = true;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_request_animation_frame_loop(Frame, nullptr);
  }
  return g_game.get();
}

void WebGame::Stop() {
  StopListening();
  g_game.reset();
}

std::string WebGame::PlayRecordText() {
  if (!recording_) return "";
  recorder_.Finish(game_->engine());
  return recorder_.Text();
}

WebGame::~WebGame() = default;  // the game's own teardown: settings written, context gone

}  // namespace aquaturn::web
