// The title screen and the main menu from a test scene: the translation table in the scene's
// language, the players of the default bindings (the first keyboard set: arrows, jump SLASH,
// attack PERIOD, start ENTER), the stage list of the folder the program runs in, fixed random
// draws (also for the main menu intro's bubbles), then the title screen.
// "title-soak" is the same title left alone: every 3600 steps (a minute of play) it writes the
// process's resident memory as "soak minute N rss KB".
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "../engine/EngineScenes.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/states/MainMenuState.h"
#include "game/states/ScreenRoutes.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"

namespace {

class TitleScene : public PmState {
  PM_CLASS(TitleScene)
 public:
  virtual int32_t language() const { return 0; }
  void create() override {
    PmState::create();
    PmG::random->set_currentSeed(20261214);
    MainMenuState::bubbleSeed = 413;
    LocalizationStrings::readLanguageData();
    LocalizationStrings::set_language(language());
    GlurbInputManager::initialize();
    LevelDataMap::loadLevelData();
    PmG::switchState(ScreenRoutes::title());
  }
};
PM_CLASS_DEF(TitleScene, PmState, "scenes.TitleScene")

class TitleSceneZh : public TitleScene {
  PM_CLASS(TitleSceneZh)
 public:
  int32_t language() const override { return 9; }
};
PM_CLASS_DEF(TitleSceneZh, TitleScene, "scenes.TitleSceneZh")

long residentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class TitleSoakScene : public TitleScene {
  PM_CLASS(TitleSoakScene)
 public:
  void create() override {
    static long steps = 0;
    PmG::signals->postUpdate->add(pm::Callback<void()>([] {
      if (++steps % 3600 == 0) {
        std::printf("soak minute %ld rss %ld KB\n", steps / 3600, residentKilobytes());
        std::fflush(stdout);
      }
    }));
    TitleScene::create();
  }
};
PM_CLASS_DEF(TitleSoakScene, TitleScene, "scenes.TitleSoakScene")

}  // namespace

ENGINE_SCENE("title-en", TitleScene, "the title screen and the main menu, English");
ENGINE_SCENE("title-zh", TitleSceneZh, "the title screen and the main menu, Chinese");
ENGINE_SCENE("title-soak", TitleSoakScene, "the title left alone, writing its resident memory every minute");
