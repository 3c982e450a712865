// The player services' part of a state line.
#include "run/service_state.h"

#include "sdk/local_services.h"

namespace aquaturn::tools {

nlohmann::json AdPlaceholderJson() {
  const sdk::AdPlaceholder::State& ad = sdk::AdPlaceholder::Current();
  if (!ad.visible) return nullptr;
  return {{"format", ad.format}, {"label", ad.label}};
}

}  // namespace aquaturn::tools
