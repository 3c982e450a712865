// aquaturn_desktop: the game in a resizable portrait window, drawn with OpenGL ES 3.
#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/input_record.h"
#include "engine/log.h"
#include "engine/time.h"
#include "game/board/rotating_pipes.h"
#include "game/gameplay.h"
#include "game/guest_entries.h"
#include "game/level_editor_panel.h"
#include "platform/common/data_folder.h"
#include "platform/desktop/debug_overlay.h"
#include "platform/desktop/desktop_game.h"
#include "platform/desktop/dev_panel_view.h"
#include "platform/desktop/state_dump.h"
#include "render/renderer.h"
#include "render/ui_renderer.h"

#ifndef AQUATURN_SOURCE_DIR
// These fallbacks apply when the build defines no paths; being relative, they depend on the
// working directory. They must be string literals, since main joins "/data" to this one at compile
// time.
#define AQUATURN_SOURCE_DIR "."
#endif
#ifndef AQUATURN_MASKS_DIR
#define AQUATURN_MASKS_DIR "masks"
#endif
#ifndef AQUATURN_FONT_ATLAS
#define AQUATURN_FONT_ATLAS "font/font.atlas"
#endif
#ifndef AQUATURN_SOUNDS_DIR
#define AQUATURN_SOUNDS_DIR "sounds"
#endif

namespace aquaturn::desktop {
namespace {

constexpr int kTouchFingerBase = 1;  // touch-screen fingers: 1 .. 1000

// Everything SDL hands out, released in the reverse order on every way out.
struct Window {
  // The context belongs to the window, so it goes first, and SDL itself goes last. The null checks
  // cover an OpenWindow that stopped half way.
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  ~Window() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

class App {
 public:
  int Run(const DesktopOptions& options);

 private:
  bool OpenWindow(const DesktopOptions& options);
  void HandleEvent(const SDL_Event& e);
  engine::Vec2 ScreenPoint(float window_x, float window_y) const;
  void UpdateSizes();
  void UpdateTitle(bool force);
  void Dump();
  // The level map's entries: noted inside the frame, carried out after it.
  bool StartGame(const DesktopOptions& options);
  void TakeEntry();

  DesktopOptions options_;
  Window sdl_;
  render::Renderer renderer_;
  render::UiRenderer interface_;
  std::unique_ptr<DesktopGame> game_;  // after the renderer it draws through, so it goes first
  DebugOverlay overlay_;
  DevPanelView dev_panel_;
  bool overlay_ready_ = false;
  bool overlay_on_ = false;
  bool dev_panel_on_ = false;  // F2: the service events and settings over the game
  bool paused_ = false;        // the debug pause: the game clock stands
  bool step_once_ = false;     // the debug single step
  bool minimised_ = false;
  bool running_ = true;
  bool apart_ = false;  // the game plays a layout apart from the progress
  int window_w_ = 0, window_h_ = 0, drawable_w_ = 0, drawable_h_ = 0;
  std::string title_;
  double last_title_ = -1;
  std::string entry_;
};

bool App::StartGame(const DesktopOptions& options) {
  const bool apart = !options.daily.empty() || !options.layout_file.empty();
  // The old game first: it writes the settings before the next game reads them, and its
  // editor's jobs (whose games build maps too) end before the map's entries change.
  game_.reset();
  // A game played apart has the way back in its map; the entries are built with the scene.
  SetGuestEntryHandler([this](const std::string& entry) { entry_ = entry; }, apart);
  apart_ = apart;
  std::string error;
  game_ = DesktopGame::Create(options, drawable_w_, drawable_h_, &renderer_, &error);
  if (!game_) {
    std::cerr << "aquaturn_desktop: " << error << "\n";
    return false;
  }
  game_->Start();
  return true;
}

void App::TakeEntry() {
  if (entry_.empty()) return;
  const std::string entry = std::exchange(entry_, "");
  DesktopOptions next = options_;
  next.level.reset();
  next.record_file.clear();  // a record is of the game the window started with
  next.editor = false;
  next.layout_file.clear();
  next.daily.clear();
  if (entry == kEditorEntry && !apart_) {
    OpenLevelEditor(true);
    return;
  }
  if (entry == kDailyEntry) {
    next.daily = LocalDate();
    engine::Log::Info("Daily puzzle of " + next.daily);
  } else {
    next.editor = entry == kEditorEntry;  // from a game apart: home, to the editor
  }
  if (!StartGame(next)) running_ = false;
}

// Prints the reason and returns false on failure, leaving whatever was already made in sdl_ for
// its destructor to release.
bool App::OpenWindow(const DesktopOptions& options) {
  // The OpenGL ES context through EGL on X11 too, as the headless pictures get theirs; the
  // GLES3 functions we call come straight from libGLESv2.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive once, as fingers
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "aquaturn_desktop: no display: " << SDL_GetError() << "\n";
    return false;
  }
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);  // the renderer keeps its draw order in depth
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  int w = options.width, h = options.height;
  // A width of 0 means that no size was asked for; --size cannot produce it, as its minimum is
  // 100.
  if (w == 0) {
    // A 9:16 phone shape, 85 per cent of the display's height.
    SDL_Rect usable{0, 0, 1280, 1024};
    // If SDL cannot tell the bounds, the 1280 x 1024 above stands, which gives a window of 489 x
    // 870.
    SDL_GetDisplayUsableBounds(0, &usable);
    // With 1080 usable points the height is 918 and the width 918 * 9 / 16 = 516. The
    // multiplications come before the divisions because this is whole-number arithmetic.
    h = std::max(480, usable.h * 85 / 100);
    w = h * 9 / 16;
  }
  sdl_.window =
      SDL_CreateWindow("Aquaturn", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!sdl_.window) {
    std::cerr << "aquaturn_desktop: cannot open a window: " << SDL_GetError() << "\n";
    return false;
  }
  SDL_SetWindowMinimumSize(sdl_.window, 180, 320);
  sdl_.context = SDL_GL_CreateContext(sdl_.window);
  if (!sdl_.context) {
    std::cerr << "aquaturn_desktop: no OpenGL ES 3.0 context: " << SDL_GetError() << "\n";
    return false;
  }
  // The result is not checked: where vertical sync is not available, the delay at the end of each
  // frame in Run holds the rate.
  SDL_GL_SetSwapInterval(1);
  // Run passes the drawable size to DesktopGame::Create, so it has to be known before the game
  // exists.
  UpdateSizes();
  return true;
}

void App::UpdateSizes() {
  SDL_GetWindowSize(sdl_.window, &window_w_, &window_h_);
  SDL_GL_GetDrawableSize(sdl_.window, &drawable_w_, &drawable_h_);
  // The first call comes from OpenWindow, when there is no game yet.
  if (game_) game_->Resize(drawable_w_, drawable_h_);
}

// Window points (origin top left) to the game's screen pixels (origin bottom left).
engine::Vec2 App::ScreenPoint(float x, float y) const {
  // In a 540 x 960 window with a 1080 x 1920 drawable both scales are 2, so the point (100, 200)
  // becomes (200, 1920 - 400) = (200, 1520). A window size of 0 gives scale 1 instead of a
  // division by zero.
  const float sx =
      window_w_ > 0 ? static_cast<float>(drawable_w_) / static_cast<float>(window_w_) : 1;
  const float sy =
      window_h_ > 0 ? static_cast<float>(drawable_h_) / static_cast<float>(window_h_) : 1;
  return {x * sx, static_cast<float>(drawable_h_) - y * sy};
}

void App::Dump() {
  if (options_.dump_file.empty()) return;
  // The facts are given by position, so their order must match WindowFacts. The panel's lines are
  // passed by pointer, and null while the panel is off leaves them out of the file.
  WriteStateDump(options_.dump_file, game_->engine(),
                 {window_w_, window_h_, drawable_w_, drawable_h_, overlay_on_, paused_,
                  dev_panel_on_ ? &dev_panel_.lines() : nullptr});
}

void App::HandleEvent(const SDL_Event& e) {
  using Kind = engine::InputEvent::Kind;
  switch (e.type) {
    case SDL_QUIT:
      running_ = false;
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_ESCAPE) running_ = false;
      // The board with the keyboard: arrows move the focus, space or enter turns, u undoes.
      switch (e.key.keysym.sym) {
        case SDLK_LEFT:
          engine::InputRecords::Call("Key", "left");
          break;
        case SDLK_RIGHT:
          engine::InputRecords::Call("Key", "right");
          break;
        case SDLK_UP:
          engine::InputRecords::Call("Key", "up");
          break;
        case SDLK_DOWN:
          engine::InputRecords::Call("Key", "down");
          break;
        case SDLK_SPACE:
        case SDLK_RETURN:
          engine::InputRecords::Call("Key", "turn");
          break;
        case SDLK_u:
          engine::InputRecords::Call("Key", "undo");
          break;
        default:
          break;
      }
      if (e.key.keysym.sym == SDLK_F1) {
        overlay_on_ = !overlay_on_ && overlay_ready_;
        if (!overlay_on_) paused_ = false;
        engine::Log::Info(std::string("Debug overlay ") + (overlay_on_ ? "on" : "off"));
      }
      if (e.key.keysym.sym == SDLK_F2) {
        dev_panel_on_ = !dev_panel_on_;
        engine::Log::Info(std::string("Developer panel ") + (dev_panel_on_ ? "on" : "off"));
      }
      if (overlay_on_ && e.key.keysym.sym == SDLK_p) {
        paused_ = !paused_;
        engine::Log::Info(paused_ ? "Debug: paused" : "Debug: running");
      }
      if (overlay_on_ && e.key.keysym.sym == SDLK_s) {
        paused_ = true;
        step_once_ = true;
      }
      UpdateTitle(true);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
        game_->engine().Post(
            {Kind::kDown,
             engine::Input::kMousePointer,
             ScreenPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
             {},
             {}});
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) {
        game_->engine().Post(
            {Kind::kMove,
             engine::Input::kMousePointer,
             ScreenPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
             {},
             {}});
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
        game_->engine().Post({Kind::kUp, engine::Input::kMousePointer, {}, {}, {}});
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Fingers come normalised to the window (0..1 from the top left).
      const int finger = kTouchFingerBase + static_cast<int>(e.tfinger.fingerId % 1000);
      const engine::Vec2 p = ScreenPoint(e.tfinger.x * static_cast<float>(window_w_),
                                         e.tfinger.y * static_cast<float>(window_h_));
      const Kind kind = e.type == SDL_FINGERDOWN     ? Kind::kDown
                        : e.type == SDL_FINGERMOTION ? Kind::kMove
                                                     : Kind::kUp;
      game_->engine().Post({kind, finger, p, {}, {}});
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          UpdateSizes();
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          // Like a phone app sent to the background: the clock stands and the game is told.
          if (!minimised_) {
            minimised_ = true;
            engine::Log::Info("Window minimised: the game pauses");
            game_->engine().Pause(true);
          }
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          if (minimised_) {
            minimised_ = false;
            engine::Log::Info("Window restored: the game resumes");
            game_->engine().Pause(false);
          }
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

void App::UpdateTitle(bool force) {
  const double now = SDL_GetTicks64() / 1000.0;
  if (!force && now - last_title_ < 0.25) return;
  last_title_ = now;
  std::string title = "Aquaturn";
  if (overlay_on_) {
    title += "  |  level " + std::to_string(Gameplay::_level_number) + "  |  step " +
             std::to_string(game_->engine().fixed_steps());
    if (RotatingPipes::_rotating_pipes) {
      const RotatingPipes& board = *RotatingPipes::_rotating_pipes;
      title += "  |  particles " + std::to_string(board._water._number_of_enabled_balls);
      // The last step's time and its three dearest passes, as the overlay's bar shows them.
      const StepProfile& p = board._step_profile;
      char line[96];
      std::snprintf(line, sizeof line, "  |  step %.0f us: contacts %.0f, flow %.0f, walls %.0f",
                    p.step, p.contacts, p.flow, p.walls);
      title += line;
    }
    title += paused_ ? "  |  PAUSED (P run, S step)" : "  |  P pause, S step";
  }
  if (title != title_) {
    title_ = title;
    SDL_SetWindowTitle(sdl_.window, title_.c_str());
  }
}

int App::Run(const DesktopOptions& options) {
  options_ = options;
  const int console_sink = engine::Log::AddSink(engine::ConsoleLogSink);
  struct SinkGuard {
    int id;
    ~SinkGuard() { engine::Log::RemoveSink(id); }
  } sink_guard{console_sink};

  if (!OpenWindow(options)) return 1;
  std::string error;
  if (!renderer_.Init(&error)) {
    std::cerr << "aquaturn_desktop: the renderer does not start: " << error << "\n";
    return 1;
  }
  {
    std::string atlas;
    if (!platform::ReadWholeFile(AQUATURN_FONT_ATLAS, platform::DataFolder::kMaxFileBytes,
                                 "a font atlas", &atlas, &error)) {
      std::cerr << "aquaturn_desktop: " << AQUATURN_FONT_ATLAS
                << ": cannot read the interface font: " << error << " (the build bakes it)\n";
      return 2;
    }
    if (!interface_.Init(std::vector<std::uint8_t>(atlas.begin(), atlas.end()), &error)) {
      std::cerr << "aquaturn_desktop: " << AQUATURN_FONT_ATLAS << ": " << error << "\n";
      return 2;
    }
  }
  overlay_ready_ = overlay_.Init();
  overlay_on_ = options.debug && overlay_ready_;
  if (!StartGame(options)) return 2;
  engine::Log::Info("Window " + std::to_string(window_w_) + " x " + std::to_string(window_h_) +
                    " points, " + std::to_string(drawable_w_) + " x " +
                    std::to_string(drawable_h_) + " pixels");

  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  long long frames = 0;
  while (running_) {
    SDL_Event e;
    if (minimised_) {
      // Nothing to draw: sleep until the window comes back.
      if (SDL_WaitEventTimeout(&e, 200)) HandleEvent(e);
      last = SDL_GetPerformanceCounter();
      continue;
    }
    while (SDL_PollEvent(&e)) HandleEvent(e);
    if (!running_) break;

    const Uint64 now = SDL_GetPerformanceCounter();
    const double real_seconds = static_cast<double>(now - last) / frequency;
    last = now;
    engine::Engine& engine = game_->engine();
    if (!paused_) {
      engine.RunFrame(real_seconds);
    } else if (step_once_) {
      step_once_ = false;
      engine.RunFrame(engine::Time::fixedDeltaTime());  // exactly one fixed step
    }
    game_->haptics().Tick(SDL_GetTicks64() / 1000.0);
    if (game_->AfterFrame() && entry_.empty()) entry_ = kHomeEntry;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable_w_, drawable_h_);
    renderer_.Draw(engine.scene(), drawable_w_, drawable_h_);
    // The game's screen is the drawable in pixels, so the interface needs no further scale.
    interface_.Draw(engine.scene(), drawable_w_, drawable_h_, 1.0f);
    // The step is timed pass by pass while the overlay shows it.
    if (RotatingPipes::_rotating_pipes)
      RotatingPipes::_rotating_pipes->_profile_steps = overlay_on_;
    if (overlay_on_ && RotatingPipes::_rotating_pipes && Gameplay::_gameplay &&
        Gameplay::_gameplay->_main_camera) {
      overlay_.Draw(*RotatingPipes::_rotating_pipes, *Gameplay::_gameplay->_main_camera,
                    drawable_w_, drawable_h_);
    }
    if (dev_panel_on_) {
      const double now_s = static_cast<double>(SDL_GetTicks64()) / 1000.0;
      dev_panel_.Update(&engine::Engine::settings(), now_s, drawable_w_, drawable_h_);
      interface_.Draw(dev_panel_.scene(), drawable_w_, drawable_h_, 1.0f);
    }
    SDL_GL_SwapWindow(sdl_.window);
    UpdateTitle(false);

    TakeEntry();
    // The state file follows the game for tests that drive the window: at the first frame,
    // then every 10 frames (a sixth of a second at 60 a second), and at quit.
    if (++frames == 1 || frames % 10 == 0) Dump();
    if (options.frames > 0 && frames >= options.frames) running_ = false;

    // Without vertical sync (virtual displays) hold the game's frame rate instead of spinning.
    const int fps = std::max(1, engine::Engine::targetFrameRate());
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
    const double wait = 1.0 / fps - spent;
    if (wait > 0.002) SDL_Delay(static_cast<Uint32>(wait * 1000));
  }
  Dump();
  engine::Log::Info("Quit after " + std::to_string(frames) + " frames, " +
                    std::to_string(game_->engine().fixed_steps()) + " fixed steps");
  int status = 0;
  if (std::string record_error; !game_->SaveRecord(&record_error)) {
    std::cerr << "aquaturn_desktop: " << record_error << "\n";
    status = 1;
  }
  game_.reset();  // writes the settings
  return status;
}

}  // namespace
}  // namespace aquaturn::desktop

// The build's paths go in first and the command line then overwrites them. Bad arguments end with
// status 2, help with 0.
int main(int argc, char** argv) {
  aquaturn::desktop::DesktopOptions options;
  options.paths.data_dir = AQUATURN_SOURCE_DIR "/data";
  options.paths.masks_dir = AQUATURN_MASKS_DIR;
  options.sounds_dir = AQUATURN_SOUNDS_DIR;
  const std::string error = aquaturn::desktop::ParseDesktopOptions(argc, argv, &options);
  if (error == "help") {
    std::cout << aquaturn::desktop::kDesktopUsage;
    return 0;
  }
  if (!error.empty()) {
    std::cerr << "aquaturn_desktop: " << error << "\n";
    return 2;
  }
  aquaturn::desktop::App app;
  return app.Run(options);
}
