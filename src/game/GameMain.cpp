#include "game/GameMain.h"

#include "game/CharacterDataMap.h"
#include "game/GlurbOptions.h"
#include "game/LifetimeStats.h"
#include "game/MenuMusic.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/networking/Networking.h"
#include "game/states/IntroAnimationState.h"
#include "game/states/optionMenu/AVOptionPage.h"
#include "pebblemint/PmG.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "platform/app/Lib.h"
#include "platform/display/Stage.h"

PM_CLASS_DEF(GameMain, PmGame, "GameMain")

void GameMain::construct() {
  LifetimeStats::storeInit();
  platform::Stage* stage = platform::Lib::stage();
  if (stage) stage->onQuit = &GameMain::onQuit;
  // The loader gives 1 or more (an unusable stored factor reads as the default 3).
  const GlurbOptions::VideoOptions video = GlurbOptions::LoadVideoOptions();
  int32_t factor = video.resolution;
  // A window larger than the screen it opens on is not made: the largest factor that fits serves
  // (and is what the options show); the stored factor is saved back unless the player steps it.
  const int32_t fitting = AVOptionPage::largestFittingResolution();
  AVOptionPage::StoredResolution = 0;
  if (fitting > 0 && factor > fitting) {
    AVOptionPage::StoredResolution = factor;
    AVOptionPage::Resolution = factor = fitting;
  }
  if (stage) stage->resize(WIDTH * factor, HEIGHT * factor);
  PmGame::construct(WIDTH, HEIGHT, &IntroAnimationState::staticClass(), static_cast<double>(factor), FRAMERATE,
                    FRAMERATE, false, video.fullscreen);
  LocalizationStrings::readLanguageData();
  GlurbOptions::LoadOptionsFile();
  GlurbInputManager::initialize();
  // Online, the players of the glurb select and of the match are the sessions' players (this
  // machine's and the other machines'), not every device plugged into this machine.
  GlurbInputManager::isNetworked = [] { return Networking::get().isNetworked(); };
  GlurbInputManager::networkInputs = [] { return Networking::get().getInputs(); };
  LevelDataMap::loadLevelData();
  CharacterDataMap::get_Instance();
  PmG::sound->muteKeys = std::nullopt;
  PmG::sound->volumeUpKeys = std::nullopt;
  PmG::sound->volumeDownKeys = std::nullopt;
  PmG::signals->postGameReset->add(postResetHook());
}

void GameMain::onQuit() {
  LifetimeStats::storeExit();
  // Never raises: a write error is traced, and the game closes all the same.
  GlurbOptions::SaveOptionsFile();
  platform::Lib::close();
}

void GameMain::onPostReset() {
  MenuMusic::initialize();
  PmG::autoPause = false;
}

const pm::Callback<void()>& GameMain::postResetHook() {
  static const pm::Callback<void()> hook(&GameMain::onPostReset);
  return hook;
}
