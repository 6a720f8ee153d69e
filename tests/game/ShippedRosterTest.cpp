// The roster that ships in the asset tree: it loads through the roster reader, holds the 32 glurbs
// in their order with the family subsets the set-up screens offer, and gives every glurb the
// thirteen animations (Punch's exactly as the match expects them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/CharacterDataMap.h"
#include "platform/assets/Assets.h"

namespace {

// The missing file is reported with EXPECT, as ASSERT cannot be used in a function that returns a
// value. An empty root element stands in for the text, so the reader still has something to parse.
pm::Ref<CharacterDataMap> shippedRoster() {
  auto text = platform::Assets::getText(CharacterDataMap::FILE);
  EXPECT_TRUE(text.has_value()) << "the tree lacks " << CharacterDataMap::FILE;
  return CharacterDataMap::fromXml(text.value_or("<characters/>"));
}

}  // namespace

TEST(ShippedRoster, HoldsTheGlurbsInOrderWithTheirSubsets) {
  auto r = shippedRoster();
  // Ends the test on a wrong count before the loop indexes the array up to 31.
  ASSERT_EQ(r->array.size(), 32u);
  const char* names[] = {"Punch",      "Wave",         "Dash",      "Flame",     "Stone",       "King",
                         "Beam",       "Bomb",         "Rainbow",   "Teleport",  "Lightning",   "Spike",
                         "Kick",       "Tornado",      "Jar Wizard", "Uppercut", "Beetle",      "Bunny",
                         "Trap",       "Puddle",       "Snow",      "Wing",      "Whip",        "Poison",
                         "Sand Wizard", "Block Wizard", "Superhero", "Imp",      "Angel",       "Thief",
                         "Mushroom",   "Knight"};
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(r->array[i]->name, names[i]);
    // The position in the file serves as both icon and index, so moving one entry breaks these
    // checks for every glurb it displaces.
    EXPECT_EQ(r->array[i]->icon, i) << names[i];
    EXPECT_EQ(r->array[i]->index, i) << names[i];
  }
  // Returns a copy of the list, so the comparison does not rely on the lifetime of what subset()
  // gives back.
  auto of = [&](GlurbSubsetKind k) { return *r->subset(GlurbSubset(k)); };
  EXPECT_EQ(of(GlurbSubsetKind::Small),
            (std::vector<int32_t>{0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 15, 17, 18, 19, 23, 26, 29}));
  EXPECT_EQ(of(GlurbSubsetKind::Big), (std::vector<int32_t>{5, 30, 31}));
  EXPECT_EQ(of(GlurbSubsetKind::Hat), (std::vector<int32_t>{14, 20, 22, 24, 25}));
  EXPECT_EQ(of(GlurbSubsetKind::Wing), (std::vector<int32_t>{16, 21, 27, 28}));
  EXPECT_EQ(r->map.at("Rainbow")->particleColor, -1);
  EXPECT_EQ(r->map.at("Punch")->particleColor, 0xefefef);
}

TEST(ShippedRoster, EveryGlurbHasItsAnimations) {
  auto r = shippedRoster();
  using F = std::vector<int32_t>;
  // The reference points into the roster held by r, so r has to stay alive for as long as punch is
  // used.
  const CharacterData& punch = *r->map.at("Punch");
  EXPECT_EQ(*punch.danceAnim, (F{0, 1, 2, 3}));
  EXPECT_EQ(punch.danceAnimSpeed, 10);
  EXPECT_EQ(*punch.walkAnim, (F{4, 5, 6, 7}));
  EXPECT_EQ(*punch.attackAnim, (F{20, 21, 22, 23}));
  EXPECT_EQ(punch.attackAnimSpeed, 15);
  EXPECT_EQ(*punch.ledgeAnim, (F{27, 28}));
  // Puddle has three attack frames where Punch has four; frame 23 belongs to its utility animation
  // instead.
  EXPECT_EQ(*r->map.at("Puddle")->attackAnim, (F{20, 21, 22}));
  EXPECT_EQ(*r->map.at("Puddle")->utilityAnim, (F{23}));
  for (const auto& c : r->array) {
    // The lists are taken by pointer to avoid copying. utilityAnim is not among the thirteen, so
    // this loop asks nothing of it. Presence is tested before emptiness, because an absent list
    // must not be dereferenced.
    for (const auto* a : {&c->standAnim, &c->danceAnim, &c->walkAnim, &c->skidAnim, &c->leapAnim, &c->freefallAnim,
                          &c->riseAnim, &c->fallAnim, &c->landAnim, &c->attackAnim, &c->hurtAnim, &c->squishAnim,
                          &c->ledgeAnim})
      EXPECT_TRUE(a->has_value() && !(*a)->empty()) << c->name;
    EXPECT_GT(c->danceAnimSpeed, 0) << c->name;
  }
}
