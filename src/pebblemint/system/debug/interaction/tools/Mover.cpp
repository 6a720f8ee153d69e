/*
 * Applies the hot spot's movement between two updates to the selected objects. The first update
 * with the button down opens the drag, the following ones move, and the release closes it; the
 * position stored at the end of update links one step to the next.
 */
#include "pebblemint/system/debug/interaction/tools/Mover.h"

#include "pebblemint/PmObject.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/input/keyboard/PmKey.h"
#include "pebblemint/system/debug/interaction/Interaction.h"
#include "pebblemint/system/debug/interaction/tools/GraphicMoverTool.h"
#include "pebblemint/system/debug/interaction/tools/Pointer.h"

PM_CLASS_DEF(Mover, Tool, "pebblemint.system.debug.interaction.tools.Mover")

Tool* Mover::init(Interaction* brain) {
  Tool::init(brain);
  _lastCursorPosition = brain->pebblemintPointer;
  _name = "Mover";
  _shortcut = "Shift";
  setButton(pm::make<GraphicMoverTool>());
  setCursor(pm::make<GraphicMoverTool>());
  return this;
}

void Mover::update() {
  if (!isActive() && !_brain->keyPressed(PmKey::SHIFT)) return;
  if (_brain->pointerPressed) {
    if (!_dragging)
      startDragging();
    else
      doDragging();
  } else if (_brain->pointerJustReleased) {
    stopDragging();
  }
  // Stored after startDragging too, so the first doDragging measures from there: a hot spot going
  // from 100 to 108 moves the objects by 8.
  _lastCursorPosition = _brain->pebblemintPointer;
}

void Mover::startDragging() {
  if (_dragging) return;
  _dragging = true;
  // Matters when Shift starts the drag under another tool: an active Pointer has then already
  // begun a selection for the same press.
  if (_brain->activeTool.get() != this)
    if (auto* pointer = dynamic_cast<Pointer*>(_brain->activeTool.get())) pointer->cancelSelection();
}

void Mover::doDragging() {
  double dx = _brain->pebblemintPointer.x - _lastCursorPosition.x;
  double dy = _brain->pebblemintPointer.y - _lastCursorPosition.y;
  auto& members = _brain->selectedItems->members;
  if (!members) return;
  for (size_t i = 0; i < members->size(); ++i)
    if (auto* object = dynamic_cast<PmObject*>((*members)[i].get())) {
      object->set_x(object->x + dx);
      object->set_y(object->y + dy);
    }
}
