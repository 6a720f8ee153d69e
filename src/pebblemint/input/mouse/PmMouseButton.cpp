/*
 * Ages one mouse button and turns each release it observes into a swipe. Stage handlers only press
 * or release the cell; update does the recording, reading the pointer from PmG::mouse, whose
 * positions must already be refreshed for the step. The press position is a pooled point taken in
 * construct and given back in destroy.
 */
#include "pebblemint/input/mouse/PmMouseButton.h"

#include "core/Property.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/input/PmSwipe.h"
#include "pebblemint/input/mouse/PmMouse.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/util/PmDestroyUtil.h"

PM_CLASS_DEF(PmMouseButton, PmInput, "pebblemint.input.mouse.PmMouseButton", PM_FIELD(justPressedTimeInTicks))

void PmMouseButton::construct(int32_t id) {
  justPressedTimeInTicks = -1;
  justPressedPosition = PmPoint::get(0, 0);
  PmInput::construct(id);
}

PmMouseButton* PmMouseButton::getByID(int32_t id) {
  PmMouse* mouse = PmG::mouse.get();
  if (!mouse) return nullptr;
  switch (id) {
    case LEFT: return mouse->_leftButton.get();
    case MIDDLE: return mouse->_middleButton.get();
    case RIGHT: return mouse->_rightButton.get();
    default: return nullptr;
  }
}

void PmMouseButton::update() {
  // Ageing runs first so that the branches below test the status left for this step.
  PmInput::update();
  PmMouse* mouse = PmG::mouse.get();
  int32_t ticks = PmG::game ? PmG::game->ticks : 0;
  if (current == JUST_PRESSED) {
    // The existing point is overwritten in place. Without a mouse the old position stays, though
    // the time is still updated.
    if (justPressedPosition && mouse) justPressedPosition->set(mouse->screenX, mouse->screenY);
    justPressedTimeInTicks = ticks;
  } else if (current == JUST_RELEASED) {
    PmPoint* end = mouse ? mouse->getScreenPosition() : PmPoint::get();
    PmG::swipes.push_back(pm::make<PmSwipe>(ID, justPressedPosition, end, justPressedTimeInTicks));
  }
}

void PmMouseButton::onDown(platform::Event&) {
  if (PmG::mouse && PmG::mouse->enabled) press();
}

void PmMouseButton::onUp(platform::Event&) {
  if (PmG::mouse && PmG::mouse->enabled) release();
}

void PmMouseButton::destroy() { justPressedPosition = PmDestroyUtil::put(justPressedPosition); }
