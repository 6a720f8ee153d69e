/*
 * Builds a rubber band from a press to the release and turns what it touches into the selection.
 * update drives it: the press fixes the start point, later updates move the end point, and the
 * release asks Interaction for the items and merges them. Mover can cut this short through
 * cancelSelection, which leaves the selection as it was.
 */
#include "pebblemint/system/debug/interaction/tools/Pointer.h"

#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/input/keyboard/PmKey.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/system/debug/interaction/Interaction.h"
#include "pebblemint/system/debug/interaction/tools/GraphicCursorCross.h"

PM_CLASS_DEF(Pointer, Tool, "pebblemint.system.debug.interaction.tools.Pointer")

Tool* Pointer::init(Interaction* brain) {
  Tool::init(brain);
  _name = "Pointer";
  setButton(pm::make<GraphicCursorCross>());
  setCursor(pm::make<GraphicCursorCross>());
  return this;
}

void Pointer::update() {
  if (!isActive()) return;
  if (_brain->pointerJustPressed && !_selectionHappening) startSelection();
  if (_selectionHappening) {
    _selectionEndPoint = _brain->pebblemintPointer;
    calculateSelectionArea();
  }
  if (_brain->pointerJustReleased) {
    if (_selectionHappening) stopSelection(true);
    // With nothing found, a click on empty space clears the selection, unless Control is held or
    // Mover cancelled the band.
    if (!_itemsInSelectionArea.empty())
      handleItemAddition(_itemsInSelectionArea);
    else if (!_brain->keyPressed(PmKey::CONTROL) && !_selectionCancelled)
      _brain->clearSelection();
  }
}

void Pointer::startSelection() {
  _selectionHappening = true;
  _selectionCancelled = false;
  _selectionStartPoint = _brain->pebblemintPointer;
  _itemsInSelectionArea.clear();
}

// Keeps width and height from going negative when dragging left or up: from x 50 to 30 the width
// -20 becomes 20 and x becomes 30.
void Pointer::calculateSelectionArea() {
  _selectionArea.x = _selectionStartPoint.x;
  _selectionArea.y = _selectionStartPoint.y;
  _selectionArea.width = _selectionEndPoint.x - _selectionStartPoint.x;
  _selectionArea.height = _selectionEndPoint.y - _selectionStartPoint.y;
  if (_selectionArea.width < 0) {
    _selectionArea.width = -_selectionArea.width;
    _selectionArea.x = _selectionStartPoint.x - _selectionArea.width;
  }
  if (_selectionArea.height < 0) {
    _selectionArea.height = -_selectionArea.height;
    _selectionArea.y = _selectionStartPoint.y - _selectionArea.height;
  }
}

void Pointer::stopSelection(bool findItems) {
  if (!_selectionHappening) return;
  _selectionEndPoint = _brain->pebblemintPointer;
  calculateSelectionArea();
  // Searches with the end point just refreshed, and before the area is reset below.
  if (findItems) _brain->findItemsWithinState(_itemsInSelectionArea, PmG::get_state(), _selectionArea);
  _selectionHappening = false;
  _selectionArea = platform::Rectangle(0, 0, 0, 0);
}

void Pointer::cancelSelection() {
  if (!_selectionHappening) return;
  _selectionCancelled = true;
  stopSelection(false);
}

// With Control each found item is toggled: selected ones leave, others join. Without it the old
// selection is dropped first, so the result is just the found items.
void Pointer::handleItemAddition(const std::vector<pm::Ref<PmBasic>>& items) {
  bool adding = _brain->keyPressed(PmKey::CONTROL);
  if (items.empty()) return;
  if (!adding) _brain->clearSelection();
  PmTypedGroup& selection = *_brain->selectedItems;
  for (auto& item : items) {
    bool member = false;
    if (selection.members)
      for (auto& m : *selection.members) member = member || m.get() == item.get();
    if (adding && member)
      selection.remove(item);
    else
      selection.add(item);
  }
}

void Pointer::draw() {
  platform::Graphics* g = _brain->getDebugGraphics();
  if (!g || !_selectionHappening) return;
  // getDebugGraphics returned a surface, so the camera exists. World x 500 with scroll 420 is
  // drawn at 80.
  PmPoint* scroll = PmG::camera->scroll;
  g->lineStyle(0.9, 0xBB0000);
  g->drawRect(_selectionArea.x - scroll->x, _selectionArea.y - scroll->y, _selectionArea.width, _selectionArea.height);
  g->lineStyle();  // ends the outline: later drawing on the surface is not stroked
}

void Pointer::destroy() {
  _itemsInSelectionArea.clear();
  Tool::destroy();
}
