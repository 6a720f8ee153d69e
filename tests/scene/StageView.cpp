// stage_view: shows one stage folder the way a match draws it (the stage, then its foreground
// groups), stepping it on the program's clock, for the end-to-end screenshots of stages.
//
//   stage_view --stage NAME [--root DIR] [--glurbs N [--still]] [--headless] [--frames N]
//              [--screenshot FRAME:PATH]...
//
// With --glurbs the stage holds N glurbs of the shipped roster in a scripted fight (--still: they
// only land and stand), as the stage tests run it.
//
// The stage list is read from DIR (default: the directory it is started in), which must hold
// assets/levels/ and the engine's pebblemint/ folder.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Error.h"
#include "game/StageFight.h"
#include "game/glurbLevel/GlurbLevel.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/PmState.h"
#include "pebblemint/math/PmRandom.h"
#include "platform/app/Lib.h"
#include "platform/app/RunOptions.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"

namespace {

std::string stageName;
std::string rootDir;
int glurbCount = 0;

class StageViewState : public PmState {
  PM_CLASS(StageViewState)
 public:
  pm::Ref<GlurbLevel> level;

  void create() override {
    PmG::random->set_initialSeed(20261213);
    LevelDataMap::loadLevelData();
    for (const auto& record : LevelDataMap::get_array()) {
      if (record->folder != std::string(LevelDataMap::LEVELS) + stageName + "/") continue;
      level = record->makeLevel();
      add(level);
      add(level->foreground);
    }
    if (!level) throw pm::Error("stage_view: no valid stage named " + stageName);
  }
};
PM_CLASS_DEF(StageViewState, PmState, "stageview.StageViewState")

void ready() {
  platform::Stage* stage = platform::Lib::stage();
  stage->align = platform::StageAlign::TOP_LEFT;
  stage->scaleMode = platform::StageScaleMode::NO_SCALE;
  platform::LoaderInfo::create(nullptr);
  platform::Assets::initialize();
  if (!rootDir.empty()) platform::Assets::setRoot(rootDir);
  const pm::ClassInfo* first = &StageViewState::staticClass();
  if (glurbCount > 0) {
    stagefight::config().stage = stageName;
    stagefight::config().players = glurbCount;
    first = &stagefight::StageFightState::staticClass();
  }
  platform::Lib::current().addChild(*pm::make<PmGame>(320, 180, first, 3.0, 60, 60, true, false));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--stage" || a == "--root") && i + 1 < argc) {
      (a == "--stage" ? stageName : rootDir) = argv[++i];
    } else if (a == "--glurbs" && i + 1 < argc) {
      glurbCount = std::atoi(argv[++i]);
    } else if (a == "--still") {
      stagefight::config().fight = false;
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (stageName.empty()) {
    std::fprintf(stderr, "stage_view: --stage NAME is required\n");
    return 2;
  }
  platform::RunOptions options;
  if (auto exitCode = platform::RunOptions::fromCommandLine(int(rest.size()), rest.data(), "stage_view", options))
    return *exitCode;
  return pm::runEntry([&]() -> int {
    platform::Lib::configure(options);
    platform::Lib::setPackage("Zandrel", "GlurbGame", "com.zandrel.glurbgame", "0.0.1");
    platform::Lib::create(&ready, 960, 540, 60.0, 0xFFFFFF, platform::Lib::HARDWARE, "GlurbGame");
    return 0;
  });
}
