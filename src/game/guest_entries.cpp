// The daily puzzle's and the editor's entries of the level map, handed to the front end.
#include "game/guest_entries.h"

#include "engine/input_record.h"
#include "game/ui_elements.h"

namespace aquaturn {
namespace {

GuestEntryHandler& Handler() {
  static GuestEntryHandler handler;
  return handler;
}

bool& WithHome() {
  static bool home = false;
  return home;
}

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
