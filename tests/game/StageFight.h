#pragma once
// A scripted fight on a shipped stage, for the stage tests and for stage_view: a match state
// holding the stage built from its record and a few local glurbs of the shipped roster, steered by
// a fixed script (each walks toward its nearest rival, jumps, drops through platforms, attacks),
// with the collision passes a match runs for them: glurbs against the stage's boxes and one-way
// platforms and its hazards, and the match's own trigger pass (GameState::triggerPass: its
// triggers against the glurbs and their attacks). Every few seconds the glurb nearest to an
// attacking glurb is knocked out, standing in for attack hits until the match's hit pass exists; the
// knock-outs reach the stage (the sun watches them).
//
// The state reads its stage and number of glurbs from `config()` when it is created.
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Error.h"
#include "game/Attack.h"
#include "game/AttackFunctions.h"
#include "game/CharacterDataMap.h"
#include "game/GameSettings.h"
#include "game/GlurbOptions.h"
#include "game/GlurbCharacter_Local.h"
#include "game/Hitbox.h"
#include "game/JigglySprite.h"
#include "game/JigglyText.h"
#include "game/SwitchFunctions.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbLevel/GlurbLevel.h"
#include "game/glurbLevel/LevelData.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbLevel/LevelHazardObject.h"
#include "game/glurbLevel/LevelMatchLink.h"
#include "game/glurbLevel/LevelTriggerObject.h"
#include "game/states/GameState.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/text/PmText.h"
#include "pebblemint/util/PmSignal.h"

namespace stagefight {

struct Config {
  std::string stage;   // folder name under assets/levels/
  int players = 4;
  bool fight = true;   // false: the glurbs stand where they land
};
inline Config& config() {
  static Config c;
  return c;
}

// What the fight saw, for the tests.
struct Tally {
  int frames = 0;
  int knockouts = 0;
  int hazardContacts = 0;
  int triggerContacts = 0;
  int jumps = 0;
  int attacks = 0;
  double lowestY = 0;  // the lowest any glurb came (largest y)
  int longestAway = 0;  // the most frames in a row a glurb (not respawning) spent out of view
};

// The four glurbs of a stage: a different foursome of the roster for each stage.
inline std::vector<int32_t> rosterPicks(size_t stageIndex, int players, size_t rosterSize) {
  std::vector<int32_t> picks;
  for (int k = 0; k < players; ++k) picks.push_back(int32_t((stageIndex * 4 + size_t(k) * 7) % rosterSize));
  return picks;
}

inline bool touching(const PmObject* a, const PmObject* b) {
  return a->x < b->x + b->width && b->x < a->x + a->width && a->y < b->y + b->height && b->y < a->y + a->height;
}

class StageFightState : public GameState {
  PM_CLASS(StageFightState)
 public:
  pm::Ref<GameSettings> settings;
  std::vector<pm::Ref<GlurbCharacter_Local>> glurbs;
  Tally tally;
  size_t stageIndex = 0;
  std::vector<int> away;  // frames in a row each glurb has been out of view

  void create() override {
    PmState::create();  // this state builds the stage and the glurbs itself
    PmG::random->set_initialSeed(20261213);
    const auto& records = LevelDataMap::get_array();
    LevelData* record = nullptr;
    for (size_t i = 0; i < records.size(); ++i)
      if (records[i]->folder == std::string(LevelDataMap::LEVELS) + config().stage + "/") record = records[i].get(), stageIndex = i;
    if (!record) throw pm::Error("no valid stage named " + config().stage);
    // The stage's view of the match, set before the stage is built (its sun starts watching then).
    LevelMatchLink::matchRunning = true;
    LevelMatchLink::playerCount = config().players;
    LevelMatchLink::glurbKilled = pm::make<PmSignal1<PmSprite*>>();
    level = record->makeLevel();
    add(level);
    glurbKilled->add([](GlurbCharacter* g) {
      if (LevelMatchLink::glurbKilled) LevelMatchLink::glurbKilled->dispatch(g);
    });
    GlurbLevel* stage = level.get();
    getRandomSpawn = [stage] { return stage->getRandomSpawn(); };
    // Stand-ins for attack scripts the program does not hold yet: the attack pose only.
    auto roster = CharacterDataMap::get_Instance();
    for (const auto& entry : roster->array)
      if (!AttackFunctions::exists(entry->attackFunction))
        AttackFunctions::registerScript(entry->attackFunction,
                                        [](double, const pm::Ref<PmTypedGroup>& g, GlurbCharacter*) { return g; });
    settings = pm::make<GameSettings>(GameMode::Swap, SwitchFunctions::freeSwitch,
                                      GameSettings::makeWinConditions(WinCondition::MostStock, WinCondition::ScoreBattles),
                                      GlurbOptions::makeDefaults(GameMode::Swap));
    attacks = pm::make<PmTypedGroup>();
    auto picks = rosterPicks(stageIndex, config().players, roster->array.size());
    for (int i = 0; i < config().players; ++i) {
      settings->picks.push_back({picks[size_t(i)], picks[size_t((i + 1) % config().players)]});
      PmPoint* at = stage->getSpacedSpawn((i + 0.5) / config().players);
      auto in = pm::make<PlayerInputObject>();
      auto g = pm::make<GlurbCharacter_Local>(at->x - 6, at->y - 40, i, in, settings, this);
      at->put();
      g->health = 1000;  // a minute's fight never runs out of stock
      charArray.push_back(g);
      characters->add(g);
      attacks->add(g->attackGroup);  // for the trigger pass; drawn and updated by the state below
      glurbs.push_back(g);
    }
    add(characters);
    for (auto& g : glurbs) {
      add(g->attackGroup);
      add(g->particles);
      add(g->textBox);
      add(g->invincibilityBubble);
    }
    add(level->foreground);
  }

  void destroy() override {
    glurbs.clear();
    level = nullptr;
    settings = nullptr;
    LevelMatchLink::clear();
    GameState::destroy();
  }

  void update(double elapsed) override {
    gameTimer += elapsed;
    ++tally.frames;
    if (config().fight) drive();
    for (auto& g : glurbs) g->footBox->update(elapsed);
    PmState::update(elapsed);
    collide(elapsed);
    away.resize(glurbs.size(), 0);
    for (size_t i = 0; i < glurbs.size(); ++i) {
      auto& g = glurbs[i];
      auto& in = *g->input;
      in.jumpPressed = in.attackPressed = in.swapPressed = in.downPressed = false;
      if (!g->isRespawning) tally.lowestY = std::max(tally.lowestY, g->y);
      bool out = !g->isRespawning && (g->x + g->width < -10 || g->x > 330 || g->y + g->height < -10 || g->y > 190);
      away[i] = out ? away[i] + 1 : 0;
      tally.longestAway = std::max(tally.longestAway, away[i]);
    }
  }

 private:
  // The script: every glurb walks toward its nearest rival, jumps when the rival is above it or
  // now and then, drops through a platform when the rival is below, attacks when close. Every
  // six seconds the glurb nearest to the attacker of the moment is knocked out.
  void drive() {
    int f = tally.frames;
    for (size_t i = 0; i < glurbs.size(); ++i) {
      GlurbCharacter_Local* g = glurbs[i].get();
      auto& in = *g->input;
      GlurbCharacter_Local* rival = nearest(g);
      if (!rival || g->isRespawning) {
        in.left = in.right = in.jumpDown = in.downDown = false;
        continue;
      }
      double dx = (rival->x + rival->width / 2) - (g->x + g->width / 2);
      double dy = (rival->y + rival->height / 2) - (g->y + g->height / 2);
      // Each glurb keeps its own rhythm: it sometimes turns away for a moment.
      bool wander = ((f / 40 + int(i) * 3) % 7) == 0;
      in.right = wander ? dx < 0 : dx > 6;
      in.left = wander ? dx > 0 : dx < -6;
      bool wantJump = (dy < -20 && std::fabs(dx) < 60) || ((f + int(i) * 17) % 97) == 0;
      if (wantJump && g->footIsOnFloor && !in.jumpDown) {
        in.jumpPressed = in.jumpDown = true;
        ++tally.jumps;
      } else if (((f + int(i) * 5) % 24) == 0) {
        in.jumpDown = false;  // let go, so the next jump is a new press
      }
      in.downDown = dy > 30 && std::fabs(dx) < 50 && ((f / 30 + int(i)) % 3) == 0;
      if (in.downDown) in.downPressed = true;
      if (std::fabs(dx) < 28 && std::fabs(dy) < 20 && ((f + int(i) * 11) % 45) == 0) {
        in.attackPressed = in.attackDown = true;
        ++tally.attacks;
      } else {
        in.attackDown = false;
      }
    }
    if (f % 360 == 180) knockOut(size_t(f / 360) % glurbs.size());
  }

  GlurbCharacter_Local* nearest(GlurbCharacter_Local* g) {
    GlurbCharacter_Local* best = nullptr;
    double bestD = 0;
    for (auto& o : glurbs) {
      if (o.get() == g || o->isRespawning || !o->alive) continue;
      double d = std::hypot(o->x - g->x, o->y - g->y);
      if (!best || d < bestD) best = o.get(), bestD = d;
    }
    return best;
  }

  void knockOut(size_t attacker) {
    GlurbCharacter_Local* victim = nearest(glurbs[attacker].get());
    if (!victim || victim->isRespawning || glurbs[attacker]->isRespawning) return;
    if (victim->hit(int32_t(attacker))) ++tally.knockouts;
  }

  // The match's collision passes for the glurbs on this stage.
  void collide(double elapsed) {
    for (auto& g : glurbs) {
      if (!g->alive) continue;
      g->footBox->isColliding = false;
      for (auto* group : {level->boxes.get(), level->platforms.get()})
        group->forEach([&](PmBasic* m) {
          auto* o = static_cast<PmObject*>(m);
          if (o->exists && touching(g->footBox.get(), o)) GameState::checkHitboxOverlap(g->footBox.get(), o);
        });
      if (g->isRespawning) continue;
      level->boxes->forEach([&](PmBasic* m) {
        auto* o = static_cast<PmObject*>(m);
        if (o->exists && touching(g.get(), o)) {
          g->checkSquish(o);
          PmObject::separate(g.get(), o);
        }
      });
      if (g->velocity->y > 0 && !g->fallThru)
        level->platforms->forEach([&](PmBasic* m) {
          auto* o = static_cast<PmObject*>(m);
          if (o->exists && touching(g.get(), o) && g->y + g->height - g->velocity->y * elapsed <= o->y + 2)
            PmObject::separate(g.get(), o);
        });
      level->hazards->forEach([&](PmBasic* m) {
        auto* h = static_cast<LevelHazardObject*>(m);
        if (h->exists && touching(g.get(), h)) {
          h->applyHazard(*g);
          ++tally.hazardContacts;
        }
      });
    }
    // The triggers as the match tests them (a trigger that does not exist gets onEmpty).
    tally.triggerContacts += GameState::triggerPass(level->triggers.get(), characters.get(), attacks.get());
  }
};
PM_CLASS_DEF_INLINE(StageFightState, GameState, "stagefight.StageFightState")

}  // namespace stagefight
