// The daily puzzle's and the editor's entries of the level map, handed to the front end.
#include "game/guest_entries.h"

#include "engine/context.h"
#include "engine/input_record.h"
#include "game/ui_elements.h"

namespace aquaturn {
namespace {

// Each game's own: a proof or an editor's game beside the player's sets none.
struct GuestEntries {
  static inline engine::PerGame<GuestEntryHandler> handler;
  static inline engine::PerGame<bool> home{false};
};

GuestEntryHandler& Handler() { return GuestEntries::handler; }
bool& WithHome() { return GuestEntries::home; }

}  // namespace

void SetGuestEntryHandler(GuestEntryHandler handler, bool home) {
  Handler() = std::move(handler);
  WithHome() = home;
}

std::vector<MapEntry> GuestMapEntries() {
  if (!Handler()) return {};
  std::vector<MapEntry> entries;
  for (const auto& [name, label] : {std::pair{kDailyEntry, "Daily"}, {kEditorEntry, "Editor"}}) {
    entries.push_back({name, label, ui::Control("OpenEntry", name)});
  }
  if (WithHome())
    entries.push_back({kHomeEntry, "My levels", ui::Control("OpenEntry", kHomeEntry)});
  return entries;
}

bool OpenGuestEntry(const std::string& entry) {
  if (!Handler() ||
      (entry != kDailyEntry && entry != kEditorEntry && (entry != kHomeEntry || !WithHome())))
    return false;
  Handler()(entry);
  return true;
}

}  // namespace aquaturn
