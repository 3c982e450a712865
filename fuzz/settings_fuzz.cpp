// Fuzzes the settings store's loading: whatever is stored, the store that comes of it writes
// text that loads back to the same values, so nothing is thrown away at the next launch.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/settings_store.h"

namespace {

// Holds the stored text in memory, as the browser's localStorage would.
class TextBackend final : public engine::SettingsBackend {
 public:
  explicit TextBackend(std::string text) : text_(std::move(text)) {}
  std::string Name() const override { return "fuzz"; }
  bool Load(std::optional<std::string>* text, std::string*) override {
    *text = text_;
    return true;
  }
  bool Save(const std::string& text, std::string*) override {
    text_ = text;
    return true;
  }
  bool KeepAside(bool, std::string* where, std::string*) override {
    *where = "fuzz.corrupt";
    return true;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The store reports what it refuses; keep it off stderr. Held for the whole run and never
  // destroyed: it hears this thread's game context, which ends before a static would.
  static engine::LogRecorder& quiet = *new engine::LogRecorder;
  quiet.Clear();
  auto owned =
      std::make_unique<TextBackend>(std::string(reinterpret_cast<const char*>(data), size));
  TextBackend* backend = owned.get();
  engine::PersistentSettingsStore store(std::move(owned));
  for (const auto& entry : store.values()) {
    store.GetInt(entry.first);
    store.GetFloat(entry.first);
    store.GetString(entry.first);
  }
  store.SetInt("fuzz", 1);
  if (!store.Flush()) std::abort();
  engine::PersistentSettingsStore again(std::make_unique<TextBackend>(backend->text()));
  if (again.values() != store.values()) std::abort();
  return 0;
}
