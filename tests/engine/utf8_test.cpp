// The one UTF-8 decoder, the repair of broken text, and JSON written from any text.
#include "engine/utf8.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/json_text.h"

namespace engine {
namespace {

std::vector<char32_t> Decode(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t at = 0; at < text.size();) out.push_back(NextCodepoint(text, &at));
  return out;
}

// Each byte that is not part of a well-formed sequence is one U+FFFD; the bytes after it are
// read again on their own. A lenient decoder lets the overlong, surrogate and beyond-U+10FFFF
// forms through, and a JSON writer then throws on them.
TEST(Utf8Test, EveryBadByteIsOneReplacementAndGoodTextIsKept) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<char32_t> codepoints;
    bool valid;
  };
  const Case cases[] = {
      {"letters of every length",
       "a\xC3\xB1\xE2\x80\xA6\xF0\x9F\x98\x80",
       {'a', 0xF1, 0x2026, 0x1F600},
       true},
      {"a well-formed replacement character", "\xEF\xBF\xBD", {0xFFFD}, true},
      {"a byte never used", "\xFFz", {0xFFFD, 'z'}, false},
      {"a follower alone",
       "\x80"
       "a",
       {0xFFFD, 'a'},
       false},
      {"cut at the end", "a\xC3", {'a', 0xFFFD}, false},
      {"cut three-byte sequence", "\xE2\x80", {0xFFFD, 0xFFFD}, false},
      {"overlong slash", "\xC0\xAF", {0xFFFD, 0xFFFD}, false},
      {"overlong three bytes", "\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD}, false},
      {"a surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}, false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}, false},
      {"the last codepoint", "\xF4\x8F\xBF\xBF", {0x10FFFF}, true},
      {"a NUL is text", std::string("\0b", 2), {0, 'b'}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Decode(c.text), c.codepoints);
    EXPECT_EQ(IsValidUtf8(c.text), c.valid);
    const std::string repaired = ValidUtf8(c.text);
    EXPECT_TRUE(IsValidUtf8(repaired));
    if (c.valid) {
      EXPECT_EQ(repaired, c.text);
    }
    EXPECT_EQ(Decode(repaired), c.codepoints) << "the repair keeps what the decoder reads";
    // The repaired text is what the JSON library itself accepts.
    EXPECT_NO_THROW((void)nlohmann::json(repaired).dump());
  }
}

// Texts from outside (a file name with the byte 0xFF, a service's parameter, a log line) in
// keys and values, at any depth: the JSON is written with replacements, and valid JSON is
// written as the library writes it.
TEST(Utf8Test, JsonIsWrittenFromAnyText) {
  nlohmann::ordered_json j;
  j["log"] = nlohmann::ordered_json::array({{{"text", "moved aside to /tmp/\xFF.json.corrupt"}}});
  j["ke\xC0y"] = 1.5;
  j["fine"] = "ñ";
  const std::string text = JsonDump(j);
  const nlohmann::json back = nlohmann::json::parse(text);
  EXPECT_EQ(back["log"][0]["text"], "moved aside to /tmp/\xEF\xBF\xBD.json.corrupt");
  EXPECT_EQ(back["ke\xEF\xBF\xBDy"], 1.5);
  EXPECT_EQ(back["fine"], "ñ");

  const nlohmann::json valid = {{"a", {1, 2.5, "x"}}, {"b", nullptr}};
  EXPECT_EQ(JsonDump(valid), valid.dump());
  EXPECT_EQ(JsonDump(valid, 1), valid.dump(1));
}

}  // namespace
}  // namespace engine
