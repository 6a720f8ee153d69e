/*
 * Turns focus and presses on a stage icon into calls to the screen: select and deselect switch the
 * icon's frame, select then reports the index, and a press runs the start callback.
 */
#include "game/states/StageButton.h"

PM_CLASS_DEF(StageButton, GlurbInteractable, "states.StageButton")

void StageButton::construct(int32_t index, const std::string& iconPath, IndexAction selectLevel,
                            IndexAction startLevel) {
  IndexAction start = startLevel;
  Action press = [start, index] {
    if (start) start(index);
  };
  GlurbInteractable::construct(press, nullptr, nullptr, press);
  _baseSprite = pm::make<PmSprite>();
  add(_baseSprite);
  _baseSprite->loadGraphic(pm::Dynamic(iconPath), true, FRAME_WIDTH, FRAME_HEIGHT);
  _index = index;
  _selectLevel = std::move(selectLevel);
  _startLevel = std::move(startLevel);
  // Index 7, for example, falls in column 2 of row 1, at (135, 69).
  setPosition(columnX(index), rowY(index));
  deselect();
}

void StageButton::select() {
  // Keeps the button alive through the callback below, should that drop the other references to
  // it.
  auto guard = pm::self(this);
  GlurbInteractable::select();
  if (_baseSprite) _baseSprite->animation->set_frameIndex(0);
  if (_selectLevel) _selectLevel(_index);
}

void StageButton::deselect() {
  auto guard = pm::self(this);
  GlurbInteractable::deselect();
  if (_baseSprite) _baseSprite->animation->set_frameIndex(1);
}

void StageButton::destroy() {
  _selectLevel = nullptr;
  _startLevel = nullptr;
  GlurbInteractable::destroy();
  _baseSprite = nullptr;
}
