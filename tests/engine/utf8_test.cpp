// The one UTF-8 decoder, the repair of broken text, JSON written from any text, and UTF-16.
#include "engine/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/json_text.h"

namespace engine {
namespace {

// Every codepoint of `text` as `next` reads them one after another.
template <class Text>
std::vector<char32_t> DecodeWith(Text text, char32_t (*next)(Text, std::size_t*)) {
  std::vector<char32_t> out;
  for (std::size_t at = 0; at < text.size();) out.push_back(next(text, &at));
  return out;
}
std::vector<char32_t> Decode(std::string_view text) { return DecodeWith(text, NextCodepoint); }
std::vector<char32_t> DecodeUtf16(std::u16string_view units) {
  return DecodeWith(units, NextUtf16Codepoint);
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

// A pair is one codepoint; a surrogate without its partner comes back alone and never takes the
// unit after it (which a decoder that pairs blindly turns into another character). Whole
// codepoints go back to the same units; a surrogate or a value beyond U+10FFFF is written as
// U+FFFD in both encodings.
TEST(Utf16Test, PairsAreOneCodepointAndLoneSurrogatesStandAlone) {
  struct Case {
    const char* what;
    std::u16string units;
    std::vector<char32_t> codepoints;
  };
  const Case cases[] = {
      {"one unit each", u"a\u00f1\uffff", {'a', 0xF1, 0xFFFF}},
      {"a pair", u"\U0001F600z", {0x1F600, 'z'}},
      {"the first and last pairs", u"\U00010000\U0010FFFF", {0x10000, 0x10FFFF}},
      {"a high surrogate at the end", std::u16string(u"a") + char16_t(0xD800), {'a', 0xD800}},
      {"a high surrogate before a letter",
       std::u16string(1, char16_t(0xDBFF)) + u"x",
       {0xDBFF, 'x'}},
      {"two high surrogates, then a low one",
       {char16_t(0xD800), char16_t(0xD801), char16_t(0xDC00)},
       {0xD800, 0x10400}},
      {"a low surrogate alone", std::u16string(1, char16_t(0xDC00)) + u"b", {0xDC00, 'b'}},
      {"a pair in the wrong order", {char16_t(0xDFFF), char16_t(0xD800)}, {0xDFFF, 0xD800}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecodeUtf16(c.units), c.codepoints);
    std::u16string units;
    std::string utf8;
    for (char32_t cp : c.codepoints) {
      AppendUtf16(cp, &units);
      AppendUtf8(cp, &utf8);
    }
    const bool lone = std::any_of(c.codepoints.begin(), c.codepoints.end(),
                                  [](char32_t cp) { return cp >= 0xD800 && cp < 0xE000; });
    if (!lone) {
      EXPECT_EQ(units, c.units) << "whole codepoints go back to the same units";
    }
    EXPECT_TRUE(IsValidUtf8(utf8));
    for (std::size_t i = 0; i < c.codepoints.size(); ++i) {
      const char32_t cp = c.codepoints[i];
      const bool surrogate = cp >= 0xD800 && cp < 0xE000;
      EXPECT_EQ(Decode(utf8)[i], surrogate ? 0xFFFD : cp);
      EXPECT_EQ(DecodeUtf16(units)[i], surrogate ? 0xFFFD : cp);
    }
  }
  std::u16string beyond;
  AppendUtf16(0x110000, &beyond);
  EXPECT_EQ(beyond, u"\ufffd");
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
