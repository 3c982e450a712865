// The browser's stored texts read as UTF-8: every text a script can store either arrives as it
// was or is refused with what and where.
#include "platform/web/stored_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace aquaturn::web {
namespace {

struct Case {
  const char* name;
  std::u16string stored;
  const char* utf8;     // what the game reads, when it is read
  const char* problem;  // else what the refusal says
};

TEST(StoredTextTest, ReadsWhatUtf8CarriesAndRefusesTheRest) {
  const std::vector<Case> cases = {
      {"ascii", u"{\"Level\": 4}", "{\"Level\": 4}", nullptr},
      {"empty", u"", "", nullptr},
      {"two and three bytes", u"\u00e9\u4e2d", "\xc3\xa9\xe4\xb8\xad", nullptr},
      {"a surrogate pair is one character", u"a\U0001F600z", "a\xf0\x9f\x98\x80z", nullptr},
      {"the highest character", u"\U0010FFFF", "\xf4\x8f\xbf\xbf", nullptr},
      // A high surrogate before an ordinary character: converting it as a pair would swallow
      // the "x".
      {"a lone high surrogate before a character",
       std::u16string(u"\"") + char16_t(0xD800) + u"x\"", nullptr,
       "holds a lone high surrogate (U+D800) at UTF-16 offset 1"},
      {"a lone high surrogate at the end", std::u16string(u"ab") + char16_t(0xDBFF), nullptr,
       "holds a lone high surrogate (U+DBFF) at UTF-16 offset 2"},
      {"two high surrogates",
       std::u16string(u"") + char16_t(0xD800) + char16_t(0xD801) + char16_t(0xDC00), nullptr,
       "holds a lone high surrogate (U+D800) at UTF-16 offset 0"},
      {"a lone low surrogate", std::u16string(u"a") + char16_t(0xDC00) + u"b", nullptr,
       "holds a lone low surrogate (U+DC00) at UTF-16 offset 1"},
      {"a pair in the wrong order", std::u16string(u"") + char16_t(0xDC00) + char16_t(0xD800),
       nullptr, "holds a lone low surrogate (U+DC00) at UTF-16 offset 0"},
      // A NUL after a whole store: read as a C string, the tail would go unnoticed.
      {"a NUL after a whole store",
       std::u16string(u"{\"Level\": 4}") + char16_t(0) + u"{\"Level\": 9}", nullptr,
       "holds a NUL character (U+0000) at UTF-16 offset 12"},
  };
  for (const Case& c : cases) {
    std::string out = "left over", problem;
    const bool read = StoredTextToUtf8(c.stored, &out, &problem);
    if (c.utf8) {
      EXPECT_TRUE(read) << c.name << ": " << problem;
      EXPECT_EQ(out, c.utf8) << c.name;
    } else {
      EXPECT_FALSE(read) << c.name;
      EXPECT_EQ(problem, c.problem) << c.name;
      EXPECT_EQ(out, "") << c.name;
    }
  }
}

}  // namespace
}  // namespace aquaturn::web
