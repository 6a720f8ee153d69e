// The game's enums: names, order and making values by constructor name.
#include <gtest/gtest.h>

#include "core/Error.h"
#include "game/enums/GameMode.h"
#include "game/enums/GlurbInputButton.h"
#include "game/enums/GlurbSubset.h"
#include "game/enums/MatchType.h"

// Checks the lookups between enum values and their names: a plain enum is matched with exact case
// and gives an empty result for an unknown name, while GlurbSubset, whose values can carry
// arguments, throws.
TEST(GameEnums, NamesAndOrder) {
  EXPECT_EQ(pm::enumName(GameMode::MonoBattle), "MonoBattle");
  EXPECT_EQ(pm::enumIndex(GameMode::GlurbRush), 4);
  EXPECT_EQ(pm::enumFromName<GameMode>("Swap"), GameMode::Swap);
  EXPECT_FALSE(pm::enumFromName<GameMode>("swap"));
  EXPECT_EQ(std::string(pm::EnumTraits<GameMode>::fullName), "enums.GameMode");
  EXPECT_EQ(std::string(pm::EnumTraits<MatchType>::fullName), "MatchType");
  EXPECT_EQ(pm::enumName(GlurbInputButton::Start), "Start");
}

TEST(GameEnums, SubsetsByName) {
  EXPECT_EQ(GlurbSubset::fromName("Hat", 0), GlurbSubset(GlurbSubsetKind::Hat));
  // The number is the count of arguments given: none for Hat, two for Custom (a name and a list).
  // A count that does not fit the constructor throws, as the two cases below show.
  auto c = GlurbSubset::fromName("Custom", 2, "Mine", {1, 2});
  EXPECT_EQ(c.toString(), "Custom(Mine,[1,2])");
  EXPECT_EQ(c.index(), 5);
  EXPECT_THROW(GlurbSubset::fromName("Custom", 0), pm::Error);
  EXPECT_THROW(GlurbSubset::fromName("All", 1), pm::Error);
  try {
    GlurbSubset::fromName("Tiny", 0);
    FAIL();
  } catch (const pm::Error& e) {
    EXPECT_NE(std::string(e.what()).find("enums.GlurbSubset.Tiny"), std::string::npos);
  }
}
