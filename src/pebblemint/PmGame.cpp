#include "pebblemint/PmGame.h"

#include "core/Property.h"

PM_CLASS_DEF(PmGame, platform::Sprite, "pebblemint.PmGame", PM_FIELD(ticks))

void PmGame::construct() {
  platform::Sprite::construct();
  _inputContainer = pm::make<platform::Sprite>();
  addChild(*_inputContainer);
}
