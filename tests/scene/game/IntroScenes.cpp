// The intro from a test scene: "intro-zh" plays the first intro of a run (with the presented-by
// scene) in Chinese (Simplified), whose arena scene reveals the Chinese title, then the title
// screen. Players of the default bindings, the shipped stages, fixed random draws.
#include "../engine/EngineScenes.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/states/ScreenRoutes.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"

namespace {

class IntroSceneZh : public PmState {
  PM_CLASS(IntroSceneZh)
 public:
  void create() override {
    PmState::create();
    PmG::random->set_currentSeed(20261214);
    LocalizationStrings::readLanguageData();
    LocalizationStrings::set_language(9);
    GlurbInputManager::initialize();
    LevelDataMap::loadLevelData();
    PmG::switchState(ScreenRoutes::intro());
  }
};
PM_CLASS_DEF(IntroSceneZh, PmState, "scenes.IntroSceneZh")

}  // namespace

ENGINE_SCENE("intro-zh", IntroSceneZh, "the first intro of a run in Chinese (Simplified), then the title");
