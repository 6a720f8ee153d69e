#include "game/Main.h"

#include "game/glurbLevel/LevelDataMap.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/PmState.h"
#include "platform/app/Lib.h"
#include "platform/display/Stage.h"

PM_CLASS_DEF(Main, platform::Sprite, "Main")

void Main::main() { platform::Lib::current().addChild(*pm::make<Main>()); }

void Main::construct() {
  platform::Sprite::construct();
  if (stage()) init(nullptr);
  else addEventListener(platform::Event::ADDED_TO_STAGE, pm::bind(this, &Main::onAddedToStage));
}

void Main::init(platform::Event*) {
  if (hasEventListener(platform::Event::ADDED_TO_STAGE))
    removeEventListener(platform::Event::ADDED_TO_STAGE, pm::bind(this, &Main::onAddedToStage));
  initialize();
  // The engine with the logical 320 × 180 screen at zoom 3 (the 960 × 540 window), 60 steps and 60
  // draws per second, the engine splash first and then an empty state. The game's root object
  // takes this place once the game's screens and loaders exist.
  addChild(*pm::make<PmGame>(320, 180, &PmState::staticClass(), 3.0, 60, 60, false, false));
  // The stage list, read and checked once (every stage and prefab built offline); a faulty folder is
  // left out with a trace line.
  LevelDataMap::loadLevelData();
}

void Main::initialize() {
  platform::Stage* s = stage();
  s->align = platform::StageAlign::BOTTOM_LEFT;
  s->scaleMode = platform::StageScaleMode::NO_SCALE;
}
