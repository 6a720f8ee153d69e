/*
 * Tracks one finger: stage coordinates are converted to the pointer's positions, and the input
 * cell's status drives press recording and swipes. Position changes arrive through setXY between
 * steps, while update ages the cell and then acts on its status. A touch can be reused through
 * recycle, which keeps its pooled press point; destroy returns that point and drops the cell.
 */
#include "pebblemint/input/touch/PmTouch.h"

#include "core/Numbers.h"
#include "core/Property.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/input/PmSwipe.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/util/PmDestroyUtil.h"

PM_CLASS_DEF(PmTouch, PmPointer, "pebblemint.input.touch.PmTouch", PM_PROP_RO(touchPointID, get_touchPointID),
             PM_PROP_RO(pressed, get_pressed), PM_PROP_RO(justPressed, get_justPressed),
             PM_PROP_RO(justReleased, get_justReleased), PM_PROP_RO(released, get_released))

void PmTouch::construct(int32_t x, int32_t y, int32_t touchPointID) {
  justPressedTimeInTicks = -1;
  justPressedPosition = PmPoint::get(0, 0);
  displayPoint = platform::Point(0, 0);
  PmPointer::construct();
  input = pm::make<PmInput>(touchPointID);
  setXY(x, y);
}

void PmTouch::setXY(int32_t stageX, int32_t stageY) {
  displayPoint = platform::Point(stageX, stageY);
  // Without a game the stage coordinates are used as they are.
  if (PmG::game) displayPoint = PmG::game->globalToLocal(displayPoint);
  windowToGlobal(displayPoint.x, displayPoint.y, _globalScreenX, _globalScreenY);
  updatePositions();
}

void PmTouch::recycle(int32_t x, int32_t y, int32_t touchPointID) {
  setXY(x, y);
  // A touch whose cell was dropped by destroy gets a new one; otherwise the same cell is kept and
  // only its id and status change.
  if (!input) input = pm::make<PmInput>(touchPointID);
  input->ID = touchPointID;
  input->reset();
}

void PmTouch::update() {
  // After destroy there is no cell, and the step does nothing.
  if (!input) return;
  input->update();
  if (input->current == PmInput::JUST_PRESSED) {
    if (justPressedPosition) justPressedPosition->set(screenX, screenY);
    justPressedTimeInTicks = PmG::game ? PmG::game->ticks : 0;
  } else if (input->current == PmInput::JUST_RELEASED) {
    PmG::swipes.push_back(
        pm::make<PmSwipe>(get_touchPointID(), justPressedPosition, getScreenPosition(), justPressedTimeInTicks));
  }
}

void PmTouch::destroy() {
  input = nullptr;
  justPressedPosition = PmDestroyUtil::put(justPressedPosition);
  displayPoint = platform::Point(0, 0);
}
