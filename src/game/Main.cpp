/*
 * Puts the main sprite on the stage and starts the game from there. Start-up is held back until a
 * stage exists, because `initialize` writes to it.
 */
#include "game/Main.h"

#include "game/GameMain.h"
#include "platform/app/Lib.h"
#include "platform/display/Stage.h"

PM_CLASS_DEF(Main, platform::Sprite, "Main")

void Main::main() { platform::Lib::current().addChild(*pm::make<Main>()); }

void Main::construct() {
  platform::Sprite::construct();
  // In `main` the sprite is made before it is added, so it usually waits for the event here.
  if (stage()) init(nullptr);
  else addEventListener(platform::Event::ADDED_TO_STAGE, pm::bind(this, &Main::onAddedToStage));
}

void Main::init(platform::Event*) {
  // Without this, adding the sprite to a stage again would start the game twice.
  if (hasEventListener(platform::Event::ADDED_TO_STAGE))
    removeEventListener(platform::Event::ADDED_TO_STAGE, pm::bind(this, &Main::onAddedToStage));
  initialize();
  // The game's root object: it loads the game's data and starts the engine.
  addChild(*pm::make<GameMain>());
}

void Main::initialize() {
  platform::Stage* s = stage();
  s->align = platform::StageAlign::BOTTOM_LEFT;
  s->scaleMode = platform::StageScaleMode::NO_SCALE;
}
