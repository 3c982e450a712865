// Game data loading and the construction of the game scene and its level layouts.
#include "game/game_scene.h"

#include <nlohmann/json.hpp>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/input_record.h"
#include "engine/json_text.h"
#include "engine/render_components.h"
#include "framework/sound_blaster.h"
#include "framework/vibrations_control.h"
#include "framework/zovrel.h"
#include "game/board/level_objects.h"
#include "game/board/rotating_pipes.h"
#include "game/board/rotating_pipes_water_camera_script.h"
#include "game/board/sound.h"
#include "game/control_calls.h"
#include "game/gameplay.h"
#include "game/host_name.h"
#include "game/interface_scene.h"
#include "game/presentation_scene.h"
#include "game/progress.h"
#include "game/services_scene.h"
#include "game/undo.h"
#include "game/water/mask_check.h"

namespace aquaturn {
namespace {

std::string ReadBuildSettings(const engine::DataSource& source, const std::string& name,
                              BuildSettings* out) {
  const std::string path = source.Where(name);
  std::string text, error;
  if (!source.Read(name, &text, &error)) return error;
  std::optional<nlohmann::json> root = engine::ParseJsonText(text, &error);
  if (!root) return path + ": " + error;
  if (!root->is_object()) return path + ": must be a JSON object";
  auto host = root->find("web_host");
  if (host == root->end()) return path + ": web_host: missing field";
  if (!host->is_string()) return path + ": web_host: must be a text";
  if (!IsHostName(host->get<std::string>())) {
    std::string shown = host->get<std::string>().substr(0, 80);
    return path + ": web_host: \"" + shown +
           "\" is not a host name (letters, digits, hyphens, single dots)";
  }
  out->web_host = host->get<std::string>();
  return ReadServiceSettings(*root, path, &out->services);
}

engine::GameObject* AddMesh(engine::GameObject* parent, const std::string& name,
                            const std::string& mesh, engine::Color color, int order) {
  engine::GameObject* o = parent->CreateChild(name);
  auto* r = o->AddComponent<engine::MeshRenderer>();
  r->mesh = mesh;
  r->material_color = color;
  r->order = order;
  return o;
}

constexpr engine::Color kPipeColor{0.78f, 0.80f, 0.84f, 1};
constexpr engine::Color kCoverColor{0.93f, 0.94f, 0.96f, 1};

// A piece: its root carries the pipe type and level-object behaviour; the turning part and
// its front covers sit at the child paths the behaviours look for.
std::unique_ptr<engine::GameObject> BuildPiece(const LayoutPiece& piece, int index) {
  auto root = std::make_unique<engine::GameObject>("Piece" + std::to_string(index));
  root->transform().position = {piece.x, piece.y, 0};
  auto* pipe = root->AddComponent<RotatingPipe>();
  pipe->_type = piece.type;
  std::string mesh = "pipe" + std::to_string(piece.type);
  engine::GameObject* turning = nullptr;
  switch (piece.type) {
    case kWaterSource: {
      auto* source = root->AddComponent<BallsSource>();
      source->_balls_type = piece.kind;
      turning = AddMesh(root.get(), "PipesStart", mesh, kPipeColor, 0);
      AddMesh(turning, "Front", mesh + "_front", kCoverColor, 2);
      break;
    }
    case kDestination:
      root->AddComponent<DestinationPipe>();
      turning = AddMesh(root.get(), "PipeObject", mesh, kPipeColor, 0);
      turning->AddComponent<engine::Animator>();
      AddMesh(turning, "Front", mesh + "_front", kCoverColor, 2);
      break;
    case kCrossing:
    case kDoubleBend: {
      root->AddComponent<RotatingPipeDouble>();
      turning = AddMesh(root.get(), "PipeObject", mesh, kPipeColor, 0);
      engine::GameObject* first = turning->CreateChild("PipeObject1");
      engine::GameObject* second = turning->CreateChild("PipeObject2");
      AddMesh(first, "Front", mesh + "_front1", kCoverColor, 2);
      AddMesh(second, "Front", mesh + "_front2", kCoverColor, 3);
      break;
    }
    default:
      root->AddComponent<RotatingPipeMiddle>();
      turning = AddMesh(root.get(), "PipeObject", mesh, kPipeColor, 0);
      AddMesh(turning, "Front", mesh + "_front", kCoverColor, 2);
      break;
  }
  turning->transform().rotation = piece.rotation;
  pipe->_rotating_object = turning;
  return root;
}

// The collision mask of one pipe type; "" when it loaded or an optional mask is absent.
std::string ReadMask(const engine::DataSource& source, const char* name, bool required,
                     std::optional<std::vector<std::uint8_t>>* out) {
  if (!source.Exists(name)) {
    if (!required) return "";
    return source.Where(name) + ": collision mask missing (the build generates it: aquaturn masks)";
  }
  // A folder or an unreadable file in the mask's place is refused like a short mask.
  std::string bytes, error;
  if (!source.Read(name, &bytes, &error)) return error + " (a collision mask)";
  std::vector<std::uint8_t> mask(bytes.begin(), bytes.end());
  if (std::string bad = CheckCollisionMask(mask); !bad.empty()) {
    return source.Where(name) + ": " + bad;
  }
  *out = std::move(mask);
  return "";
}

}  // namespace

GameDataResult LoadGameData(const GameDataSources& sources) {
  GameData data;
  TuningReadResult tuning = ReadTuning(sources.data, "tuning.json");
  if (!tuning.tuning) return {std::nullopt, tuning.error};
  data.tuning = *tuning.tuning;
  if (std::string e = ReadBuildSettings(sources.data, "build.json", &data.build); !e.empty()) {
    return {std::nullopt, e};
  }
  // Layout numbers may have gaps: a level whose layout is missing is refused when it is played.
  for (int n = 1; n <= 100; ++n) {
    const std::string name = LayoutFileName(n);
    if (!sources.levels.Exists(name)) continue;
    LayoutReadResult layout = ReadLevelLayout(sources.levels, name);
    if (!layout.layout) return {std::nullopt, layout.error};
    data.layouts[n] = std::move(*layout.layout);
  }
  if (data.layouts.empty()) {
    return {std::nullopt, sources.levels.Name() + ": no level layouts (level001.json ..)"};
  }

  data.pipe_colliders.assign(9, std::nullopt);
  struct MaskFile {
    int type;
    const char* name;
    bool required;
  };
  for (const MaskFile& m :
       {MaskFile{kBend, "bend.mask", true}, MaskFile{kJunction, "junction.mask", true},
        MaskFile{kFourWay, "cross.mask", false}}) {
    std::string e = ReadMask(sources.masks, m.name, m.required,
                             &data.pipe_colliders[static_cast<std::size_t>(m.type)]);
    if (!e.empty()) return {std::nullopt, e};
  }
  return {std::move(data), ""};
}

std::unique_ptr<engine::GameObject> BuildLevelObject(const LevelLayout& layout, int number) {
  auto level = std::make_unique<engine::GameObject>("Level" + std::to_string(number));
  level->SetActive(false);
  level->AddComponent<RotatingPipeLevel>()->_grid_square_size = layout.cell_size;
  for (std::size_t i = 0; i < layout.pieces.size(); ++i) {
    level->AddChild(BuildPiece(layout.pieces[i], static_cast<int>(i)));
  }
  if (!layout.hints.empty()) {
    engine::GameObject* tutorial = level->CreateChild("Tutorial");
    for (const LayoutHint& hint : layout.hints) {
      engine::GameObject* hand = tutorial->CreateChild(hint.name);
      hand->transform().position = {hint.x, hint.y, -0.5f};
      hand->AddComponent<engine::SpriteRenderer>()->sprite = "hand";
      hand->AddComponent<engine::Animator>();
      hand->SetActive(false);
    }
  }
  if (layout.tutorial != 0)
    level->AddComponent<TutorialBinding>()->tutorial_number = layout.tutorial;
  return level;
}

engine::GameObject* LevelLibrary::Build(int number) {
  auto found = layouts.find(number);
  if (found == layouts.end()) return nullptr;
  return game_object()->AddChild(BuildLevelObject(found->second, number));
}

void BuildGameScene(engine::Scene& scene, const GameData& data) {
  engine::GameObject& root = scene.root();
  const Tuning& t = data.tuning;
  engine::InputRecords::SetCallHandler(
      [](const std::string& n, const std::string& a) { CallControl(n, a); });

  engine::GameObject* camera = root.CreateChild("Main Camera");
  camera->transform().position = {0, 0, -20};
  camera->AddComponent<engine::Camera>()->field_of_view = 60;
  // The water camera draws the particles into its own texture, then the cut-out pass puts
  // them on the screen as one body of water.
  engine::GameObject* water_camera = camera->CreateChild("Water Camera");
  water_camera->AddComponent<engine::Camera>()->field_of_view = 60;
  water_camera->AddComponent<RotatingPipesWaterCameraScript>()->cutOutMaterial.shader =
      "Water/CutOut";

  const InterfaceObjects ui = BuildInterface(root, data.build.services.ads != "none");
  engine::GameObject* canvas = ui.canvas;
  BuildGameFade(canvas);

  // Services first, so they have registered before the controller starts the game.
  BuildServiceObjects(root, data.build.services);
  BuildTranslateScript(&root);
  engine::GameObject* sounds = root.CreateChild("SoundBlaster");
  auto* blaster = sounds->AddComponent<SoundBlaster>();
  auto source = [sounds](const char* clip) {
    return sounds->CreateChild(clip)->AddComponent<engine::AudioSource>(clip);
  };
  blaster->_sound_water_drop = source("water_drop");
  blaster->_sound_Button_click = source("button_click");
  blaster->_balls_hit = source("balls_hit");
  blaster->_fill_bowl = source("fill_bowl");
  blaster->_level_win = source("level_win");
  blaster->_rotate_pipe = source("rotate_pipe");
  // The shared framework's other effects; this game never asks for them.
  blaster->_sound_dead = source("dead");
  blaster->_sound_finish_level = source("finish_level");
  blaster->_sound_hit_finish_line = source("hit_finish_line");
  blaster->_sound_reward = source("reward");
  blaster->_sound_Coins_Collected = source("coins_collected");
  blaster->_sound_Countdown = source("countdown");
  root.CreateChild("VibrationsControl")->AddComponent<VibrationsControl>();
  auto* sound = root.CreateChild("Sound")->AddComponent<Sound>();
  sound->BALLS_HIT_MIN_TIME = t.BALLS_HIT_MIN_TIME;
  sound->FILL_BOWL_MIN_TIME = t.FILL_BOWL_MIN_TIME;

  // Templates are kept inactive; the board copies the particle from here.
  engine::GameObject* templates = root.CreateChild("Templates");
  templates->SetActive(false);
  engine::GameObject* ball = templates->CreateChild("Ball");
  ball->AddComponent<engine::SpriteRenderer>()->sprite = "ball_plain";

  engine::GameObject* confetti = root.CreateChild("Confetti");
  confetti->AddComponent<engine::ParticleEffect>();

  engine::GameObject* board_object = root.CreateChild("Board");
  auto* board = board_object->AddComponent<RotatingPipes>();
  board->BALLS_FLOW_FORCE = t.BALLS_FLOW_FORCE;
  board->BALL_TO_BALL_COLLISION_FORCE = t.BALL_TO_BALL_COLLISION_FORCE;
  board->ADD_BALLS_DELAY_SECONDS = t.ADD_BALLS_DELAY_SECONDS;
  board->BALLS_SOURCE_MAX_BALLS = t.BALLS_SOURCE_MAX_BALLS;
  board->BALL_MAX_VELOCITY = t.BALL_MAX_VELOCITY;
  board->BALL_FRICTION = t.BALL_FRICTION;
  board->DESTINATION_WIN_BALLS_COUNT = t.DESTINATION_WIN_BALLS_COUNT;
  board->DESTINATION_WIN_BALLS_COUNT_MAX = t.DESTINATION_WIN_BALLS_COUNT_MAX;
  board->DESTINATION_PIPE_BOWL_BALLS = t.DESTINATION_PIPE_BOWL_BALLS;
  board->BALL_TO_PIPE_POWER_SOUND_THREASHOLD = t.BALL_TO_PIPE_POWER_SOUND_THREASHOLD;
  board->_pipe_type_ball_count = t._pipe_type_ball_count;
  board->_pipe_colliders = data.pipe_colliders;
  board->_view._confetti_object = confetti;
  board->_ball_object = ball;
  board->_ball_sprites = {engine::FindSprite("ball_kind1"), engine::FindSprite("ball_kind2"),
                          engine::FindSprite("ball_kind3")};
  board->_view._canvas = canvas;

  engine::GameObject* levels = root.CreateChild("Levels");
  levels->AddComponent<LevelLibrary>()->layouts = data.layouts;

  auto* gameplay = root.CreateChild("Gameplay")->AddComponent<Gameplay>();
  gameplay->_levels_object = levels;
  gameplay->_settings = ui.settings;
  gameplay->_settings_soundFxToggleOn = ui.sound_on;
  gameplay->_settings_soundFxToggleOff = ui.sound_off;
  gameplay->_settings_vibrationToggleOn = ui.vibration_on;
  gameplay->_settings_vibrationToggleOff = ui.vibration_off;
  gameplay->_web_host = data.build.web_host;
  gameplay->_level_map = ui.level_map;
  // The layouts' fewest taps, for the stars of the win card and the level map.
  root.CreateChild("Undo")->AddComponent<UndoHistory>();
  auto* pars = root.CreateChild("LevelPars")->AddComponent<LevelPars>();
  for (const auto& [number, layout] : data.layouts)
    if (layout.solution) pars->taps_needed[number] = layout.solution->taps_needed;
}

}  // namespace aquaturn
