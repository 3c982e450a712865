// The state line: the board, its pieces and water, and what happened since the last line.
#include "run/state_line.h"

#include "engine/time.h"
#include "framework/zovrel.h"
#include "game/board/rotating_pipes.h"
#include "game/game_state.h"
#include "game/gameplay.h"
#include "platform/common/game_state_json.h"
#include "run/service_state.h"
#include "sdk/event_log.h"

namespace aquaturn::tools {
namespace {

using Json = nlohmann::ordered_json;

Json Cell(const Grid& g) { return Json::array({g.x, g.y}); }  // sources and bowls

// Floats rounded to 1e-4 so that lines stay short and readable.
double Round(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }

}  // namespace

Json StateLineWriter::Line() {
  engine::Context::Scope in(game_.engine().context());
  const GameStateView view = QueryGameState(game_.engine());
  // The water's own counters, which the view leaves out, come from the board.
  RotatingPipes* board = RotatingPipes::_rotating_pipes;
  Json line;
  line["frame"] = view.frame;
  line["time"] = Round(engine::Time::time());
  line["level_number"] = view.level_number;
  line["layout"] = view.layout;
  if (board) {
    line["grid_size"] = Json::array({view.grid_x, view.grid_y});
    line["win_status"] = WinStatusName(view.win_status);
    line["win_balls_flow_finish"] = board->_completion._win_balls_flow_finish;
    line["adIsRunning"] = board->_completion.adIsRunning;
    line["win_routine"] = board->_completion._win_routine_stage;
    Json pieces = Json::array();
    for (const PieceView& p : view.pieces) pieces.push_back(Json(platform::PieceJson(p)));
    line["pieces"] = pieces;
    Json sources = Json::array();
    for (int i = 0; i < board->_number_of_water_sources; ++i) {
      Grid g = board->_water_sources_grid_index[i];
      sources.push_back({{"cell", Cell(g)},
                         {"balls_type", board->_water_sources_balls_type[i]},
                         {"updated_balls_type", board->_water_sources_updated_balls_type[i]},
                         {"current_water", board->_current_water_from_source[i]},
                         {"max_water", board->_max_water_from_source[i]},
                         {"add_water", board->_add_water_to_source[i]},
                         {"last_frame_added_water", board->_last_frame_added_water[i]}});
    }
    line["sources"] = sources;
    Json destinations = Json::array();
    for (int d = 0; d < board->_number_of_destination_pipes; ++d) {
      Grid g = board->_destination_pipe_grid[d];
      const RotatingPipe* p = board->PipeAt(g.x, g.y);
      destinations.push_back(
          {{"cell", Cell(g)},
           {"grid_balls_count", board->_grid_balls_count[g.x][g.y][0]},
           {"number_of_bowl_balls", p ? p->_number_of_bowl_balls : 0},
           {"bfs_visited", static_cast<bool>(board->_bfs_visited[g.x][g.y][0])}});
    }
    line["destinations"] = destinations;
    line["number_of_balls"] = board->_water._number_of_balls;
    line["number_of_enabled_balls"] = board->_water._number_of_enabled_balls;
    if (options_.particles) {
      Json balls = Json::array();
      for (int i = 0; i < board->_water._number_of_balls; ++i) {
        const Ball& b = board->_water._balls[static_cast<std::size_t>(i)];
        if (!b._enabled) continue;
        balls.push_back({{"slot", i},
                         {"position", Json::array({Round(b._position.x), Round(b._position.y)})},
                         {"position_z", Round(b._position_z)},
                         {"radius", Round(b._radius)},
                         {"ball_type", b._ball_type},
                         {"grid", Json::array({b._grid.x, b._grid.y, b._grid.z})}});
      }
      line["balls"] = balls;
    }
  }
  if (view.level_label) line["level_label"] = *view.level_label;

  Json log = Json::array();
  const auto& lines = game_.log().lines();
  for (const engine::LogLine& l : lines) {
    log.push_back({{"level", engine::LogLevelName(l.level)}, {"text", l.text}});
  }
  game_.log().Clear();  // a long run keeps only what the next line has to report
  line["log"] = log;
  Json sounds = Json::array();
  const auto& played = game_.audio().played();
  for (const auto& p : played) sounds.push_back(p.clip);
  game_.audio().Clear();
  line["sounds"] = sounds;
  Json vibrations = Json::array();
  const auto& impacts = game_.haptics().impacts();
  for (engine::HapticImpact i : impacts) vibrations.push_back(engine::HapticImpactName(i));
  game_.haptics().Clear();
  line["vibrations"] = vibrations;
  Json pages = Json::array();
  for (; pages_seen_ < game_.pages().size(); ++pages_seen_)
    pages.push_back(game_.pages()[pages_seen_]);
  line["pages"] = pages;
  Json analytics = Json::array();
  for (const sdk::ServiceEvent& e : sdk::EventLog::Take()) {
    Json event{{"service", e.service}, {"name", e.name}};
    if (!e.parameters.empty()) {
      Json params = Json::object();
      for (const auto& [k, v] : e.parameters) params[k] = v;
      event["parameters"] = params;
    }
    analytics.push_back(event);
  }
  line["analytics"] = analytics;
  line["ad_placeholder"] = AdPlaceholderJson();
  if (Zovrel::_ab_test_keys) line["ab_test"] = AbTestJson(game_.settings());
  line["settings"] = Json::parse(game_.settings().ToJson());
  return line;
}

}  // namespace aquaturn::tools
