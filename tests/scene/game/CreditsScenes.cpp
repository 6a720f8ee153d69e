// The credits screen from a test scene, in each of the ten languages: the translation table in the
// scene's language, the players of the default bindings (the first keyboard set: jump SLASH, attack
// PERIOD, start ENTER), the stage list of the folder the program runs in, fixed random draws, then
// the credits. At their end (or on a press) they hand over to the title screen.
#include <string>

#include "../engine/EngineScenes.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/states/ScreenRoutes.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"

namespace {

template <int Language>
class CreditsScene : public PmState {
 public:
  void create() override {
    PmState::create();
    PmG::random->set_currentSeed(20261214);
    LocalizationStrings::readLanguageData();
    LocalizationStrings::set_language(Language);
    GlurbInputManager::initialize();
    LevelDataMap::loadLevelData();
    PmG::switchState(ScreenRoutes::credits());
  }
};

#define CREDITS_SCENE(NAME, LANGUAGE, CLASS, TEXT) \
  class CLASS : public CreditsScene<LANGUAGE> {    \
    PM_CLASS(CLASS)                                \
  };                                               \
  PM_CLASS_DEF(CLASS, PmState, "scenes." #CLASS)   \
  ENGINE_SCENE(NAME, CLASS, "the credits, " TEXT)

CREDITS_SCENE("credits-en", 0, CreditsSceneEn, "English");
CREDITS_SCENE("credits-ja", 1, CreditsSceneJa, "Japanese");
CREDITS_SCENE("credits-ru", 2, CreditsSceneRu, "Russian");
CREDITS_SCENE("credits-es", 3, CreditsSceneEs, "Spanish");
CREDITS_SCENE("credits-it", 4, CreditsSceneIt, "Italian");
CREDITS_SCENE("credits-fr", 5, CreditsSceneFr, "French");
CREDITS_SCENE("credits-pt", 6, CreditsScenePt, "Brazilian Portuguese");
CREDITS_SCENE("credits-de", 7, CreditsSceneDe, "German");
CREDITS_SCENE("credits-zht", 8, CreditsSceneZhT, "traditional Chinese");
CREDITS_SCENE("credits-zh", 9, CreditsSceneZh, "simplified Chinese");

}  // namespace
