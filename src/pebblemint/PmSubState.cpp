/*
 * Puts a coloured fill behind a substate's own drawing and keeps the link back to the state that
 * opened it. The colour stays with the substate and leaves the cameras' colour alone.
 */
#include "pebblemint/PmSubState.h"

#include "core/Property.h"
#include "pebblemint/system/PmBGSprite.h"

PM_CLASS_DEF(PmSubState, PmState, "pebblemint.PmSubState")

void PmSubState::construct(uint32_t bgColor) {
  _created = false;
  PmState::construct();
  openCallback = nullptr;
  closeCallback = nullptr;
  _bgSprite = pm::make<PmBGSprite>();
  set_bgColor(bgColor);
}

uint32_t PmSubState::set_bgColor(uint32_t color) {
  if (_bgSprite)
    if (pm::Ref<platform::BitmapData> pixels = _bgSprite->get_pixels()) pixels->setPixel32(0, 0, color);
  return _bgColor = color;
}

void PmSubState::draw() {
  if (_bgSprite) _bgSprite->draw();
  PmState::draw();
}

void PmSubState::close() {
  // The identity check keeps a substate that was already replaced from closing its successor.
  if (_parentState && _parentState->subState.get() == this) _parentState->closeSubState();
}

void PmSubState::destroy() {
  auto guard = pm::self(this);
  PmState::destroy();
  closeCallback = nullptr;
  openCallback = nullptr;
  _parentState = nullptr;
  _bgSprite = nullptr;
}
