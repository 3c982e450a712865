// Fuzzes the reader of build.json's "services": any JSON is refused with a message that names
// the file and the key, or gives settings the services can use as they are.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/json_text.h"
#include "game/service_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::optional<nlohmann::json> root = engine::ParseJsonText(text, nullptr);
  if (!root) return 0;  // the JSON reader has fuzzers of its own
  aquaturn::ServiceSettings s;
  const std::string error = aquaturn::ReadServiceSettings(*root, "build.json", &s);
  if (!error.empty()) {
    if (error.rfind("build.json: ", 0) != 0) std::abort();  // names the file, then the key
    return 0;
  }
  if (s.ads != "none" && s.ads != "local") std::abort();
  if (!(s.ad_display_timeout_seconds > 0) || !std::isfinite(s.ad_display_timeout_seconds) ||
      !(s.ad_close_timeout_seconds > 0) || !std::isfinite(s.ad_close_timeout_seconds)) {
    std::abort();
  }
  const aquaturn::sdk::LocalServiceBehaviour& b = s.local;
  if (b.device_memory_mb < 1 || b.attribution.plugin_answers_after < 0) std::abort();
  if (b.analytics.ab_test) {
    const aquaturn::sdk::AbTest& t = *b.analytics.ab_test;
    if (t.name.empty() || t.values.empty()) std::abort();
    if (t.odds) {
      if (t.odds->size() > t.values.size()) std::abort();
      for (float o : *t.odds) {
        if (!(o >= 0 && o <= 1)) std::abort();
      }
    }
  }
  // What was read is written again as the state line and the panel would.
  if (engine::JsonDump(*root).empty()) std::abort();
  return 0;
}
