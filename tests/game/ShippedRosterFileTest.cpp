// The roster file that travels with the program: it loads (every check at load passes), holds the
// 32 glurbs in their order with their families, scripts and arguments, and its subsets give the
// shipped families.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestDirs.h"
#include "game/CharacterDataMap.h"
#include "game/JumpFunctions.h"
#include "platform/assets/Assets.h"

namespace {

// Loads the roster anew before each test, so no test sees changes made by another. The member
// stays null when the file is absent, and the skip in SetUp then keeps the test body from running.
class ShippedRosterFile : public ::testing::Test {
 protected:
  pm::Ref<CharacterDataMap> roster;
  void SetUp() override {
    // The root is pointed at the source directory only for this one read. It is set again before
    // the missing-file check, so the skip and the normal path leave the same root behind for later
    // tests.
    platform::Assets::setRoot(GLURB_SOURCE_DIR);
    auto text = platform::Assets::getText(CharacterDataMap::FILE);
    platform::Assets::setRoot("");
    // GTEST_SKIP returns from SetUp at once, so the empty optional is never dereferenced below.
    if (!text) GTEST_SKIP() << "the roster file is not in the asset tree yet";
    roster = CharacterDataMap::fromXml(*text);
  }
  // Uses the checked at(), so a wrong index throws instead of reading outside the array. A
  // negative index becomes a huge size_t and is caught as well.
  const CharacterData& at(int i) { return *roster->array.at(size_t(i)); }
};

}  // namespace

TEST_F(ShippedRosterFile, ThirtyTwoGlurbsInOrder) {
  const char* names[] = {"Punch",     "Wave",     "Dash",        "Flame",        "Stone",  "King",      "Beam",
                         "Bomb",      "Rainbow",  "Teleport",    "Lightning",    "Spike",  "Kick",      "Tornado",
                         "Jar Wizard", "Uppercut", "Beetle",     "Bunny",        "Trap",   "Puddle",    "Snow",
                         "Wing",      "Whip",     "Poison",      "Sand Wizard",  "Block Wizard", "Superhero", "Imp",
                         "Angel",     "Thief",    "Mushroom",    "Knight"};
  // Must stop the test on a wrong count, because the loop below indexes both the names and the
  // roster up to 31.
  ASSERT_EQ(roster->array.size(), 32u);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(at(i).name, names[i]);
    EXPECT_EQ(at(i).icon, i);
    EXPECT_EQ(at(i).index, i);
    // The map and the array must share one object for each glurb. Equal copies would fail this
    // comparison of addresses.
    EXPECT_EQ(roster->map.at(names[i]).get(), roster->array[size_t(i)].get());
  }
  // Rainbow, at index 8, holds -1, which is no RGB value, while Punch holds an ordinary one.
  EXPECT_EQ(at(8).particleColor, -1);
  EXPECT_EQ(at(0).particleColor, 0xefefef);
  EXPECT_EQ(at(0).spriteSheetName, "assets/characters/GlurbNeutralSheet.png");
}

TEST_F(ShippedRosterFile, Subsets) {
  // The lambda returns the list by value, so what is compared does not depend on how long the
  // result of subset() lives.
  auto of = [&](GlurbSubsetKind k) { return *roster->subset(GlurbSubset(k)); };
  // The four families split the roster without overlap: 20 small, 3 big, 5 hat and 4 wing give the
  // 32 that All must hold.
  EXPECT_EQ(of(GlurbSubsetKind::Small),
            (std::vector<int32_t>{0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 15, 17, 18, 19, 23, 26, 29}));
  EXPECT_EQ(of(GlurbSubsetKind::Big), (std::vector<int32_t>{5, 30, 31}));
  EXPECT_EQ(of(GlurbSubsetKind::Hat), (std::vector<int32_t>{14, 20, 22, 24, 25}));
  EXPECT_EQ(of(GlurbSubsetKind::Wing), (std::vector<int32_t>{16, 21, 27, 28}));
  EXPECT_EQ(of(GlurbSubsetKind::All).size(), 32u);
}

TEST_F(ShippedRosterFile, FamiliesMovementAndJumps) {
  for (int i = 0; i < 32; ++i) {
    const CharacterData& d = at(i);
    EXPECT_EQ(d.maxSpeed, 700) << d.name;
    EXPECT_EQ(d.freefallVelocity, 30) << d.name;
    EXPECT_EQ(d.jumpPower, 100) << d.name;  // never written: defaults
    EXPECT_EQ(d.bounceVelocity, 200) << d.name;
    EXPECT_GT(d.danceAnimSpeed, 0) << d.name;
    // animationPair is not a const method, hence the const_cast; the frames are only read here.
    // Each list must be present and also hold at least one frame.
    for (const auto& anim : CharacterData::animationNames()) {
      auto [frames, speed] = const_cast<CharacterData&>(d).animationPair(anim);
      EXPECT_TRUE(frames->has_value() && !(*frames)->empty()) << d.name << " " << anim;
    }
    // The values that differ by family are checked by the family's name. The last branch asserts
    // "winged", so an unknown or misspelt family fails there instead of passing unchecked.
    if (d.family == "basic") {
      EXPECT_EQ(d.jumpFunction, "jump") << d.name;
      EXPECT_EQ(d.jumpArgs->at("jumpPower")->float_, -100) << d.name;
      EXPECT_EQ(d.jumpArgs->at("boostTime")->float_, 0.3) << d.name;
    } else if (d.family == "king size") {
      EXPECT_EQ(d.jumpArgs->at("jumpPower")->float_, -80) << d.name;
      EXPECT_EQ(d.ghostPng, "ghost_king.png");
      EXPECT_EQ(d.ghostWidth, 27);
    } else if (d.family == "hat") {
      EXPECT_EQ(d.jumpFunction, "bounce") << d.name;
      EXPECT_EQ(d.jumpArgs->at("bouncePower")->float_, 250) << d.name;
      EXPECT_EQ(d.bounciness, 0.7) << d.name;
    } else {
      ASSERT_EQ(d.family, "winged") << d.name;
      EXPECT_EQ(d.jumpFunction, "flutter") << d.name;
      EXPECT_EQ(d.jumpArgs->at("flutterPower")->float_, -650) << d.name;
    }
  }
  // Single glurbs picked by index: 16 is Beetle, 2 is Dash, 26 is Superhero and 31 is Knight.
  EXPECT_EQ(at(16).jumpSecondSound, "assets/Sound/wav/beetle_flutter.wav");
  EXPECT_EQ(at(2).groundFriction, 500);
  EXPECT_EQ(at(26).spriteWidth, 18);
  EXPECT_EQ(at(26).offsetY, 10);
  EXPECT_EQ(at(31).spriteWidth, 45);
}

TEST_F(ShippedRosterFile, AttackTimingScriptsAndArguments) {
  EXPECT_EQ(at(0).attackFunction, "glurb_punch");
  EXPECT_EQ(at(0).preDuration, 0);
  EXPECT_EQ(at(0).cooldownDuration, 0.6);
  EXPECT_EQ(at(17).attackFunction, "glurb_bunnyhop");
  // Compared exactly, so a value rounded to 0.3 on the way in would fail.
  EXPECT_EQ(at(27).attackDuration, 0.2999);
  EXPECT_EQ(at(31).stunAttackDuration, 4);
  // An argument is read from the slot of its own type: text for attack, a float for xBoost and an
  // integer for stockmax.
  EXPECT_EQ(*at(2).attackArgs->at("attack")->string, "glurb_dash");
  EXPECT_EQ(at(2).attackArgs->at("xBoost")->float_, 250);
  EXPECT_EQ(at(29).attackArgs->at("stockmax")->int_, 6);
  EXPECT_EQ(at(29).attackArgs->at("radians")->float_, -0.4);
  EXPECT_EQ(at(5).attackSounds.at("godown"), "assets/Sound/wav/king_drop.wav");
  // Punch's animations as the roster gives them; Puddle alone has a utility animation.
  EXPECT_EQ(at(0).walkAnim, (std::vector<int32_t>{4, 5, 6, 7}));
  EXPECT_EQ(at(0).walkAnimSpeed, 12);
  EXPECT_EQ(at(0).attackAnim, (std::vector<int32_t>{20, 21, 22, 23}));
  // Punch's utility list is not empty but holds the single frame 0, whereas Puddle's, below, holds
  // frame 23, the one that follows its three attack frames.
  EXPECT_EQ(at(0).utilityAnim, (std::vector<int32_t>{0}));
  EXPECT_EQ(at(19).utilityAnim, (std::vector<int32_t>{23}));
  EXPECT_EQ(at(19).attackAnim, (std::vector<int32_t>{20, 21, 22}));
}
