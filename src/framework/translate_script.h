// Localisation: the interface language chosen at start-up, and the translation of interface
// texts through a built-in table of fixed English keys.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/context.h"
#include "engine/game_object.h"

namespace aquaturn {

// One language block of the table: its codes and its key/translation pairs in key order.
struct TranslationBlock {
  std::vector<std::string> codes;
  std::vector<std::pair<std::string, std::string>> pairs;
};

// The whole table, blocks in their order (39 blocks, 40 codes; "zh-cn" and "zh" share one).
const std::vector<TranslationBlock>& TranslationTable();

class TranslateScript final : public engine::ComponentBase<TranslateScript> {
 public:
  static inline engine::PerGame<TranslateScript*> _translate_script{nullptr};
  // The platform bridge's device language as a three-letter ISO 639-2/T code (a phone's
  // default locale). Unset on platforms without one; a query that throws counts as failed.
  static inline engine::PerGame<std::function<std::string()>> _platform_iso3_language;

  std::vector<engine::GameObject*> _text_objects;  // the texts Init rewrites; set in the scene
  std::string _test_language;                      // forced language code; empty: automatic
  std::string _language = "zz";                    // chosen code; "zz" before the choice

  TranslateScript() = default;
  TranslateScript(const TranslateScript&) = default;
  ~TranslateScript() override;

  // Registers and chooses the language.
  void Awake() override;

  // The device language as a two-letter code (from the bridge, else the system language).
  static std::string GetLanguage2();
  static std::string GetOnlyEnglishSpanishPortugese(const std::string& iso2);
  static std::string GetLanguage();
  static bool IsLanguageRTL();
  static std::string Translate(const std::string& text);
  static std::string TranslateNonRTL(const std::string& text);
  // The text with its 16-bit characters in reverse order (a pair of surrogates stays a pair).
  static std::string Reverse(const std::string& s);
  // Rewrites every text object's text through Translate.
  void Init();
};

// Two-letter code of a three-letter ISO 639-2/T code: the standard's table where the two
// letters are not the first two, else the first two; "" for a code shorter than three.
std::string Iso2FromIso3(const std::string& iso3);
// Code of a system-language name ("Spanish" gives "es", "Chinese" "zh-cn"); "en" for others.
std::string CodeOfSystemLanguage(const std::string& system_language);
// System-language name of a locale as desktops and browsers give it ("es_ES.UTF-8", "pt-BR",
// "de"); "Unknown" when it names no language of the list.
std::string SystemLanguageOfLocale(const std::string& locale);

}  // namespace aquaturn
