// The intro's last scene from a test scene: "intro-zh" opens the intro at the arena scene (clock
// 37.3 s) in Chinese (Simplified): the scene reveals the Chinese title, then the title screen
// follows. Players of the default bindings, the shipped stages, fixed random draws.
#include "../engine/EngineScenes.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/states/IntroAnimationState.h"
#include "game/states/ScreenRoutes.h"
#include "game/states/intro/ArenaSequence.h"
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
    IntroAnimationState::makeOpeningScene = [](bool) -> pm::Ref<AnimSequence> {
      IntroAnimationState::makeOpeningScene = nullptr;
      IntroAnimationState::animTimer = 37.3;
      return pm::make<ArenaSequence>();
    };
    PmG::switchState(ScreenRoutes::intro());
  }
};
PM_CLASS_DEF(IntroSceneZh, PmState, "scenes.IntroSceneZh")

}  // namespace

ENGINE_SCENE("intro-zh", IntroSceneZh, "the intro's arena scene in Chinese (Simplified), then the title");
