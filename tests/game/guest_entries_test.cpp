// The level map's daily puzzle and editor entries: there only where a front end takes them, and
// handed to it by name.
#include "game/guest_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace aquaturn {
namespace {

TEST(GuestEntriesTest, TheMapCarriesThemOnlyWithAHandlerWhichGetsKnownEntriesOnly) {
  SetGuestEntryHandler({});
  EXPECT_TRUE(GuestMapEntries().empty());
  EXPECT_TRUE(MapEntries().empty());
  EXPECT_FALSE(OpenGuestEntry(kDailyEntry));

  std::vector<std::string> asked;
  SetGuestEntryHandler([&asked](const std::string& entry) { asked.push_back(entry); });
  std::vector<MapEntry> entries = MapEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "Daily");
  EXPECT_EQ(entries[1].name, "Editor");
  struct Case {
    const char* entry;
    bool taken;
  };
  for (const Case& c : {Case{"Daily", true}, Case{"Editor", true}, Case{"Level", false},
                        Case{"", false}, Case{"daily", false}}) {
    EXPECT_EQ(OpenGuestEntry(c.entry), c.taken) << c.entry;
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"Daily", "Editor"}));

  // A game played apart also has the way home; the player's own game does not.
  EXPECT_FALSE(OpenGuestEntry(kHomeEntry));
  SetGuestEntryHandler([&asked](const std::string& entry) { asked.push_back(entry); }, true);
  entries = MapEntries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2].name, "Home");
  EXPECT_EQ(entries[2].label, "My levels");
  EXPECT_TRUE(OpenGuestEntry(kHomeEntry));
  EXPECT_EQ(asked.back(), "Home");
  SetGuestEntryHandler({});
}

}  // namespace
}  // namespace aquaturn
