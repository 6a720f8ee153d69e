// The attack file that ships in the asset tree: it loads through the reader with its 116
// definitions, holds the described values, keeps every event within the spawning limits, names
// only the shipped sheets, and satisfies every roster entry's script (scripts, keys, definitions).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/AttackDataMap.h"
#include "game/AttackFunctions.h"
#include "game/CharacterDataMap.h"
#include "game/attackEvents/AttackParticleEvent.h"
#include "game/attackEvents/AttackScreenshakeEvent.h"
#include "game/attackEvents/AttackSoundEvent.h"
#include "game/attackEvents/AttackSpawnAreaEvent.h"
#include "game/attackEvents/AttackSpawnEvent.h"
#include "game/attackEvents/AttackSpawnLineEvent.h"
#include "platform/assets/Assets.h"
#include "platform/xml/Xml.h"
#include "platform/xml/XmlNode.h"

namespace {

// A missing file is reported with EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value. The bare root element then gives the callers well-formed text to
// carry on with.
std::string shippedText() {
  auto text = platform::Assets::getText(AttackDataMap::FILE);
  EXPECT_TRUE(text.has_value()) << "the tree lacks " << AttackDataMap::FILE;
  return text.value_or("<attacks/>");
}

// Each test loads a table through this and takes all the definitions it compares from that one
// table, because spawn targets are checked by address and not by name.
pm::Ref<AttackDataMap> shippedAttacks() { return AttackDataMap::fromXml(shippedText()); }

// Gives null when the event is of another type, so the loops below can use it as a filter. The
// pointer is borrowed from the Ref and stays good only while the table still holds the event.
template <typename T>
T* eventAs(const pm::Ref<AttackEvent>& e) {
  return dynamic_cast<T*>(e.get());
}

}  // namespace

TEST(ShippedAttacks, HoldsTheHundredAndSixteenDefinitionsInOrder) {
  auto table = shippedAttacks();
  // The names are read from the XML itself, in document order, because the table is reached by
  // name and is only asked for its size here. Each attack element must carry a name, since the
  // attribute is dereferenced directly.
  std::vector<std::string> names;
  auto doc = platform::Xml::parse(shippedText());
  for (const auto& e : doc->firstElement("attacks")->elements("attack")) names.push_back(*e->get("name"));
  std::vector<std::string> expected = {
      "glurbbit", "glurb_punch", "glurb_wave_kb", "glurb_wave_l", "glurb_dash", "glurb_fireball", "glurb_stone",
      "glurb_stone_land", "glurb_king_drop", "glurb_king_ball", "glurb_beam", "glurb_explosion",
      "glurb_explosion_spark", "glurb_rainbow", "glurb_rainbow_spark", "glurb_teleport", "glurb_teleport_ghost",
      "glurb_lightning", "glurb_lightning_explode", "glurb_lightning_spark", "glurb_spike_circle",
      "glurb_spike_bottom", "glurb_spike_top", "glurb_spike_particle", "glurb_kickdive", "glurb_kickdive_kb",
      "glurb_tornado", "hat_jarshoot", "hat_jarsmoke", "hat_jar", "hat_jarflip", "hat_jarshoot2", "hat_jarsmoke2",
      "hat_jar2", "hat_jarflip2", "hat_jarshoot1", "hat_jarsmoke1", "hat_jar1", "hat_jarflip1", "glurb_uppercut1",
      "glurb_uppercut2", "glurb_uppercut3", "glurb_uppercut4", "glurb_uppercut5", "beetle_ram", "beetle_flip",
      "glurb_bunnyhop", "glurb_trap_set", "glurb_trap_warn", "glurb_trap_lethal", "glurb_puddledroplet",
      "glurb_puddle_splash", "glurb_puddle_lethal", "glurb_puddle_vanish"};
  // The numbered run is generated: hat_snowball_1 up to and including hat_snowball_9.
  for (int i = 1; i <= 9; ++i) expected.push_back("hat_snowball_" + std::to_string(i));
  for (const char* n :
       {"birb_loop", "whip_back", "whip_blur", "whip_crack", "glurb_poisondrop", "glurb_poisonpool", "glurb_sandrise",
        "glurb_flashblock", "glurb_sandblock", "glurb_sandshard", "glurb_getoutofthisblock", "glurb_blockspawn",
        "glurb_redblock", "glurb_outofredblock", "glurb_blastRight", "glurb_blastLeft", "glurb_blastUp",
        "glurb_blastDown", "glurb_cape", "glurb_forkup", "glurb_forkforward", "glurb_forkdown", "glurb_burnup",
        "glurb_burndown", "glurb_burnforward", "glurb_bowup", "glurb_bowforward", "glurb_bowdown", "glurb_arrowup",
        "glurb_arrowupfall", "glurb_arrowforward", "glurb_arrowforwardfall", "glurb_arrowdown", "glurb_arrowdownfall",
        "glurb_coin", "glurb_coincharge", "thief_bag_small_hold", "thief_bag_small_break", "thief_bag_med_hold",
        "thief_bag_med_break", "thief_bag_large_hold", "thief_bag_large_break", "mush_start", "mush_spore_L",
        "mush_spore_grab_L", "mush_spore_R", "mush_spore_grab_R", "knight_charge", "knight_down", "knight_down2",
        "knight_down3", "knight_rebound", "knight_bounce"})
    expected.push_back(n);
  // Checks the list written here before it is used as the measure: 54 names, 9 snowballs and 53
  // more make 116. A slip in the list stops the test here instead of showing up as a fault in the
  // file.
  ASSERT_EQ(expected.size(), 116u);
  EXPECT_EQ(names, expected);
  // The expected names are all different, so a table keyed by name must end up with one entry for
  // each of them.
  EXPECT_EQ(table->map.size(), 116u);
}

// Samples definitions that between them use most kinds of field: plain numbers, flags, optional
// grab steps and events that point at other definitions.
TEST(ShippedAttacks, TheDescribedDefinitionsHoldTheirValues) {
  auto t = shippedAttacks();
  AttackData* punch = t->get("glurb_punch");
  EXPECT_EQ(punch->spriteSheet, "assets/attacks/AttackSheet16x.png");
  EXPECT_EQ(punch->spriteWidth, 18);
  EXPECT_EQ(punch->animSpeed, 20);
  EXPECT_EQ(punch->width, 5);
  EXPECT_EQ(punch->height, 8);
  EXPECT_EQ(punch->offsetX, 7);
  EXPECT_EQ(punch->offsetY, 5);
  EXPECT_TRUE(punch->isAttachedToParent && punch->inheritsVelocity && punch->isLethal);
  EXPECT_EQ(punch->characterOffsetX, -2);
  EXPECT_EQ(punch->characterOffsetY, -1);
  EXPECT_DOUBLE_EQ(punch->lifeTime, 0.2);
  // The size is asserted first because the next line indexes the list, and an empty list must end
  // the test before that.
  ASSERT_EQ(punch->startEvents.size(), 1u);
  EXPECT_NE(eventAs<AttackParticleEvent>(punch->startEvents[0]), nullptr);

  AttackData* wave = t->get("glurb_wave_kb");
  EXPECT_FALSE(wave->isLethal);
  EXPECT_TRUE(wave->slides);
  EXPECT_EQ(wave->knockBackX, 80);
  // Y grows downwards in the game, so a negative knock-back lifts the target while the positive
  // velocityY below points down.
  EXPECT_EQ(wave->knockBackY, -50);
  EXPECT_DOUBLE_EQ(wave->knockBackCooldown, 0.1);
  EXPECT_EQ(wave->velocityX, 100);
  EXPECT_EQ(wave->velocityY, 30);
  // Compares addresses: the event must hold the very definition the table returns for
  // glurb_wave_l. The cast result is used directly, so the first start event has to be a spawn
  // event.
  EXPECT_EQ(eventAs<AttackSpawnEvent>(wave->startEvents.at(0))->spawnAtk, t->get("glurb_wave_l"));

  AttackData* land = t->get("glurb_stone_land");
  EXPECT_EQ(land->knockBackY, -100);
  EXPECT_DOUBLE_EQ(land->stunTime, 0.1);
  // Looks through all the start events, so the shake may stand at any position. Each screenshake
  // event overwrites the flag, which means the last one decides. The exact comparison works when
  // the file's decimals are read to the same doubles as the literals here.
  bool shake = false;
  for (auto& e : land->startEvents)
    if (auto* s = eventAs<AttackScreenshakeEvent>(e)) shake = s->dur == 0.01 && s->intense == 0.03;
  EXPECT_TRUE(shake);

  AttackData* trap = t->get("glurb_trap_set");
  EXPECT_EQ(trap->gravity, 300);
  EXPECT_TRUE(trap->slides && trap->dies && !trap->isLethal);
  EXPECT_EQ(trap->friction, 100);
  // The trap goes through three definitions: glurb_trap_set, then glurb_trap_warn, then
  // glurb_trap_lethal. Both ways the first can end, by expiring or by dying, must lead to the
  // warning.
  EXPECT_EQ(eventAs<AttackSpawnEvent>(trap->expireEvents.at(0))->spawnAtk, t->get("glurb_trap_warn"));
  EXPECT_EQ(eventAs<AttackSpawnEvent>(trap->deathEvents.at(0))->spawnAtk, t->get("glurb_trap_warn"));
  // The sound and the lethal follow-up are separate events in one list. Each flag is gathered with
  // |=, so other sounds or spawns beside them do no harm and their order is free.
  bool release = false, lethal = false;
  for (auto& e : t->get("glurb_trap_warn")->expireEvents) {
    if (auto* s = eventAs<AttackSoundEvent>(e)) release |= s->snd == "assets/Sound/wav/trap_release.wav";
    if (auto* s = eventAs<AttackSpawnEvent>(e)) lethal |= s->spawnAtk == t->get("glurb_trap_lethal");
  }
  EXPECT_TRUE(release && lethal);
  EXPECT_TRUE(t->get("glurb_trap_lethal")->isLethal);

  AttackData* block = t->get("glurb_sandblock");
  EXPECT_TRUE(block->isSolid && block->immovable && !block->isLethal);
  EXPECT_DOUBLE_EQ(block->lifeTime, 1.5);
  // One spawn-area event has to carry both the count and the target. Its 12 is also the highest
  // atkCount that the limits test below accepts.
  bool shards = false;
  for (auto& e : block->expireEvents)
    if (auto* a = eventAs<AttackSpawnAreaEvent>(e)) shards = a->atkCount == 12 && a->spawnAtk == t->get("glurb_sandshard");
  EXPECT_TRUE(shards);

  AttackData* out = t->get("glurb_getoutofthisblock");
  EXPECT_TRUE(out->knockBackSelf);
  EXPECT_EQ(out->knockBackY, -400);
  EXPECT_EQ(out->spriteWidth, 1);

  AttackData* flip = t->get("hat_jarflip");
  EXPECT_TRUE(flip->isLethal && flip->slides && flip->offsetEnemyOnHit);
  EXPECT_EQ(flip->offsetEnemyX, 4);
  EXPECT_EQ(flip->offsetEnemyY, 10);
  // grabEnemy may be absent, so its presence is asserted before its size, and its size before the
  // two steps are indexed.
  ASSERT_TRUE(flip->grabEnemy);
  ASSERT_EQ(flip->grabEnemy->size(), 2u);
  EXPECT_EQ((*flip->grabEnemy)[0]->xSpeed, 50);
  // The two steps mirror each other: the first moves at -100 without the vertical flip, the second
  // at 100 with it.
  EXPECT_EQ((*flip->grabEnemy)[0]->ySpeed, -100);
  EXPECT_FALSE((*flip->grabEnemy)[0]->flipYCharacter);
  EXPECT_EQ((*flip->grabEnemy)[1]->ySpeed, 100);
  EXPECT_TRUE((*flip->grabEnemy)[1]->flipYCharacter);
  EXPECT_DOUBLE_EQ((*flip->grabEnemy)[1]->initialTime, 0.3);

  AttackData* beetle = t->get("beetle_flip");
  EXPECT_TRUE(beetle->isAttachedToParent && beetle->characterIsParent && beetle->inheritsVelocity);
  EXPECT_DOUBLE_EQ(beetle->interruptTime, 0.1);
  ASSERT_EQ(beetle->grabEnemy->size(), 1u);
  EXPECT_EQ((*beetle->grabEnemy)[0]->xSpeed, 100);
  EXPECT_DOUBLE_EQ((*beetle->grabEnemy)[0]->initialTime, 0.4);

  AttackData* whip = t->get("whip_back");
  EXPECT_TRUE(whip->isAttachedToParent && !whip->isLethal);
  EXPECT_DOUBLE_EQ(whip->stunTime, 0.3);
  EXPECT_EQ(whip->knockBackX, -120);
  // Order matters here: whip_crack is spawned by the first expire event and the line of 3 by the
  // second. The size check covers both indexes.
  ASSERT_EQ(whip->expireEvents.size(), 2u);
  EXPECT_EQ(eventAs<AttackSpawnEvent>(whip->expireEvents[0])->spawnAtk, t->get("whip_crack"));
  EXPECT_EQ(eventAs<AttackSpawnLineEvent>(whip->expireEvents[1])->count, 3);

  EXPECT_EQ(t->get("glurb_rainbow_spark")->velocityX, 22);
  EXPECT_EQ(t->get("glurb_puddledroplet")->velocityY, 0);
}

// Walks the whole table instead of samples, so a definition added later is held to the same
// limits. Failures carry the definition's name, as the loop would not otherwise show which one
// broke.
TEST(ShippedAttacks, EveryEventKeepsToTheLimitsAndEverySheetIsAShippedOne) {
  auto t = shippedAttacks();
  const std::set<std::string> sheets = {
      "assets/attacks/AttackSheet6x.png",  "assets/attacks/AttackSheet12x.png", "assets/attacks/AttackSheet16x.png",
      "assets/attacks/AttackSheet20x.png", "assets/attacks/AttackSheet30x.png", "assets/attacks/AttackSheet62x.png",
      "assets/attacks/imp_flame.png",      "assets/attacks/jar_attack.png",     "assets/attacks/jar_spin.png",
      "assets/attacks/snowball.png",       "assets/attacks/thief_bag.png",      "assets/characters/BigGlurbKnightSheet.png"};
  for (const auto& [name, d] : t->map) {
    // Two checks that catch different mistakes: the set rejects a sheet that exists but is not on
    // the list, and the lookup below rejects a listed sheet that is absent from the asset tree.
    EXPECT_EQ(sheets.count(d->spriteSheet), 1u) << name << " " << d->spriteSheet;
    EXPECT_TRUE(platform::Assets::exists(d->spriteSheet)) << d->spriteSheet;
    // No tick event spawns, and no grabbing attack carries knock-back.
    for (auto& e : d->tickEvents) {
      // The three spawning event types are asked for one by one, so the check does not depend on
      // how those classes are related to each other.
      EXPECT_EQ(eventAs<AttackSpawnEvent>(e), nullptr) << name;
      EXPECT_EQ(eventAs<AttackSpawnLineEvent>(e), nullptr) << name;
      EXPECT_EQ(eventAs<AttackSpawnAreaEvent>(e), nullptr) << name;
    }
    if (d->grabEnemy) {
      EXPECT_TRUE(d->knockBackX == 0 && d->knockBackY == 0) << name;
    }
    // The lists are gathered by pointer, which avoids copying them and lets one loop body serve
    // all five. An event that matches none of the casts below is passed over.
    for (auto* list : {&d->startEvents, &d->tickEvents, &d->collideEvents, &d->deathEvents, &d->expireEvents})
      for (auto& e : *list) {
        if (auto* p = eventAs<AttackParticleEvent>(e)) {
          EXPECT_LE(p->number, 30) << name;
        }
        if (auto* l = eventAs<AttackSpawnLineEvent>(e)) {
          // Only these two counts are accepted, so a line of 4 fails although it lies between
          // them.
          EXPECT_TRUE(l->count == 5 || l->count == 3) << name;
          EXPECT_FALSE(l->useVelocity) << name;
        }
        if (auto* a = eventAs<AttackSpawnAreaEvent>(e)) {
          EXPECT_LE(a->atkCount, 12) << name;
        }
      }
  }
}

// Ties the two shipped files together: each can load well alone and still disagree about a script,
// an argument or a definition name.
TEST(ShippedAttacks, EveryRosterEntrysScriptFindsItsArgumentsAndDefinitions) {
  auto text = platform::Assets::getText(CharacterDataMap::FILE);
  // ASSERT is possible here because a test body returns nothing, and it is needed because the text
  // is dereferenced on the next line.
  ASSERT_TRUE(text.has_value());
  auto roster = CharacterDataMap::fromXml(*text);
  auto attacks = shippedAttacks();
  // checkRoster reports a mismatch by throwing, so finishing without an exception is the whole
  // result. Both tables are held by the local Refs during the call.
  EXPECT_NO_THROW(AttackFunctions::checkRoster(*roster, *attacks));
}
