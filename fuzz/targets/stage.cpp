// fuzz/targets/stage.cpp — a stage folder's level.xml: the text through the stage record reader and
// then the stage check the game runs on every stage at start-up (the whole stage and every prefab
// built offline, delays never run). A stage the check lets through is then built as a match builds
// it and run for a few seconds of frames (its events, delays, repeaters, template spawns, motions
// and drawing), so what a stage does while it runs is within reach too. The folder is a small
// stage of the tests, so that the images a stage names can be found; the engine runs headless
// around it, as in the game.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "game/glurbLevel/GlurbLevel.h"
#include "game/glurbLevel/LevelData.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbLevel/LevelObject.h"
#include "game/glurbLevel/LevelXml.h"
#include "pebblemint/PmG.h"
#include "pebblemint/util/PmTimer.h"
#include "pebblemint/util/PmTimerManager.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/PmState.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/xml/Xml.h"

#ifndef GLURB_SOURCE_DIR
#define GLURB_SOURCE_DIR "."
#endif

namespace {

class FuzzState : public PmState {
  PM_CLASS(FuzzState)
};
PM_CLASS_DEF_INLINE(FuzzState, PmState, "fuzz.FuzzState")

pm::Ref<platform::Stage> stage;
pm::Ref<PmGame> game;
int32_t fuzzClock = 1000;

// The frames a stage that passes its check runs: three seconds of the game's 60 a second.
constexpr int kFramesRun = 180;

void enterFrame() {
  fuzzClock += 17;
  platform::Event e(platform::Event::ENTER_FRAME);
  game->onEnterFrame(e);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietTraces();
  namespace fs = std::filesystem;
  const std::string source = GLURB_SOURCE_DIR;
  const fs::path root = fs::temp_directory_path() / ("glurb-fuzz-stage-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "assets/levels");
  fs::create_directory_symlink(source + "/tests/game/glurbLevel/stages/meadow", root / "assets/levels/meadow");
  fs::create_directory_symlink(source + "/pebblemint", root / "pebblemint");
  platform::Assets::setRoot(root.string());
  static const fs::path made = root;
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(made, ignored);
  });
  stage = pm::make<platform::Stage>(960, 540);
  game = pm::make<PmGame>(320, 180, &FuzzState::staticClass(), 3.0, 60, 60, true, false);
  game->getTimer = [] { return fuzzClock; };
  stage->addChild(*game);
  platform::Event e(platform::Event::ENTER_FRAME);
  game->onEnterFrame(e);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pm::Ref<platform::XmlNode> level;
  std::string folder;
  try {
    auto document = platform::Xml::parse(fuzz::text(data, size));
    auto record = LevelDataMap::loadLevelXml("assets/levels/meadow/", document, false);
    GlurbLevel::check(record->folder, *document->firstElement("level"));
    level = LevelXml::copy(*document->firstElement("level"));
    folder = record->folder;
  } catch (const std::exception& e) {
    // The game skips such a stage with its reason (any error the reader or builder raises).
    if (std::getenv("GLURB_FUZZ_VERBOSE")) std::fprintf(stderr, "refused: %s\n", e.what());
    return 0;
  }
  // Listed: a match builds it and runs it in the running state, whose timers carry its delays.
  // Nothing may escape from here: a match has no answer to an error of a stage it runs.
  {
    auto built = pm::make<GlurbLevel>(folder, level);
    PmG::get_state()->add(built);
    for (int i = 0; i < kFramesRun; ++i) enterFrame();
    PmG::get_state()->remove(built, true);
    built->destroy();
  }
  // What the run left behind goes, as a state switch clears it: delays waiting on the global
  // timer manager, the render queue, the pictures the stage decoded.
  if (PmTimer::globalManager) PmTimer::globalManager->clear();
  LevelObject::ClearRenderQueue();
  platform::Assets::cache.clear();
  return 0;
}
