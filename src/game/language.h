// The player's language: the languages offered, the interface's own texts in each, and the
// choice in the settings panel that runs the translation pass over the interface.
//
// Texts are kept in logical order (as typed); the interface renderer lays right-to-left runs
// out right to left and draws Arabic joined, from forms shaped when the font is baked (the
// `aquaturn font` tool shapes every text below and every text of the translation table in
// Hebrew and Arabic). So a text is translated once, never reversed by hand.
//
// The choice is kept under "Language" (a code of OfferedLanguages()); without it the interface
// keeps the scene's own texts, as it always has. A stored code that is no offered language is
// reported and ignored.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/context.h"
#include "engine/game_object.h"
#include "engine/render_components.h"

namespace aquaturn {

inline constexpr const char* kLanguageKey = "Language";

struct OfferedLanguage {
  const char* code;
  const char* name;  // in the language itself
  bool right_to_left;
};
const std::vector<OfferedLanguage>& OfferedLanguages();

// The interface's own texts (beyond the translation table's keys) in `code`, by English key;
// the key itself when the language has no text for it.
std::string GameText(const std::string& code, const std::string& key);
// Every text the interface may show in `code`: the game's texts and the translation table's
// (what the font tool shapes and bakes).
std::vector<std::string> TextsIn(const std::string& code);

// The text for `key` in the language chosen: the game's own texts first, then the translation
// table (TranslateScript::TranslateNonRTL); the key unchanged with no choice made.
std::string Tr(const std::string& key);
// The level label: "Level 12", or its translation.
std::string LevelLabel(int level_number);
// Whether the chosen language reads right to left.
bool InterfaceIsRightToLeft();

// On the canvas: the choice and the pass. The pass finds every text of the canvas and sets it
// to Tr of the English text it had when the pass first met it (so choosing again starts from
// the scene's texts, not from the last translation). Texts that change as the game runs (the
// label, the tap counter, the cards) take Tr themselves.
class LanguageChoice final : public engine::ComponentBase<LanguageChoice> {
 public:
  static inline engine::PerGame<LanguageChoice*> _language_choice{nullptr};

  void Awake() override;
  ~LanguageChoice() override;
  void Start() override;

  // Chooses `code` (one of OfferedLanguages()), keeps it and runs the pass. False for another.
  bool Choose(const std::string& code);
  const std::string& chosen() const { return chosen_; }
  // The translation pass over every text under the canvas.
  void TranslateInterface();

 private:
  std::string chosen_;  // "" until a language is chosen
  std::vector<std::pair<engine::TextElement*, std::string>> keys_;
};

}  // namespace aquaturn
