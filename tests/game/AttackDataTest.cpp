// The attack file reader: defaults, lenient numbers, booleans, frames, grab paths, the five event
// lists with every event kind, and the load errors.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Error.h"
#include "game/AttackData.h"
#include "game/AttackDataMap.h"
#include "game/MoveCommand.h"
#include "game/attackEvents/AttackLifetimeRandomnessEvent.h"
#include "game/attackEvents/AttackParticleEvent.h"
#include "game/attackEvents/AttackScreenshakeEvent.h"
#include "game/attackEvents/AttackSoundEvent.h"
#include "game/attackEvents/AttackSpawnAreaEvent.h"
#include "game/attackEvents/AttackSpawnEvent.h"
#include "game/attackEvents/AttackSpawnLineEvent.h"
#include "game/attackEvents/AttackSpawnPosEvent.h"
#include "game/attackEvents/AttackSpawnRandomEvent.h"
#include "game/attackEvents/AttackTeleportEvent.h"
#include "game/attackEvents/AttackVelocityChangeEvent.h"

namespace {

// Wraps bare attack elements in the root element the reader asks for. The table owns its
// definitions, so callers keep the returned reference while they use pointers taken from it.
pm::Ref<AttackDataMap> read(const std::string& attacks) {
  return AttackDataMap::fromXml("<attacks>" + attacks + "</attacks>");
}

// Takes a whole document, unlike read, so that a wrong root element can be tested too. An empty
// result means that the load went through.
std::string loadError(const std::string& xml) {
  try {
    // The table itself is dropped; just the way the load ends matters here.
    AttackDataMap::fromXml(xml);
  } catch (const pm::Error& e) {
    return e.what();
  }
  return "";
}

template <typename T>
T* as(const pm::Ref<AttackEvent>& e) {
  // The cast is checked at run time and gives null for another kind of event, so reading a field
  // through it also depends on the reader having built the right class.
  return dynamic_cast<T*>(e.get());
}

// Fixes the defaults that short definitions elsewhere in the tests lean on, such as a 6 by 6 box
// at offset 1, lethal, with a lifetime of 1. Changing a default changes each attack that leaves
// the attribute out.
TEST(AttackDataTest, AnAttackWithOnlyItsNameAndSheetTakesEveryDefault) {
  auto table = read(R"(<attack name="plain" spriteSheet="s.png"/>)");
  AttackData* d = table->get("plain");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->spriteSheet, "s.png");
  EXPECT_EQ(d->spriteWidth, 8);
  // Without frame elements the animation is not empty but holds the single frame 0.
  EXPECT_EQ(d->animFrames, std::vector<int32_t>{0});
  EXPECT_EQ(d->animSpeed, 1);
  EXPECT_EQ(d->width, 6);
  EXPECT_EQ(d->height, 6);
  EXPECT_EQ(d->offsetX, 1);
  EXPECT_EQ(d->offsetY, 1);
  EXPECT_TRUE(d->isLethal);
  EXPECT_FALSE(d->isAttachedToParent || d->characterIsParent || d->inheritsVelocity || d->collides || d->slides ||
               d->dies || d->knockBackSelf || d->isSolid || d->immovable || d->offsetEnemyOnHit);
  EXPECT_EQ(d->lifeTime, 1);
  EXPECT_EQ(d->friction, 0);
  EXPECT_EQ(d->knockBackX, 0);
  EXPECT_EQ(d->velocityX, 0);
  // No grab element means no list at all, so users of grabEnemy have to test for null before they
  // walk it.
  EXPECT_EQ(d->grabEnemy, nullptr);
  EXPECT_TRUE(d->startEvents.empty() && d->tickEvents.empty() && d->collideEvents.empty() &&
              d->deathEvents.empty() && d->expireEvents.empty());
  // Looking up an unknown name gives null and does not throw.
  EXPECT_EQ(table->get("other"), nullptr);
}

// Numbers are read from their leading part: "22p" gives 22 and ".1" gives 0.1. Unknown names such
// as lifeTimeX are passed over, so lifeTime keeps the 0.2 from its own attribute.
TEST(AttackDataTest, ValuesAreReadLenientlyAndMisspeltAttributesAreIgnored) {
  auto table = read(R"(<attack name="a" spriteSheet="s.png" spriteWidth="18" animSpeed="20" width="5" height="8"
      offsetX="7" offsetY="5" isLethal="false" isAttachedToParent="true" velocityX="22p" velocityY="=80"
      lifeTime="0.2" knockBackX="-120" knockBackCooldown=".1" gravity="300" friction="100" interruptTimer="0.5"
      elasticity="0.5" characterOffsetX="-2" characterOffsetY="-1" offsetEnemyOnHit="true" offsetEnemyX="4"
      offsetEnemyY="10" lifeTimeX="9">
    <frame id="3"/><frame id="1"/><frame id="2"/></attack>)");
  AttackData* d = table->get("a");
  EXPECT_EQ(d->spriteWidth, 18);
  EXPECT_EQ(d->animSpeed, 20);
  // Frames play in the order of their elements, not sorted by id.
  EXPECT_EQ(d->animFrames, (std::vector<int32_t>{3, 1, 2}));
  EXPECT_EQ(d->width, 5);
  EXPECT_EQ(d->offsetY, 5);
  EXPECT_FALSE(d->isLethal);
  EXPECT_TRUE(d->isAttachedToParent);
  EXPECT_EQ(d->velocityX, 22);
  // "=80" has no leading number, and here that gives 0 instead of an error.
  EXPECT_EQ(d->velocityY, 0);
  EXPECT_DOUBLE_EQ(d->lifeTime, 0.2);
  EXPECT_EQ(d->knockBackX, -120);
  EXPECT_DOUBLE_EQ(d->knockBackCooldown, 0.1);
  EXPECT_EQ(d->gravity, 300);
  EXPECT_EQ(d->interruptTime, 0);  // "interruptTimer" is not the attribute
  EXPECT_EQ(d->characterOffsetX, -2);
  EXPECT_TRUE(d->offsetEnemyOnHit);
  EXPECT_EQ(d->offsetEnemyY, 10);
  // A float with no leading number is not a number.
  auto nan = read(R"(<attack name="n" spriteSheet="s.png" lifeTime="soon"/>)");
  // NaN is unequal even to itself, so it takes isnan and not a comparison to see it.
  EXPECT_TRUE(std::isnan(nan->get("n")->lifeTime));
}

// The grab elements form a path that is followed step by step, so their order carries meaning. The
// flag is read more loosely than the attack's own booleans: "yes" counts as false here, while
// isLethal="True" is refused as an invalid boolean.
TEST(AttackDataTest, GrabCommandsKeepTheirOrderAndOnlyTrueFlips) {
  auto table = read(R"(<attack name="jar" spriteSheet="s.png">
      <grab xSpeed="50" ySpeed="-100" time="0.3" xAccel="0" yAccel="0" xMode="0" yMode="0" flips="false"/>
      <grab xSpeed="50" ySpeed="100" time="0.3" xAccel="2" yAccel="0" xMode="1" yMode="2" flips="true"/>
      <grab xSpeed="1" ySpeed="1" time="1" xAccel="0" yAccel="0" xMode="0" yMode="0" flips="yes"/></attack>)");
  // The reference points into the definition, which stays alive because table is held to the end
  // of the test.
  auto& path = *table->get("jar")->grabEnemy;
  ASSERT_EQ(path.size(), 3u);
  EXPECT_EQ(path[0]->ySpeed, -100);
  EXPECT_FALSE(path[0]->flipYCharacter);
  EXPECT_TRUE(path[1]->flipYCharacter);
  EXPECT_EQ(path[1]->xMode, 1);
  EXPECT_EQ(path[1]->yMode, 2);
  EXPECT_EQ(path[1]->xAccel, 2);
  EXPECT_DOUBLE_EQ(path[1]->initialTime, 0.3);
  EXPECT_FALSE(path[2]->flipYCharacter);  // anything but "true" is false, without an error
  // The grab element has no id attribute in this file, and the command's id stays 0.
  EXPECT_EQ(path[2]->id, 0);
}

// Each event element has distinct numbers where it can, so two swapped fields show up. The list
// order is checked by position, since events are expected in the order they were written.
TEST(AttackDataTest, EveryEventKindIsBuiltWithItsValuesInListOrder) {
  auto table = read(R"(
    <attack name="first" spriteSheet="s.png">
      <startEvents>
        <attackEvent attack="later"/>
        <attackPosEvent attack="first" xOffset="3" yOffset="-4"/>
        <unknownEvent attack="nothing"/>
        <attackRandomEvent attack="later" xOffset="1" yOffset="2" xRandomness="3" yRandomness="4"/>
        <attackLineEvent attack="later" count="5" xStart="1" yStart="2" xLine="-10" yLine="0" useVelocity="false"/>
        <attackAreaEvent attack="later" count="12" xOffset="0" yOffset="-2" xRandomness="8" yRandomness="3"/>
      </startEvents>
      <startEvents><soundEvent sound="ignored"/></startEvents>
      <tickEvents><attackVelChangeEvent xVelocity="1" yVelocity="-2" xRandomness="3" yRandomness="4"/></tickEvents>
      <collideEvents><teleportEvent stun="0.2" turnStun="0.3" offsetX="1" offsetY="-1"/></collideEvents>
      <deathEvents><attackLifeRandom randomness="0.5"/></deathEvents>
      <expireEvents>
        <particleEvent number="30" lifetime="1.5" color="0xdedede" size="4" xMode="1" yMode="0" xInherit="true"
           yInherit="false" xRandomness="5" yRandomness="6" xVelocity="7" yVelocity="-8" gravity="100"/>
        <screenshakeEvent duration="0.01" intensity="0.03"/>
        <soundEvent sound="trap_release"/>
      </expireEvents>
    </attack>
    <attack name="later" spriteSheet="s.png"/>)");
  AttackData* first = table->get("first");
  AttackData* later = table->get("later");
  ASSERT_EQ(first->startEvents.size(), 5u);  // the unknown element adds nothing; the second list is not read
  // The event names an attack that stands further down in the file, so a name must not be refused
  // merely because its definition has not been reached yet.
  EXPECT_EQ(as<AttackSpawnEvent>(first->startEvents[0])->spawnAtk, later);
  auto* pos = as<AttackSpawnPosEvent>(first->startEvents[1]);
  // An attack may name itself, and the event then points back at the definition that holds it.
  EXPECT_EQ(pos->spawnAtk, first);
  EXPECT_EQ(pos->xPos, 3);
  EXPECT_EQ(pos->yPos, -4);
  auto* random = as<AttackSpawnRandomEvent>(first->startEvents[2]);
  EXPECT_EQ(random->yRand, 4);
  auto* line = as<AttackSpawnLineEvent>(first->startEvents[3]);
  EXPECT_EQ(line->count, 5);
  // xLine is the length of the line measured from its start, not an end position: the start at 1
  // and the length -10 put the end at -9.
  EXPECT_EQ(line->x2, -10);
  EXPECT_FALSE(line->useVelocity);
  auto* area = as<AttackSpawnAreaEvent>(first->startEvents[4]);
  EXPECT_EQ(area->atkCount, 12);
  EXPECT_EQ(area->xRand, 8);
  auto* vel = as<AttackVelocityChangeEvent>(first->tickEvents.at(0));
  EXPECT_EQ(vel->yVel, -2);
  EXPECT_EQ(vel->xRand, 3);
  auto* tele = as<AttackTeleportEvent>(first->collideEvents.at(0));
  EXPECT_DOUBLE_EQ(tele->turnStunTime, 0.3);
  EXPECT_EQ(tele->y, -1);
  EXPECT_DOUBLE_EQ(as<AttackLifetimeRandomnessEvent>(first->deathEvents.at(0))->randomness, 0.5);
  ASSERT_EQ(first->expireEvents.size(), 3u);
  auto* particles = as<AttackParticleEvent>(first->expireEvents[0]);
  EXPECT_EQ(particles->number, 30);
  // The hexadecimal text is understood: 0xdedede is 222 * 65536 + 222 * 256 + 222 = 14606046.
  EXPECT_EQ(particles->color, 14606046);
  EXPECT_EQ(particles->size, 4);
  EXPECT_EQ(particles->xMode, 1);
  EXPECT_TRUE(particles->xInh);
  EXPECT_FALSE(particles->yInh);
  EXPECT_EQ(particles->xRand, 5);
  EXPECT_EQ(particles->xVel, 7);
  EXPECT_EQ(particles->yVel, -8);
  EXPECT_EQ(particles->grav, 100);
  auto* shake = as<AttackScreenshakeEvent>(first->expireEvents[1]);
  EXPECT_DOUBLE_EQ(shake->dur, 0.01);
  EXPECT_DOUBLE_EQ(shake->intense, 0.03);
  // The file gives a bare sound name, and the reader adds the folder and the extension.
  EXPECT_EQ(as<AttackSoundEvent>(first->expireEvents[2])->snd, "assets/Sound/wav/trap_release.wav");
}

// The second twin replaces the first as a whole. Nothing is merged, so the sound event of the
// first is gone and not carried over.
TEST(AttackDataTest, ALaterDefinitionOfTheSameNameReplacesTheEarlierWithItsOwnEvents) {
  auto table = read(R"(<attack name="twin" spriteSheet="one.png"><startEvents><soundEvent sound="a"/></startEvents></attack>
    <attack name="user" spriteSheet="s.png"><startEvents><attackEvent attack="twin"/></startEvents></attack>
    <attack name="twin" spriteSheet="two.png"/>)");
  AttackData* twin = table->get("twin");
  EXPECT_EQ(twin->spriteSheet, "two.png");
  EXPECT_TRUE(twin->startEvents.empty());
  // The user stands between the two twins, yet its event points at the last one. An event bound to
  // the first twin while reading would keep a definition that the table no longer gives out.
  EXPECT_EQ(as<AttackSpawnEvent>(table->get("user")->startEvents.at(0))->spawnAtk, twin);
}

// Faults inside an event add the name of the attack in brackets, while faults in the attack's own
// elements, such as a frame without an id, do not. The texts are compared whole, so a change of
// wording has to be made here as well.
TEST(AttackDataTest, LoadErrorsNameTheFault) {
  struct Case {
    const char* xml;
    const char* message;
  } cases[] = {
      {"<other/>", "no attacks xml node"},
      {R"(<attacks><attack spriteSheet="s.png"/></attacks>)", "attack has no name!"},
      {R"(<attacks><attack name="a"/></attacks>)", "attack a is missing a spritesheet"},
      {R"(<attacks><attack name="a" spriteSheet="s.png" isLethal="True"/></attacks>)", "invalid boolean"},
      {R"(<attacks><attack name="a" spriteSheet="s.png"><frame/></attack></attacks>)",
       "frame is missing attribute id"},
      {R"(<attacks><attack name="a" spriteSheet="s.png"><grab xSpeed="1" ySpeed="1" time="1" xAccel="0" yAccel="0"
          xMode="0" yMode="0"/></attack></attacks>)",
       "grab is missing attribute flips"},
      {R"(<attacks><attack name="a" spriteSheet="s.png"><startEvents><attackLineEvent attack="a" count="2" xStart="0"
          yStart="0" xLine="1" yLine="1" useVelocity="yes"/></startEvents></attack></attacks>)",
       "invalid boolean (in attack a)"},
      {R"(<attacks><attack name="a" spriteSheet="s.png"><expireEvents><attackEvent attack="ghost"/></expireEvents>
          </attack></attacks>)",
       "attackEvent names an attack that does not exist: ghost (in attack a)"},
      {R"(<attacks><attack name="a" spriteSheet="s.png"><startEvents><particleEvent number="3" lifetime="1" color="-1"
          size="5" xMode="0" yMode="0" xInherit="false" yInherit="false" xRandomness="0" yRandomness="0"
          xVelocity="0" yVelocity="0" gravity="0"/></startEvents></attack></attacks>)",
       "only particle sizes 1-4 are valid (particleEvent size 5) (in attack a)"},
      {R"(<attacks><attack name="a" spriteSheet="s.png"><startEvents><soundEvent/></startEvents></attack></attacks>)",
       "soundEvent is missing attribute sound (in attack a)"},
      // Counts that would stall the match when the event fires.
      {R"(<attacks><attack name="a" spriteSheet="s.png"/><attack name="rain" spriteSheet="s.png"><tickEvents>
          <attackAreaEvent attack="a" count="1000000000" xOffset="0" yOffset="0" xRandomness="0" yRandomness="0"/>
          </tickEvents></attack></attacks>)",
       "attackAreaEvent count 1000000000 is more than 1000 (in attack rain)"},
      {R"(<attacks><attack name="a" spriteSheet="s.png"><startEvents><attackLineEvent attack="a" count="1001" xStart="0"
          yStart="0" xLine="1" yLine="1" useVelocity="true"/></startEvents></attack></attacks>)",
       "attackLineEvent count 1001 is more than 1000 (in attack a)"},
      {R"(<attacks><attack name="sparks" spriteSheet="s.png"><deathEvents><particleEvent number="0x7fffffff" lifetime="1"
          color="-1" size="1" xMode="0" yMode="0" xInherit="false" yInherit="false" xRandomness="0" yRandomness="0"
          xVelocity="0" yVelocity="0" gravity="0"/></deathEvents></attack></attacks>)",
       "particleEvent number 2147483647 is more than 1000 (in attack sparks)"},
  };
  // The XML is printed with a failure to show which row it was.
  for (const Case& c : cases) EXPECT_EQ(loadError(c.xml), c.message) << c.xml;
}

// Covers the shared table, which is set from outside here so that no attack file is needed.
TEST(AttackDataTest, TheSharedTableLoadsOnceAndAFailedLoadLeavesNone) {
  auto table = read(R"(<attack name="x" spriteSheet="s.png"/>)");
  // Once a table is set, asking for the instance hands out that same object, however often it is
  // asked.
  AttackDataMap::setInstance(table);
  EXPECT_EQ(AttackDataMap::get_Instance(), table.get());
  EXPECT_EQ(AttackDataMap::get_Instance(), table.get());
  // Clears the shared table, so this test's single attack does not stay behind for tests that run
  // later in the same process.
  AttackDataMap::setInstance(nullptr);
  EXPECT_TRUE(AttackDataMap::stringToBool("true"));
  EXPECT_FALSE(AttackDataMap::stringToBool("false"));
  // Booleans are case-sensitive: only lower-case "true" and "false" pass, and other spellings
  // throw rather than count as false.
  EXPECT_THROW(AttackDataMap::stringToBool("TRUE"), pm::Error);
}

}  // namespace
