#include "pebblemint/system/PmSplash.h"

#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/input/PmKeyboard.h"
#include "pebblemint/system/frontEnds/CameraFrontEnd.h"
#include "pebblemint/util/PmTimer.h"
#include "pebblemint/util/PmTimerManager.h"

PM_CLASS_DEF(PmSplash, PmState, "pebblemint.system.PmSplash")

const pm::ClassInfo* PmSplash::nextState = nullptr;

void PmSplash::create() {
  _cachedBgColor = PmG::cameras->get_bgColor();
  PmG::cameras->set_bgColor(0xFF000000);
  _cachedTimestep = PmG::fixedTimestep;
  PmG::fixedTimestep = false;
  _cachedAutoPause = PmG::autoPause;
  PmG::autoPause = false;
  if (PmG::keys) PmG::keys->enabled = false;
  _times = {0.041, 0.184, 0.334, 0.495, 0.636};
  _colors = {0x00B922, 0xFFC132, 0xF5274E, 0x3641FF, 0x04CDFB};
  for (double t : _times) pm::make<PmTimer>()->start(t, pm::bind(this, &PmSplash::timerCallback));
}

void PmSplash::timerCallback(PmTimer*) {
  ++_curPart;
  if (_curPart == static_cast<int32_t>(_times.size()))
    pm::make<PmTimer>()->start(FADE_SECONDS, [self = pm::self(this)](PmTimer*) { self->onComplete(); });
}

void PmSplash::onComplete() {
  PmG::cameras->set_bgColor(_cachedBgColor);
  PmG::fixedTimestep = _cachedTimestep;
  PmG::autoPause = _cachedAutoPause;
  if (PmG::keys) PmG::keys->enabled = true;
  if (nextState) {
    pm::Ref<PmState> next(dynamic_cast<PmState*>(nextState->createInstance().get()));
    if (next) PmG::switchState(next);
  }
  if (PmG::game) PmG::game->_gameJustStarted = true;
}

void PmSplash::destroy() {
  _times.clear();
  _colors.clear();
  PmState::destroy();
}
