// The player services' scene objects and the outside services behind them.
#pragma once

#include "engine/game_object.h"
#include "game/service_settings.h"

namespace aquaturn {

// Creates the services (the local ones; the ad service only when the build configures one)
// and the scene objects of the pump, the hub, the ad mediation, the install attribution and
// the notification controller, in the order their frame work must run.
void BuildServiceObjects(engine::GameObject& root, const ServiceSettings& settings);

}  // namespace aquaturn
