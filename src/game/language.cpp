// The languages offered, the game's own texts in each, and the translation pass.
#include "game/language.h"

#include <algorithm>
#include <map>

#include "engine/engine.h"
#include "engine/log.h"
#include "framework/translate_script.h"
#include "game/gameplay.h"

namespace aquaturn {
namespace {

// By English key: the texts in fr, de, it, es, pt, he, ar (in that order; "" keeps the key).
struct Row {
  const char* key;
  const char* es;
  const char* pt;
  const char* fr;
  const char* de;
  const char* it;
  const char* he;
  const char* ar;
};

constexpr Row kRows[] = {
    {"Settings", "Ajustes", "Configurações", "Paramètres", "Einstellungen", "Impostazioni",
     "הגדרות", "الإعدادات"},
    {"Sound", "Sonido", "Som", "Son", "Ton", "Suono", "צליל", "الصوت"},
    {"Vibration", "Vibración", "Vibração", "Vibration", "Vibration", "Vibrazione", "רטט",
     "الاهتزاز"},
    {"Language", "Idioma", "Idioma", "Langue", "Sprache", "Lingua", "שפה", "اللغة"},
    {"Hint", "Pista", "Dica", "Indice", "Tipp", "Aiuto", "רמז", "تلميح"},
    {"Levels", "Niveles", "Níveis", "Niveaux", "Level", "Livelli", "שלבים", "المستويات"},
    {"Taps", "Toques", "Toques", "Touches", "Tipps", "Tocchi", "הקשות", "نقرات"},
    {"fewest", "mínimo", "mínimo", "minimum", "mindestens", "minimo", "מינימום", "الأقل"},
    {"Tap for the next level", "Toca para el siguiente nivel", "Toque para o próximo nível",
     "Touchez pour le niveau suivant", "Tippen für das nächste Level",
     "Tocca per il livello successivo", "הקישו לשלב הבא", "انقر للمستوى التالي"},
    {"New best!", "¡Nuevo récord!", "Novo recorde!", "Nouveau record !", "Neuer Rekord!",
     "Nuovo record!", "שיא חדש!", "رقم قياسي جديد!"},
    {"Tap to turn", "Toca para girar", "Toque para girar", "Touchez pour tourner",
     "Tippen zum Drehen", "Tocca per ruotare", "הקישו לסיבוב", "انقر للتدوير"},
};

int Column(const std::string& code) {
  static const char* const kCodes[] = {"es", "pt", "fr", "de", "it", "he", "ar"};
  for (int k = 0; k < 7; ++k)
    if (code == kCodes[k]) return k;
  return -1;
}

const char* Cell(const Row& r, int column) {
  const char* cells[] = {r.es, r.pt, r.fr, r.de, r.it, r.he, r.ar};
  return cells[column];
}

// The translation table's block for `code`, or nullptr.
const TranslationBlock* Block(const std::string& code) {
  for (const TranslationBlock& b : TranslationTable())
    if (std::find(b.codes.begin(), b.codes.end(), code) != b.codes.end()) return &b;
  return nullptr;
}

std::string Chosen() {
  return LanguageChoice::_language_choice ? LanguageChoice::_language_choice->chosen() : "";
}

}  // namespace

const std::vector<OfferedLanguage>& OfferedLanguages() {
  static const std::vector<OfferedLanguage> languages = {
      {"en", "English", false},  {"es", "Español", false}, {"pt", "Português", false},
      {"fr", "Français", false}, {"de", "Deutsch", false}, {"it", "Italiano", false},
      {"he", "עברית", true},     {"ar", "العربية", true},
  };
  return languages;
}

std::string GameText(const std::string& code, const std::string& key) {
  const int column = Column(code);
  if (column < 0) return key;
  for (const Row& r : kRows) {
    if (key == r.key) {
      const char* text = Cell(r, column);
      return text && *text ? text : key;
    }
  }
  return key;
}

std::vector<std::string> TextsIn(const std::string& code) {
  std::vector<std::string> out;
  for (const Row& r : kRows) out.push_back(GameText(code, r.key));
  if (const TranslationBlock* block = Block(code))
    for (const auto& [key, text] : block->pairs) out.push_back(text);
  for (const OfferedLanguage& l : OfferedLanguages()) out.push_back(l.name);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::string Tr(const std::string& key) {
  const std::string code = Chosen();
  if (code.empty() || code == "en") {
    // English: the table tidies a few keys ("Level  " is "Level").
    const TranslationBlock* en = code.empty() ? nullptr : Block("en");
    if (en)
      for (const auto& [k, text] : en->pairs)
        if (k == key) return text;
    return key;
  }
  const std::string own = GameText(code, key);
  if (own != key) return own;
  if (const TranslationBlock* block = Block(code))
    for (const auto& [k, text] : block->pairs)
      if (k == key) return text;
  return key;
}

std::string LevelLabel(int level_number) {
  return Tr("Level") + " " + std::to_string(level_number);
}

bool InterfaceIsRightToLeft() {
  const std::string code = Chosen();
  for (const OfferedLanguage& l : OfferedLanguages())
    if (code == l.code) return l.right_to_left;
  return false;
}

void LanguageChoice::Awake() { _language_choice = this; }

LanguageChoice::~LanguageChoice() {
  if (_language_choice == this) _language_choice = nullptr;
}

void LanguageChoice::Start() {
  const engine::SettingsStore& store = engine::Engine::settings();
  if (!store.HasKey(kLanguageKey)) return;  // the scene's texts, as ever
  const std::string code = store.GetString(kLanguageKey, "");
  if (!Choose(code))
    engine::Log::Warning("Stored language \"" + code.substr(0, 16) +
                         "\" is not one the game offers; the scene's texts are kept");
}

bool LanguageChoice::Choose(const std::string& code) {
  const auto& offered = OfferedLanguages();
  if (std::none_of(offered.begin(), offered.end(),
                   [&](const OfferedLanguage& l) { return code == l.code; }))
    return false;
  chosen_ = code;
  if (engine::Engine::settings().GetString(kLanguageKey, "") != code)
    engine::Engine::settings().SetString(kLanguageKey, code);
  // The localisation component follows the choice, so whoever asks it hears the same.
  if (TranslateScript::_translate_script) TranslateScript::_translate_script->_language = code;
  TranslateInterface();
  if (engine::GameObject* label = game_object()->Find("UpperUI/Level/Text"))
    if (auto* text = label->GetComponent<engine::TextElement>())
      text->text = LevelLabel(Gameplay::_level_number);
  return true;
}

void LanguageChoice::TranslateInterface() {
  // The English text of every text element, as the pass first met it.
  std::vector<engine::TextElement*> texts;
  auto walk = [&](auto& self, engine::GameObject& o) -> void {
    if (auto* t = o.GetComponent<engine::TextElement>()) texts.push_back(t);
    for (const auto& child : o.children()) self(self, *child);
  };
  walk(walk, *game_object());
  for (engine::TextElement* t : texts) {
    auto it = std::find_if(keys_.begin(), keys_.end(), [t](const auto& p) { return p.first == t; });
    if (it == keys_.end()) keys_.emplace_back(t, t->text);
  }
  for (auto& [text, key] : keys_) {
    if (key.empty()) continue;
    if (key.rfind("Level ", 0) == 0) continue;  // the label: the board writes it (LevelLabel)
    text->text = Tr(key);
  }
}

}  // namespace aquaturn
