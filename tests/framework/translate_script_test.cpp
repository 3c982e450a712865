// Localisation: the start-up language choice, the device-code table, the table and its
// lookups, and the right-to-left reversal.
#include "framework/translate_script.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/render_components.h"

namespace aquaturn {
namespace {

// A scene holding only the localisation object, started with the device and bridge given.
class TranslateTest : public ::testing::Test {
 protected:
  void TearDown() override {
    TranslateScript::_platform_iso3_language = nullptr;
    engine::Device::SetInfo(saved_device_);
  }
  TranslateScript* Start(const std::string& system_language,
                         const std::string& test_language = "") {
    engine::DeviceInfo device = saved_device_;
    device.language = system_language;
    engine::Device::SetInfo(device);
    script_ =
        engine_.scene().root().CreateChild("TranslateScript")->AddComponent<TranslateScript>();
    script_->_test_language = test_language;
    EXPECT_EQ(script_->_language, "zz");
    engine_.Start();
    return script_;
  }

  engine::DeviceInfo saved_device_ = engine::Device::info();
  engine::Engine engine_;
  TranslateScript* script_ = nullptr;
};

TEST_F(TranslateTest, LanguageChosenAtStartUp) {
  struct Case {
    const char* system_language;
    std::optional<std::string> bridge;  // three-letter code from the platform bridge
    bool bridge_fails;
    const char* test_language;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"Spanish", std::nullopt, false, "", "es"},
      {"Portuguese", std::nullopt, false, "", "pt"},
      {"French", std::nullopt, false, "", "en"},  // the fr block only through the test language
      {"Chinese", std::nullopt, false, "", "en"},
      {"Unknown", std::nullopt, false, "", "en"},
      {"English", std::string("spa"), false, "", "es"},
      {"English", std::string("por"), false, "", "pt"},
      {"Spanish", std::string("fra"), false, "", "en"},
      {"Spanish", std::string("chv"), false, "", "en"},    // "ch": no such language
      {"Spanish", std::string("es"), false, "", "es"},     // too short: the system language decides
      {"Portuguese", std::string("spa"), true, "", "pt"},  // the query fails: the system language
      {"Spanish", std::nullopt, false, "he", "he"},
      {"Spanish", std::nullopt, false, "fr", "fr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.system_language) + " / " + c.bridge.value_or("no bridge") + " / " +
                 c.test_language);
    engine::Engine engine;
    TranslateScript::_platform_iso3_language = nullptr;
    if (c.bridge) {
      const std::string code = *c.bridge;
      const bool fails = c.bridge_fails;
      TranslateScript::_platform_iso3_language = [code, fails]() -> std::string {
        if (fails) throw std::runtime_error("no locale");
        return code;
      };
    }
    engine::DeviceInfo device = saved_device_;
    device.language = c.system_language;
    engine::Device::SetInfo(device);
    auto* script = engine.scene().root().CreateChild("T")->AddComponent<TranslateScript>();
    script->_test_language = c.test_language;
    engine.Start();
    EXPECT_EQ(script->_language, c.expected);
    EXPECT_EQ(TranslateScript::GetLanguage(), c.expected);
    EXPECT_EQ(TranslateScript::_translate_script, script);
  }
}

TEST(TranslateCodes, ThreeLetterCodesToTwo) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"spa", "es"}, {"por", "pt"}, {"jpn", "ja"}, {"kin", "rw"},  {"cor", "kw"}, {"ltz", "lb"},
      {"nob", "nb"}, {"ces", "cs"}, {"zha", "za"}, {"arg", "an"},  {"deu", "de"}, {"eng", "en"},
      {"fra", "fr"}, {"chv", "ch"}, {"div", "di"}, {"abcd", "ab"}, {"ab", ""},    {"", ""},
  };
  for (const auto& [iso3, iso2] : cases) EXPECT_EQ(Iso2FromIso3(iso3), iso2) << iso3;
}

TEST(TranslateCodes, SystemLanguagesAndLocales) {
  const std::vector<std::pair<std::string, std::string>> codes = {
      {"Afrikaans", "af"},      {"Chinese", "zh-cn"}, {"Faroese", "fo"},
      {"Serbo-Croatian", "sr"}, {"Norwegian", "no"},  {"Spanish", "es"},
      {"Portuguese", "pt"},     {"Vietnamese", "vi"}, {"ChineseSimplified", "en"},
      {"Unknown", "en"},        {"", "en"},           {"spanish", "en"},
  };
  for (const auto& [name, code] : codes) EXPECT_EQ(CodeOfSystemLanguage(name), code) << name;

  const std::vector<std::pair<std::string, std::string>> locales = {
      {"es_ES.UTF-8", "Spanish"},
      {"pt-BR", "Portuguese"},
      {"EN-us", "English"},
      {"de@euro", "German"},
      {"nb_NO", "Norwegian"},
      {"iw", "Hebrew"},
      {"zh-Hans-CN", "Chinese"},
      {"hr_HR", "Serbo-Croatian"},
      {"C", "Unknown"},
      {"POSIX", "Unknown"},
      {"", "Unknown"},
      {"xx_YY", "Unknown"},
  };
  for (const auto& [locale, name] : locales)
    EXPECT_EQ(SystemLanguageOfLocale(locale), name) << locale;
}

// The fixed keys in their order, as the English, Spanish and Portuguese blocks spell them.
const std::vector<std::string> kKeys = {"Level",
                                        "COMPLETED!",
                                        "Claim Reward",
                                        "DOUBLE COINS",
                                        "PAUSE",
                                        "Skip",
                                        "Continue",
                                        "ReStart",
                                        "Give Up",
                                        "Skip",
                                        "Home",
                                        "GET LUCKY",
                                        "TOURNAMENT",
                                        "RACE",
                                        "SKINS",
                                        "SHOP",
                                        "COME BACK",
                                        "SOON",
                                        "SPECIAL OFFER",
                                        "NO ADS!",
                                        "COME BACK IN:",
                                        "NO ADS",
                                        "GET MORE!",
                                        "PLAY",
                                        "FREE",
                                        "UNLOCK",
                                        "COMPLETE  LEVEL",
                                        "GET",
                                        "YOU NEED MORE COINS!",
                                        "Characters",
                                        "Dances",
                                        "Ropes",
                                        " COINS",
                                        "REWARDS",
                                        "LOADING . . .",
                                        "SETTINGS",
                                        "SOUND :",
                                        "VIBRATIONS :",
                                        "Privacy Policy",
                                        "Terms of Service",
                                        "Enjoying ",
                                        "Tap a star to rate us",
                                        "Maybe Later",
                                        "Submit",
                                        "ninja",
                                        "unicorn",
                                        "zombie",
                                        "cop",
                                        "thief",
                                        "kid",
                                        "teacher",
                                        "chef",
                                        "ploopy",
                                        "alien",
                                        "skeleton",
                                        "bird",
                                        "fish",
                                        "disco",
                                        "robot",
                                        "Buisnessman",
                                        "miner",
                                        "boomer",
                                        "Gipsy",
                                        "jelly",
                                        "nightmare",
                                        "default",
                                        "samba",
                                        "chicken",
                                        "twist",
                                        "belly",
                                        "jazz",
                                        "salsa",
                                        "disco",
                                        "gangam",
                                        "hiphop",
                                        "havanagila",
                                        "breakdance",
                                        "leaves",
                                        "chain",
                                        "red flowers",
                                        "rainbow",
                                        "spikes",
                                        "diamond",
                                        "flowers rainbow",
                                        "gold chain",
                                        "CHARACTER",
                                        "DANCE",
                                        "ROPE",
                                        "CLAIM",
                                        "EQUIP",
                                        "EPIC REWARD!",
                                        "Level  ",
                                        "REWARD!",
                                        "HARD",
                                        "ON",
                                        "OFF"};

TEST(TranslateTable, BlocksCodesAndKeysInOrder) {
  const std::vector<std::string> codes = {
      "zh-cn", "zh", "ar", "eu", "be", "bg", "ca", "cs", "da", "nl", "en", "et", "fi", "fr",
      "de",    "el", "he", "hu", "is", "id", "it", "ja", "ko", "lv", "lt", "no", "pl", "pt",
      "ro",    "ru", "sr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi", "hi"};
  std::vector<std::string> listed;
  const auto& table = TranslationTable();
  ASSERT_EQ(table.size(), 39u);
  EXPECT_EQ(table[0].codes, (std::vector<std::string>{"zh-cn", "zh"}));
  for (const TranslationBlock& block : table) {
    listed.insert(listed.end(), block.codes.begin(), block.codes.end());
    const std::string& code = block.codes[0];
    SCOPED_TRACE(code);
    ASSERT_EQ(block.pairs.size(), kKeys.size());
    const bool upper_hard = code == "en" || code == "es" || code == "pt";
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
      const std::string key = kKeys[i] == "HARD" && !upper_hard ? "Hard" : kKeys[i];
      EXPECT_EQ(block.pairs[i].first, key) << "key " << i;
      EXPECT_FALSE(block.pairs[i].second.empty()) << "key " << i;
    }
  }
  EXPECT_EQ(listed, codes);
}

TEST_F(TranslateTest, LookupsPerLanguage) {
  struct Case {
    const char* language;
    const char* text;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"es", "Level", "Nivel"},
      {"es", "COMPLETED!", "¡TERMINADO!"},
      {"es", "SOUND :", "SONIDO :"},
      {"es", "OFF", "APAGADO"},
      {"es", "Skip", "Saltar"},
      {"pt", "Level", "Nível"},
      {"pt", "COMPLETED!", "CONCLUÍDO!"},
      {"pt", "SOUND :", "SOM :"},
      {"pt", "OFF", "DESLIGADO"},
      {"pt", "HARD", "DIFÍCIL"},
      // The English block tidies five keys and returns the others as they are.
      {"en", " COINS", "COINS"},
      {"en", "Enjoying ", "Enjoying"},
      {"en", "Buisnessman", "Businessman"},
      {"en", "havanagila", "hava nagila"},
      {"en", "Level  ", "Level"},
      {"en", "COMPLETE  LEVEL", "COMPLETE  LEVEL"},
      {"en", "HARD", "HARD"},
      // Keys match exactly: case and blanks count.
      {"en", "level  ", "level  "},
      {"es", "level", "level"},
      {"es", "Level ", "Level "},
      {"es", "Level 7", "Level 7"},
      // "Hard" replaces "HARD" outside en, es and pt.
      {"fr", "Hard", "Hard"},
      {"fr", "HARD", "HARD"},
      {"fr", "Level", "Niveau"},
      {"de", "SETTINGS", "EINSTELLUNGEN"},
      {"zh", "Level", "Level"},
      {"zh-cn", "Level", "Level"},
      // No block: the text stays.
      {"zz", "Level", "Level"},
      {"af", "Level", "Level"},
      {"fo", "OFF", "OFF"},
      {"ch", "OFF", "OFF"},
  };
  Start("English");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + ": \"" + c.text + "\"");
    script_->_language = c.language;
    EXPECT_EQ(TranslateScript::TranslateNonRTL(c.text), c.expected);
    EXPECT_EQ(TranslateScript::Translate(c.text), c.expected);
    EXPECT_FALSE(TranslateScript::IsLanguageRTL());
  }
}

TEST(TranslateReverse, SixteenBitCharactersInReverseOrder) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"abc", "cba"},
      {"SOUND :", ": DNUOS"},
      {"שלב 3", "3 בלש"},
      {"Nível", "levíN"},
      {"a\U0001F600b", "b\U0001F600a"},  // a character outside 16 bits stays whole
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(TranslateScript::Reverse(in), out) << in;
}

TEST_F(TranslateTest, RightToLeftLanguagesTranslateThenReverse) {
  Start("Spanish", "he");
  EXPECT_TRUE(TranslateScript::IsLanguageRTL());
  EXPECT_EQ(TranslateScript::TranslateNonRTL("Level"), "שלב");
  EXPECT_EQ(TranslateScript::Translate("Level"), "בלש");
  EXPECT_EQ(TranslateScript::Translate("no key"), "yek on");  // reversed even untranslated
  script_->_language = "ar";
  EXPECT_TRUE(TranslateScript::IsLanguageRTL());
  EXPECT_EQ(TranslateScript::Translate("OFF"), TranslateScript::Reverse("إيقاف"));
}

TEST_F(TranslateTest, InitRewritesTheTextObjects) {
  engine::GameObject* panel = engine_.scene().root().CreateChild("Panel");
  auto text_object = [panel](const char* name, const char* text) {
    engine::GameObject* o = panel->CreateChild(name);
    o->AddComponent<engine::TextElement>()->text = text;
    return o;
  };
  engine::GameObject* sound = text_object("Sound", "SOUND :");
  engine::GameObject* off = text_object("Off", "OFF");
  engine::GameObject* other = text_object("Other", "Level  ");  // not in the list
  engine::GameObject* plain = panel->CreateChild("NoText");
  Start("Spanish");
  script_->_text_objects = {sound, plain, nullptr, off};
  script_->Init();
  EXPECT_EQ(sound->GetComponent<engine::TextElement>()->text, "SONIDO :");
  EXPECT_EQ(off->GetComponent<engine::TextElement>()->text, "APAGADO");
  EXPECT_EQ(other->GetComponent<engine::TextElement>()->text, "Level  ");
}

}  // namespace
}  // namespace aquaturn
