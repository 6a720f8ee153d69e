#pragma once
// A harness for glurbs without a match: a roster of a few glurbs, match settings, a match state
// with a stage of solid boxes, one-way platforms and one spawn area, and the collision passes the
// match runs for glurbs and their attacks (foot boxes against boxes, platforms and solid attacks,
// glurbs separated from the ground, platforms skipped while dropping through or rising, particles
// bouncing off the ground; attacks sliding on or striking the ground, platforms and other players'
// solid attacks; last, every attack against every glurb it overlaps).
// Used by the glurb tests and the glurb test scene.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/Attack.h"
#include "game/CharacterDataMap.h"
#include "game/GameSettings.h"
#include "game/GlurbOptions.h"
#include "game/GlurbCharacter.h"
#include "game/GlurbParticle.h"
#include "game/Hitbox.h"
#include "game/glurbLevel/GlurbLevel.h"
#include "game/states/GameState.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"

namespace glurbharness {

// Animations shared by the harness glurbs (the layout of the shipped 14 x 14 sheets).
inline std::string animations() {
  return R"(<animation id="stand" speed="1"><frame id="0"/></animation>
    <animation id="dance" speed="10"><frame id="0"/><frame id="1"/><frame id="2"/><frame id="3"/></animation>
    <animation id="walk" speed="12"><frame id="4"/><frame id="5"/><frame id="6"/><frame id="7"/></animation>
    <animation id="skid" speed="1"><frame id="13"/></animation>
    <animation id="leap" speed="1"><frame id="8"/></animation>
    <animation id="freefall" speed="1"><frame id="9"/></animation>
    <animation id="rise" speed="1"><frame id="11"/></animation>
    <animation id="fall" speed="1"><frame id="10"/></animation>
    <animation id="land" speed="1"><frame id="12"/></animation>
    <animation id="attack" speed="15"><frame id="20"/><frame id="21"/><frame id="22"/><frame id="23"/></animation>
    <animation id="hurt" speed="1"><frame id="24"/></animation>
    <animation id="squish" speed="6"><frame id="25"/><frame id="26"/></animation>
    <animation id="ledge" speed="6"><frame id="27"/><frame id="28"/></animation>)";
}

// Four glurbs, one per jump script, in the shape of the shipped families.
inline std::string rosterXml() {
  const std::string jump = R"(<jumpArg key="jumpPower" value="-100" type="float"/>
      <jumpArg key="extraJumps" value="0" type="int"/><jumpArg key="boostTime" value="0.3" type="float"/>)";
  return R"(<characters>
  <character name="Punch" icon="0" family="basic" particleColor="0xefefef" spriteSheetName="assets/characters/GlurbNeutralSheet.png"
     width="10" height="7" offsetX="2" offsetY="6" attackFunction="harness_still" jumpFunction="jump"
     jumpSound="normal_jump" landSound="normal_land" skidSound="normal_scooch">)" +
         jump + animations() + R"(</character>
  <character name="King" icon="1" family="king size" particleColor="0xb1dfff" spriteSheetName="assets/characters/BigGlurbBlueSheet.png"
     spriteWidth="36" spriteHeight="36" width="26" height="14" offsetX="5" offsetY="21" gravity="400" walkAccel="200"
     walkSpeed="60" airControlMultiplier=".3" groundFriction="500" bounciness=".3" ghostPng="ghost_king.png" ghostWidth="27"
     attackFunction="harness_still" jumpFunction="jump">
     <jumpArg key="jumpPower" value="-80" type="float"/><jumpArg key="extraJumps" value="0" type="int"/>
     <jumpArg key="boostTime" value="0.2" type="float"/>)" +
         animations() + R"(</character>
  <character name="Snow" icon="2" family="hat" particleColor="0xbdffff" spriteSheetName="assets/characters/HatSnowSheet.png"
     spriteWidth="22" spriteHeight="22" width="9" height="7" offsetX="7" offsetY="14" walkAccel="200" walkSpeed="75"
     airFriction="200" groundFriction="500" bounciness=".7" ghostPng="ghost_hat.png" ghostWidth="14"
     attackFunction="harness_still" jumpFunction="bounce" jumpSecondSound="bounce">
     <jumpArg key="jumpPower" value="-100" type="float"/><jumpArg key="bouncePower" value="250" type="float"/>
     <jumpArg key="bounceMinTime" value=".1" type="float"/>)" +
         animations() + R"(</character>
  <character name="Wing" icon="3" family="winged" particleColor="0xffb7e0" spriteSheetName="assets/characters/FlutterBirbSheet.png"
     spriteWidth="26" spriteHeight="26" width="20" height="11" offsetX="3" offsetY="14" ghostPng="ghost_wing.png" ghostWidth="24"
     attackFunction="harness_still" jumpFunction="flutter">
     <jumpArg key="jumpPower" value="-90" type="float"/><jumpArg key="boostTime" value="0.1" type="float"/>
     <jumpArg key="flutterStart" value="0.5" type="float"/><jumpArg key="flutterEnd" value="0.85" type="float"/>
     <jumpArg key="flutterPower" value="-650" type="float"/>)" +
         animations() + R"(</character>
  <character name="Hover" icon="4" family="basic" spriteSheetName="assets/characters/GlurbNeutralSheet.png"
     width="10" height="7" offsetX="2" offsetY="6" attackFunction="harness_still" jumpFunction="hover">
     <jumpArg key="jumpPower" value="-100" type="float"/><jumpArg key="boostTime" value="0.1" type="float"/>
     <jumpArg key="hoverStart" value="0.2" type="float"/><jumpArg key="hoverEnd" value="0.6" type="float"/>)" +
         animations() + R"(</character>
</characters>)";
}

// Plain pictures of the sizes the harness glurbs and their companions load, put in the graphics
// cache under their asset ids (so frames and animations exist without the content).
inline void cachePictures() {
  struct Picture {
    const char* id;
    int w, h;
  } pictures[] = {
      {"assets/characters/GlurbNeutralSheet.png", 14 * 8, 14 * 4}, {"assets/characters/BigGlurbBlueSheet.png", 36 * 8, 36 * 4},
      {"assets/characters/HatSnowSheet.png", 22 * 8, 22 * 4},      {"assets/characters/FlutterBirbSheet.png", 26 * 8, 26 * 4},
      {"assets/characters/stunEffect.png", 14 * 10, 14},            {"assets/characters/ghost_neutral.png", 12 * 9, 12},
      {"assets/characters/ghost_king.png", 27 * 9, 27},             {"assets/characters/ghost_hat.png", 14 * 9, 14},
      {"assets/characters/ghost_wing.png", 24 * 9, 24},             {"assets/misc/1particle.png", 1, 1},
      {"assets/misc/2particle.png", 2, 2},                          {"assets/misc/3particle.png", 3, 3},
      {"assets/misc/4particle.png", 4, 4},                          {"assets/misc/bubble_small.png", 17 * 3, 17},
      {"assets/misc/bubble_medium.png", 23 * 3, 23},                {"assets/misc/bubble_large.png", 38 * 3, 38},
      {"assets/misc/rush_particle.png", 3, 3},                      {"assets/ui/Character Select/characters_small.png", 19 * 32, 19},
      {"assets/ui/Character Select/trophy.png", 12, 12},            {"assets/ui/Character Select/ghost.png", 12, 12},
  };
  for (const auto& p : pictures) {
    if (platform::Assets::exists(p.id)) continue;  // the real picture is there
    auto bitmap = platform::BitmapData::create(p.w, p.h, true, 0xFFFFFFFFu);
    auto graphic = PmG::bitmap->add(bitmap, false, std::string(p.id));
    graphic->persist = true;  // kept while no sprite shows it
    graphic->set_destroyOnNoUse(false);
  }
}

// A solid piece of stage.
inline pm::Ref<PmObject> block(double x, double y, double w, double h) {
  auto b = pm::make<PmObject>(x, y, w, h);
  b->set_immovable(true);
  return b;
}

inline bool overlaps(PmObject* a, PmObject* b) {
  return a->x < b->x + b->width && b->x < a->x + a->width && a->y < b->y + b->height && b->y < a->y + a->height;
}

// The harness match: a floor across the screen with walls, two platforms, a spawn area.
class HarnessMatch {
 public:
  pm::Ref<GameState> state;
  pm::Ref<GameSettings> settings;
  // The stage: solid boxes and one-way platforms (the spawn area is the harness's own).
  pm::Ref<GlurbLevel> level;
  pm::Ref<PmObject> floor;
  pm::Ref<PmObject> platformLeft;
  pm::Ref<PmObject> platformRight;
  PmRect* spawnArea = nullptr;

  // Builds the stage into `into` (a match of the caller's), or into a new match state.
  void build(GameState* into = nullptr) {
    // An Elimination match of 3 stock on a record of its own (the stored options stay untouched).
    auto options = GlurbOptions::makeDefaults(GameMode::Elimination);
    options->Stock = 3;
    settings = pm::make<GameSettings>(GameMode::Elimination, nullptr,
                                      GameSettings::makeWinConditions(WinCondition::MostStock, WinCondition::ScoreBattles),
                                      options);
    state = into ? pm::Ref<GameState>(into) : pm::make<GameState>();
    level = pm::make<GlurbLevel>();
    state->level = level;
    floor = block(0, 150, 320, 30);
    level->boxes->add(floor);
    level->boxes->add(block(-20, 0, 20, 180));
    level->boxes->add(block(320, 0, 20, 180));
    platformLeft = block(60, 110, 70, 4);
    platformRight = block(190, 110, 70, 4);
    level->platforms->add(platformLeft);
    level->platforms->add(platformRight);
    spawnArea = PmRect::get(100, 60, 120, 0);
    PmRect* area = spawnArea;
    state->getRandomSpawn = [area] { return PmPoint::get(area->x + PmG::random->float_(0, area->width), area->y); };
  }

  // A stock match (Stock, Score) or a timed one (Deaths) whose score labels show `mode`.
  void setScoreMode(ScoreDisplay mode) {
    settings->options->Match = mode == ScoreDisplay::Deaths ? MatchType::Time : MatchType::Stock;
    settings->winConditions = GameSettings::makeWinConditions(
        mode == ScoreDisplay::Score ? WinCondition::ScoreBattles : WinCondition::MostStock, WinCondition::MostStock);
  }
  // A timed or a stock match (the score labels keep showing what they showed).
  void setTimed(bool timed) {
    ScoreDisplay shown = settings->get_scoreMode();
    settings->options->Match = timed ? MatchType::Time : MatchType::Stock;
    settings->winConditions = GameSettings::makeWinConditions(
        shown == ScoreDisplay::Score ? WinCondition::ScoreBattles : WinCondition::MostStock,
        shown == ScoreDisplay::Score ? WinCondition::ScoreBattles : WinCondition::MostStock);
  }

  void teardown() {
    if (state) state->destroy();
    if (GameState::MAINSTATE == state) GameState::MAINSTATE = nullptr;
    state = nullptr;
    if (level) level->destroy();
    level = nullptr;
    floor = platformLeft = platformRight = nullptr;
    settings = nullptr;
    if (spawnArea) spawnArea->put();
    spawnArea = nullptr;
  }

  // Adds a glurb to the match as the match does (the glurb and its companions in its groups).
  void add(const pm::Ref<GlurbCharacter>& g) {
    state->charArray.push_back(g);
    state->characters->add(g);
  }

  // The match's collision passes for glurbs and their particles, after everything has moved.
  void collide(double elapsed) {
    for (auto& g : state->charArray) {
      if (!g->alive) continue;
      g->footBox->isColliding = false;
      for (auto* group : {level->boxes.get(), level->platforms.get()})
        group->forEach([&](PmBasic* m) {
          auto* o = static_cast<PmObject*>(m);
          if (overlaps(g->footBox.get(), o)) GameState::checkHitboxOverlap(g->footBox.get(), o);
        });
      if (g->isRespawning) continue;
      level->boxes->forEach([&](PmBasic* m) {
        auto* o = static_cast<PmObject*>(m);
        if (overlaps(g.get(), o)) {
          g->checkSquish(o);
          PmObject::separate(g.get(), o);
        }
      });
      if (g->velocity->y > 0 && !g->fallThru)
        level->platforms->forEach([&](PmBasic* m) {
          auto* o = static_cast<PmObject*>(m);
          // Only from above: the glurb's bottom one step earlier lay above the platform's top.
          if (overlaps(g.get(), o) && g->y + g->height - g->velocity->y * elapsed <= o->y + 2)
            PmObject::separate(g.get(), o);
        });
      g->particles->forEach([&](PmBasic* m) {
        auto* p = static_cast<GlurbParticle*>(m);
        if (!p->alive || p->justSpawned > 0) return;
        if (overlaps(p, floor.get())) {
          PmObject::separate(p, floor.get());
          if (std::fabs(p->velocity->y) < 5) {
            p->acceleration->set_y(0);
            p->velocity->set_y(0);
          }
        }
      });
    }
  }

  // Every attack of every glurb, in player order and member order.
  template <typename F>
  void forEachAttack(F f) {
    for (auto& g : state->charArray)
      g->attackGroup->forEach([&](PmBasic* m) {
        auto* a = dynamic_cast<Attack*>(m);
        if (a && a->exists && a->alive) f(a);
      });
  }

  // The match's attack passes after everything has moved: foot boxes on solid attacks; attacks
  // against the ground (a sliding attack is separated, a colliding one then struck), against other
  // players' solid attacks and against platforms from above; then every attack against every glurb
  // it overlaps (`killChararacter`).
  void collideAttacks(double elapsed) {
    for (auto& g : state->charArray) {
      if (!g->alive) continue;
      forEachAttack([&](Attack* a) {
        if (a->isSolid && overlaps(g->footBox.get(), a)) GameState::checkHitboxOverlap(g->footBox.get(), a);
      });
    }
    forEachAttack([&](Attack* a) {
      level->boxes->forEach([&](PmBasic* m) {
        auto* o = static_cast<PmObject*>(m);
        if (!a->alive || !overlaps(a, o)) return;
        if (a->slides) PmObject::separate(a, o);
        if (a->collides) a->collideKill();
      });
    });
    forEachAttack([&](Attack* a) {
      forEachAttack([&](Attack* solid) {
        if (!a->alive || !solid->isSolid || solid == a || solid->ID == a->ID || !overlaps(a, solid)) return;
        bool was = solid->immovable;
        solid->set_immovable(true);
        if (a->slides) PmObject::separate(a, solid);
        solid->set_immovable(was);
        if (a->collides) a->collideKill();
      });
    });
    forEachAttack([&](Attack* a) {
      if (a->velocity->y <= 0) return;
      level->platforms->forEach([&](PmBasic* m) {
        auto* o = static_cast<PmObject*>(m);
        if (!a->alive || !overlaps(a, o) || !(a->y + a->height - a->velocity->y * elapsed < o->y + 2)) return;
        if (a->slides || a->collides) PmObject::separate(a, o);
        if (a->collides) a->collideKill();
      });
    });
  }

  void killCharacters(double elapsed) {
    for (auto& g : state->charArray)
      forEachAttack([&](Attack* a) {
        if (a->alive && g->alive && overlaps(g.get(), a)) a->killChararacter(g.get(), elapsed);
      });
  }

  // One match step: the glurbs and their companions, then the collision passes.
  void step(double elapsed = 1.0 / 60) {
    PmG::elapsed = elapsed;
    for (auto& g : state->charArray) {
      if (g->exists && g->active) g->update(elapsed);
      g->footBox->update(elapsed);
      g->textBox->update(elapsed);
      g->particles->update(elapsed);
      g->attackGroup->update(elapsed);
    }
    collide(elapsed);
    collideAttacks(elapsed);
    killCharacters(elapsed);
  }
};

}  // namespace glurbharness
