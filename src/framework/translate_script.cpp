// The language decision, the table lookups and the right-to-left reversal.
#include "framework/translate_script.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <map>

#include "engine/device.h"
#include "engine/render_components.h"
#include "engine/utf8.h"

namespace aquaturn {
namespace {

// ISO 639-2/T codes whose ISO 639-1 code is not their first two letters (all of the standard's
// but chv and div, which fall back to their first two letters).
const std::map<std::string, std::string>& Iso3Exceptions() {
  static const std::map<std::string, std::string> table = {
      {"arg", "an"}, {"ave", "ae"}, {"bam", "bm"}, {"ben", "bn"}, {"bih", "bh"}, {"bos", "bs"},
      {"bul", "bg"}, {"ces", "cs"}, {"che", "ce"}, {"chu", "cu"}, {"cor", "kw"}, {"epo", "eo"},
      {"est", "et"}, {"ewe", "ee"}, {"fao", "fo"}, {"fij", "fj"}, {"fry", "fy"}, {"ful", "ff"},
      {"gla", "gd"}, {"gle", "ga"}, {"glv", "gv"}, {"grn", "gn"}, {"hat", "ht"}, {"her", "hz"},
      {"hmo", "ho"}, {"ibo", "ig"}, {"ido", "io"}, {"iku", "iu"}, {"ile", "ie"}, {"ina", "ia"},
      {"ind", "id"}, {"ipk", "ik"}, {"jav", "jv"}, {"jpn", "ja"}, {"kal", "kl"}, {"kan", "kn"},
      {"kas", "ks"}, {"kau", "kr"}, {"kaz", "kk"}, {"khm", "km"}, {"kin", "rw"}, {"kir", "ky"},
      {"kom", "kv"}, {"kon", "kg"}, {"kua", "kj"}, {"lao", "lo"}, {"lav", "lv"}, {"lin", "ln"},
      {"lit", "lt"}, {"ltz", "lb"}, {"lug", "lg"}, {"mah", "mh"}, {"mal", "ml"}, {"mar", "mr"},
      {"mlg", "mg"}, {"mlt", "mt"}, {"mon", "mn"}, {"mri", "mi"}, {"nav", "nv"}, {"nbl", "nr"},
      {"ndo", "ng"}, {"nob", "nb"}, {"orm", "om"}, {"pli", "pi"}, {"pol", "pl"}, {"por", "pt"},
      {"pus", "ps"}, {"roh", "rm"}, {"run", "rn"}, {"sag", "sg"}, {"slk", "sk"}, {"sme", "se"},
      {"snd", "sd"}, {"sot", "st"}, {"spa", "es"}, {"srd", "sc"}, {"swe", "sv"}, {"tah", "ty"},
      {"tat", "tt"}, {"tgl", "tl"}, {"tsn", "tn"}, {"tuk", "tk"}, {"tur", "tr"}, {"uig", "ug"},
      {"wln", "wa"}, {"zha", "za"},
  };
  return table;
}

struct SystemLanguage {
  const char* name;
  const char* code;
  const char* locales;  // two-letter (and three-letter) locale prefixes naming it, space-separated
};

// The system-language setting and its codes; any other value gives "en".
constexpr SystemLanguage kSystemLanguages[] = {
    {"Afrikaans", "af", "af afr"},
    {"Arabic", "ar", "ar ara"},
    {"Basque", "eu", "eu eus"},
    {"Belarusian", "be", "be bel"},
    {"Bulgarian", "bg", "bg bul"},
    {"Catalan", "ca", "ca cat"},
    {"Chinese", "zh-cn", "zh zho"},
    {"Czech", "cs", "cs ces"},
    {"Danish", "da", "da dan"},
    {"Dutch", "nl", "nl nld"},
    {"English", "en", "en eng"},
    {"Estonian", "et", "et est"},
    {"Faroese", "fo", "fo fao"},
    {"Finnish", "fi", "fi fin"},
    {"French", "fr", "fr fra"},
    {"German", "de", "de deu"},
    {"Greek", "el", "el ell"},
    {"Hebrew", "he", "he iw heb"},
    {"Hungarian", "hu", "hu hun"},
    {"Icelandic", "is", "is isl"},
    {"Indonesian", "id", "id in ind"},
    {"Italian", "it", "it ita"},
    {"Japanese", "ja", "ja jpn"},
    {"Korean", "ko", "ko kor"},
    {"Latvian", "lv", "lv lav"},
    {"Lithuanian", "lt", "lt lit"},
    {"Norwegian", "no", "no nb nn nor nob nno"},
    {"Polish", "pl", "pl pol"},
    {"Portuguese", "pt", "pt por"},
    {"Romanian", "ro", "ro ron"},
    {"Russian", "ru", "ru rus"},
    {"Serbo-Croatian", "sr", "sr hr bs sh srp hrv bos"},
    {"Slovak", "sk", "sk slk"},
    {"Slovenian", "sl", "sl slv"},
    {"Spanish", "es", "es spa"},
    {"Swedish", "sv", "sv swe"},
    {"Thai", "th", "th tha"},
    {"Turkish", "tr", "tr tur"},
    {"Ukrainian", "uk", "uk ukr"},
    {"Vietnamese", "vi", "vi vie"},
};

const TranslationBlock* BlockFor(const std::string& code) {
  for (const TranslationBlock& block : TranslationTable()) {
    if (std::find(block.codes.begin(), block.codes.end(), code) != block.codes.end()) return &block;
  }
  return nullptr;
}

std::u16string Utf16(const std::string& s) {
  std::u16string out;
  // A broken byte: one replacement character.
  for (std::size_t i = 0; i < s.size();) engine::AppendUtf16(engine::NextCodepoint(s, &i), &out);
  return out;
}

std::string Utf8(const std::u16string& s) {
  std::string out;
  // A lone surrogate becomes U+FFFD.
  for (std::size_t i = 0; i < s.size();)
    engine::AppendUtf8(engine::NextUtf16Codepoint(s, &i), &out);
  return out;
}

}  // namespace

std::string Iso2FromIso3(const std::string& iso3) {
  auto it = Iso3Exceptions().find(iso3);
  if (it != Iso3Exceptions().end()) return it->second;
  if (iso3.size() >= 3) return iso3.substr(0, 2);
  return "";
}

std::string CodeOfSystemLanguage(const std::string& system_language) {
  for (const SystemLanguage& l : kSystemLanguages) {
    if (system_language == l.name) return l.code;
  }
  return "en";
}

std::string SystemLanguageOfLocale(const std::string& locale) {
  // "es_ES.UTF-8", "pt-BR", "zh-Hans-CN", "de@euro": the language is the part before the first
  // separator, in any case.
  std::string language;
  for (char c : locale) {
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    language.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  if (language.empty()) return "Unknown";
  for (const SystemLanguage& l : kSystemLanguages) {
    std::string prefixes = std::string(" ") + l.locales + " ";
    if (prefixes.find(" " + language + " ") != std::string::npos) return l.name;
  }
  return "Unknown";
}

TranslateScript::~TranslateScript() {
  if (_translate_script == this) _translate_script = nullptr;
}

void TranslateScript::Awake() {
  _translate_script = this;
  _language =
      _test_language.empty() ? GetOnlyEnglishSpanishPortugese(GetLanguage2()) : _test_language;
}

std::string TranslateScript::GetLanguage2() {
  if (_platform_iso3_language) {
    try {
      std::string iso2 = Iso2FromIso3(_platform_iso3_language());
      if (!iso2.empty()) return iso2;
    } catch (const std::exception&) {
      // The locale query failed: the system language below decides.
    }
  }
  return CodeOfSystemLanguage(engine::Device::info().language);
}

std::string TranslateScript::GetOnlyEnglishSpanishPortugese(const std::string& iso2) {
  return iso2 == "es" || iso2 == "pt" ? iso2 : "en";
}

std::string TranslateScript::GetLanguage() {
  return _translate_script ? _translate_script->_language : "zz";
}

bool TranslateScript::IsLanguageRTL() {
  const std::string language = GetLanguage();
  return language == "ar" || language == "he";
}

std::string TranslateScript::Translate(const std::string& text) {
  std::string translated = TranslateNonRTL(text);
  return IsLanguageRTL() ? Reverse(translated) : translated;
}

std::string TranslateScript::TranslateNonRTL(const std::string& text) {
  const TranslationBlock* block = BlockFor(GetLanguage());
  if (!block) return text;
  for (const auto& [key, translation] : block->pairs) {
    if (key == text) return translation;
  }
  return text;
}

std::string TranslateScript::Reverse(const std::string& s) {
  std::u16string units = Utf16(s);
  std::reverse(units.begin(), units.end());
  // Reversed, a surrogate pair would stand low before high and no longer name its character.
  for (std::size_t i = 0; i + 1 < units.size(); ++i) {
    if (units[i] >= 0xDC00 && units[i] < 0xE000 && units[i + 1] >= 0xD800 &&
        units[i + 1] < 0xDC00) {
      std::swap(units[i], units[i + 1]);
      ++i;
    }
  }
  return Utf8(units);
}

void TranslateScript::Init() {
  for (engine::GameObject* object : _text_objects) {
    if (!object) continue;
    if (auto* text = object->GetComponent<engine::TextElement>())
      text->text = Translate(text->text);
  }
}

}  // namespace aquaturn
