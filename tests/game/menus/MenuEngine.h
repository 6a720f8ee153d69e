#pragma once
// The running engine that the menu screens' tests start: a headless game over the source tree's
// assets with a store folder of the test's own, a clock the test advances, a first state of the
// test's choosing, the random source seeded, the translation table in English and no widget
// selected.
#include <cstdint>
#include <filesystem>
#include <string>

#include "TestDirs.h"
#include "core/Ref.h"
#include "game/GlurbInteractable.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/core/EngineTestSupport.h"
#include "pebblemint/math/PmRandom.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/storage/SharedObject.h"

namespace menutest {

// Starts the engine into `stage` and `game` (one step taken); the engine's timer reads `clock`. The
// store folder is the test's own (`storeFolder` names it: glurbTestOwnFolder); endMenuStore removes it.
inline void startMenuEngine(pm::Ref<platform::Stage>& stage, pm::Ref<PmGame>& game, int32_t& clock,
                            const pm::ClassInfo* firstState, const std::string& storeFolder) {
  platform::SharedObject::setStoreDirectory(glurbTestOwnFolder(storeFolder));
  platform::SharedObject::resetForTests();
  platform::Assets::setRoot(GLURB_SOURCE_DIR);
  enginetest::resetEngineGlobals();
  stage = pm::make<platform::Stage>(960, 540);
  game = pm::make<PmGame>(320, 180, firstState, 3.0, 60, 60, true, false);
  game->getTimer = [&clock] { return clock; };
  stage->addChild(*game);
  clock += 17;
  platform::Event e(platform::Event::ENTER_FRAME);
  game->onEnterFrame(e);
  PmG::random->set_initialSeed(4242);
  LocalizationStrings::readLanguageData();
  LocalizationStrings::set_language(0);
  GlurbInteractable::resetStatics();
}

// Forgets the store, removes the test's store folder and goes back to the default store folder.
inline void endMenuStore() {
  platform::SharedObject::resetForTests();
  std::error_code ignored;
  std::filesystem::remove_all(platform::SharedObject::storeDirectory(), ignored);
  platform::SharedObject::setStoreDirectory("");
}

}  // namespace menutest
