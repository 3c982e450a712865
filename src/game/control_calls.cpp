// Control calls by name: the settings panel, its switches, retry, the pages, the tutorial hint.
#include "game/control_calls.h"

#include <cstdlib>

#include "game/board/rotating_pipes.h"
#include "game/gameplay.h"
#include "game/guest_entries.h"
#include "game/hint.h"
#include "game/keyboard_focus.h"
#include "game/language.h"
#include "game/level_map.h"
#include "game/undo.h"

namespace aquaturn {
namespace {

bool ParseSwitch(const std::string& argument, bool* on) {
  if (argument != "true" && argument != "false") return false;
  *on = argument == "true";
  return true;
}

bool ParseWholeNumber(const std::string& argument, int* n) {
  if (argument.empty() || argument.size() > 9) return false;
  char* end = nullptr;
  long v = std::strtol(argument.c_str(), &end, 10);
  if (*end) return false;
  *n = static_cast<int>(v);
  return true;
}

}  // namespace

bool CallControl(const std::string& name, const std::string& argument) {
  Gameplay* g = Gameplay::_gameplay;
  RotatingPipes* board = RotatingPipes::_rotating_pipes;
  if (!g) return false;
  bool on = false;
  int n = 0;
  if (name == "OpenSettings" && ParseSwitch(argument, &on)) {
    g->OpenSettings(on);
  } else if (name == "SetSoundFX" && ParseSwitch(argument, &on)) {
    g->SetSoundFX(on);
  } else if (name == "SetVibration" && ParseSwitch(argument, &on)) {
    g->SetVibration(on);
  } else if (name == "OpenPrivacyPolicy" && argument.empty()) {
    g->OpenPrivacyPolicy();
  } else if (name == "OpenTOS" && argument.empty()) {
    g->OpenTOS();
  } else if (name == "ClickedRetry" && argument.empty() && board) {
    board->ClickedRetry();
    if (UndoHistory::_undo) UndoHistory::_undo->Clear();  // a retry is the level's new start
  } else if (name == "Undo" && argument.empty()) {
    g->Undo();
  } else if (name == "SkipWin" && argument.empty()) {
    g->SkipWin();
  } else if (name == "PlayLevel" && ParseWholeNumber(argument, &n)) {
    g->PlayLevel(n);
  } else if (name == "OpenLevelMap" && ParseSwitch(argument, &on)) {
    OpenLevelMap(on);
  } else if (name == "OpenEntry" && OpenGuestEntry(argument)) {
    // The daily puzzle or the editor: the front end takes it from here.
  } else if (name == "ChooseLanguage" && LanguageChoice::_language_choice) {
    return LanguageChoice::_language_choice->Choose(argument);
  } else if (name == "Key" && KeyboardFocus::_keyboard_focus) {
    return KeyboardFocus::_keyboard_focus->OnKey(argument);
  } else if (name == "ShowHint" && argument.empty()) {
    RewardedHint::Give();
  } else if (name == "HandleTutorial" && ParseWholeNumber(argument, &n) && board) {
    board->HandleTutorial(n);
  } else {
    return false;
  }
  return true;
}

}  // namespace aquaturn
