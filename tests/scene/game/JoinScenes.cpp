// The player join screen from a test scene, with four keyboard players: the two shipped keyboard
// sets and two more from a binding file of the end-to-end data (IJKL and the number pad). Scripted
// keys steer the icons into the cauldron and start; the game mode select follows with the players'
// cursors. The title screen and the screens after the mode select are the screen routes' own.
// Two more scenes show the names at their most crowded: a full first row of six keyboard sets with
// long names, and eight sets (more than one row).
#include "../engine/EngineScenes.h"
#include "KitScene.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/states/ScreenRoutes.h"
#include "pebblemint/PmG.h"
#include "pebblemint/input/mouse/PmMouse.h"
#include "pebblemint/math/PmRandom.h"

namespace {

class JoinScene : public scenes::KitScene {
  PM_CLASS(JoinScene)
 public:
  void build() override {
    if (PmG::mouse) PmG::mouse->set_visible(false);
    PmG::random->set_currentSeed(20261214);  // the bubbles and the pictures come out the same every run
    GlurbInputManager::controllersFolder = controllers();
    GlurbInputManager::initialize();
    PmG::switchState(ScreenRoutes::playerJoin());
  }
  virtual const char* controllers() const { return "tests/e2e/data/join_controllers/"; }
};
PM_CLASS_DEF(JoinScene, scenes::KitScene, "scenes.JoinScene")
KIT_SCENE(JoinScene, 2, Ru)
KIT_SCENE(JoinScene, 1, Ja)

class JoinRowScene : public JoinScene {
  PM_CLASS(JoinRowScene)
 public:
  const char* controllers() const override { return "tests/e2e/data/join_row_controllers/"; }
};
PM_CLASS_DEF(JoinRowScene, JoinScene, "scenes.JoinRowScene")
KIT_SCENE(JoinRowScene, 2, Ru)
KIT_SCENE(JoinRowScene, 1, Ja)

class JoinCrowdScene : public JoinScene {
  PM_CLASS(JoinCrowdScene)
 public:
  const char* controllers() const override { return "tests/e2e/data/join_crowd_controllers/"; }
};
PM_CLASS_DEF(JoinCrowdScene, JoinScene, "scenes.JoinCrowdScene")

}  // namespace

ENGINE_SCENE("join-en", JoinScene, "the player join screen and the game mode select, English");
ENGINE_SCENE("join-ru", JoinSceneRu, "the player join screen and the game mode select, Russian");
ENGINE_SCENE("join-ja", JoinSceneJa, "the player join screen and the game mode select, Japanese");
ENGINE_SCENE("join-row-en", JoinRowScene, "the player join screen with a full row of six inputs, English");
ENGINE_SCENE("join-row-ru", JoinRowSceneRu, "the player join screen with a full row of six inputs, Russian");
ENGINE_SCENE("join-row-ja", JoinRowSceneJa, "the player join screen with a full row of six inputs, Japanese");
ENGINE_SCENE("join-crowd", JoinCrowdScene, "the player join screen with eight inputs (more than a row)");
