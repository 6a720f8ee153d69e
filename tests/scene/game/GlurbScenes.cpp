// Glurb scenes: two glurbs of the shipped roster on the harness stage (floor, walls, two one-way
// platforms), each played from the keyboard as a local player: player 1 with the arrow keys, Z
// (jump), X (attack) and C (swap); player 2 with A/D/W/S, G, H and J. The scene's match runs the
// glurbs' and attacks' collision passes itself.
#include <memory>

#include "scene/engine/EngineScenes.h"
#include "core/Numbers.h"
#include "game/CharacterDataMap.h"
#include "game/GlurbCharacter_Local.h"
#include "game/GlurbHarness.h"
#include "game/GlurbParticle.h"
#include "game/JigglySprite.h"
#include "game/JigglyText.h"
#include "game/SwitchFunctions.h"
#include "game/glurbInput/InputBindDat.h"
#include "platform/xml/XmlNode.h"
#include "game/glurbInput/KeyMapping.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/states/GameState.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/input/keyboard/PmKey.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/text/PmText.h"

namespace {

pm::Ref<InputBindDat> keys(const char* left, const char* right, const char* up, const char* down, const char* jump,
                           const char* attack, const char* swap) {
  auto set = pm::make<InputBindDat>();
  set->type = "key";
  set->leftBinds.push_back(pm::make<KeyMapping>(std::string(left)));
  set->rightBinds.push_back(pm::make<KeyMapping>(std::string(right)));
  set->upBinds.push_back(pm::make<KeyMapping>(std::string(up)));
  set->downBinds.push_back(pm::make<KeyMapping>(std::string(down)));
  set->jumpBinds.push_back(pm::make<KeyMapping>(std::string(jump)));
  set->attackBinds.push_back(pm::make<KeyMapping>(std::string(attack)));
  set->swapBinds.push_back(pm::make<KeyMapping>(std::string(swap)));
  return set;
}

class GlurbFightScene : public GameState {
  PM_CLASS(GlurbFightScene)
 public:
  glurbharness::HarnessMatch match;

  void create() override {
    PmState::create();  // the harness stands in for the match's own stage and groups
    set_bgColor(0xFF6FA8DC);
    PmG::random->set_currentSeed(20261213);
    CharacterDataMap::get_Instance();  // the shipped roster, checked against the attack file
    match.build(this);
    match.settings->gameMode = GameMode::Swap;
    match.settings->swapFunction = SwitchFunctions::freeSwitch;
    match.settings->picks = {{0, 21}, {5, 20}};
    // The stage, drawn.
    for (auto* group : {match.level->boxes.get(), match.level->platforms.get()})
      group->forEach([&](PmBasic* m) {
        auto* o = static_cast<PmObject*>(m);
        auto look = pm::make<PmSprite>(o->x, o->y);
        bool platform = group == match.level->platforms.get();
        look->makeGraphic(pm::toInt32(o->width), pm::toInt32(o->height), platform ? 0xFF8B5A2B : 0xFF3C6E47);
        add(look);
      });
    add(characters);
    struct Player {
      double x;
      pm::Ref<InputBindDat> set;
    } players[] = {{80, keys("LEFT", "RIGHT", "UP", "DOWN", "Z", "X", "C")},
                   {220, keys("A", "D", "W", "S", "G", "H", "J")}};
    for (int i = 0; i < 2; ++i) {
      auto in = pm::make<PlayerInputObject>();
      in->setMappingsID(players[i].set, 0);
      auto g = pm::make<GlurbCharacter_Local>(players[i].x, 120, i, in, match.settings, this);
      match.add(g);
      add(g->attackGroup);
      add(g->particles);
      add(g->textBox);
      add(g->invincibilityBubble);
      add(g->scoreLabel);
      if (g->secondaryLabel) add(g->secondaryLabel);
      if (g->scoreIcon) add(g->scoreIcon);
    }
  }

  void update(double elapsed) override {
    gameTimer += elapsed;
    // K: the match's own knock-out of player 2.
    if (PmG::keys && PmG::keys->anyJustPressed({PmKey::K}) && charArray.size() > 1 && !charArray[1]->isRespawning)
      charArray[1]->hit(-1);
    for (auto& g : charArray) g->footBox->update(elapsed);
    PmState::update(elapsed);
    match.collide(elapsed);
    match.collideAttacks(elapsed);
    match.killCharacters(elapsed);
  }
};

}  // namespace

PM_CLASS_DEF(GlurbFightScene, GameState, "scenes.GlurbFightScene")
ENGINE_SCENE("glurbs-fight", GlurbFightScene, "two keyboard-driven glurbs on the harness stage");
