// The title screen and the main menu from a test scene: the translation table in the scene's
// language, the players of the default bindings (the first keyboard set: arrows, jump SLASH,
// attack PERIOD, start ENTER), the stage list of the folder the program runs in, fixed random
// draws (also for the main menu intro's bubbles), then the title screen.
// "title-soak" is the same title left alone: every 3600 steps (a minute of play) it writes the
// process's resident memory as "soak minute N rss KB", followed by what explains it: the heap's
// bytes in use (own mappings included) and free, the bytes of the sounds and graphics the caches
// keep, the stages of the demo matches alive on the title (the running one first), and the screen
// ("screen title", or "screen intro" while the intro the attract mode replays runs).
#include <cstdio>
#include <string>

#include "../engine/EngineScenes.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/states/MainMenuState.h"
#include "game/states/GameState.h"
#include "game/states/IntroAnimationState.h"
#include "game/states/ScreenRoutes.h"
#include "game/states/TitleState.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/sound/Sound.h"
#include "platform/system/Allocator.h"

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

size_t cachedSoundBytes() {
  size_t bytes = 0;
  for (const auto& entry : platform::Assets::cache.sounds)
    if (entry.second && entry.second->pcm()) bytes += entry.second->pcm()->samples.size() * sizeof(int16_t);
  return bytes;
}

size_t cachedGraphicBytes() {
  size_t bytes = 0;
  for (const auto& entry : PmG::bitmap->_cache)
    if (entry.second && entry.second->bitmap)
      bytes += size_t(entry.second->bitmap->width()) * size_t(entry.second->bitmap->height()) * 4;
  return bytes;
}

std::string demoStages() {
  auto* title = PmG::game ? dynamic_cast<TitleState*>(PmG::game->_state.get()) : nullptr;
  if (!title) return "-";
  std::string out;
  auto name = [&](const pm::Ref<GameState>& match) {
    if (!match || !match->levelSelect) return;
    std::string folder = match->levelSelect->folder;
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    out += (out.empty() ? "" : ",") + folder.substr(folder.rfind('/') + 1);
  };
  name(title->attractState);
  return out.empty() ? "-" : out;
}

std::string screenName() {
  PmState* state = PmG::game ? PmG::game->_state.get() : nullptr;
  if (dynamic_cast<IntroAnimationState*>(state)) return "intro";
  if (dynamic_cast<TitleState*>(state)) return "title";
  return "other";
}

class TitleSoakScene : public TitleScene {
  PM_CLASS(TitleSoakScene)
 public:
  void create() override {
    static long steps = 0;
    PmG::signals->postUpdate->add(pm::Callback<void()>([] {
      if (++steps % 3600 == 0) {
        const auto heap = platform::Allocator::figures();
        std::printf(
            "soak minute %ld rss %ld KB heap %zu KB free %zu KB sounds %zu KB graphics %zu KB demos %s screen %s\n",
            steps / 3600, platform::Allocator::residentKilobytes(), heap.inUse / 1024, heap.free / 1024,
            cachedSoundBytes() / 1024, cachedGraphicBytes() / 1024, demoStages().c_str(), screenName().c_str());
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
