#include "pebblemint/input/mouse/PmMouse.h"

#include "pebblemint/PmG.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"

PM_CLASS_DEF(PmMouse, PmPointer, "pebblemint.input.mouse.PmMouse")

// Input manager list and cursor (engine core)
void PmMouse::construct(const pm::Ref<platform::Sprite>& cursorContainer) {
  _cursorContainer = cursorContainer;
  PmG::signals->gameStarted->add(pm::bind(this, &PmMouse::onGameStart));
}

void PmMouse::destroy() {
  PmG::signals->gameStarted->remove(pm::bind(this, &PmMouse::onGameStart));
  _cursorContainer = nullptr;
}
