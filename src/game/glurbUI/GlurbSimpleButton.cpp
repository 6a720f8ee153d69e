/*
 * Shows one half of a two-frame picture according to whether the button is selected. construct
 * cuts the picture and passes the callbacks to the base class, then select and deselect only
 * switch the frame after the base class has done its part.
 */
#include "game/glurbUI/GlurbSimpleButton.h"

#include "core/Numbers.h"
#include "pebblemint/PmG.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"

PM_CLASS_DEF(GlurbSimpleButton, GlurbInteractable, "glurbUI.GlurbSimpleButton")

void GlurbSimpleButton::construct(int32_t x, int32_t y, const pm::Dynamic& picture, Action onPress, Action onAttack,
                                  Action onSwap) {
  GlurbInteractable::construct(onPress, onAttack, onSwap, onPress);
  pm::Ref<PmGraphic> g = PmG::bitmap->add(picture);
  _sprite = pm::make<PmSprite>();
  // Each frame is half the picture's width, so a 48-pixel picture gives two of 24.
  if (g) _sprite->loadGraphic(pm::Dynamic(g), true, pm::toInt32(g->width * 0.5), g->height);
  _sprite->animation->set_frameIndex(0);
  add(_sprite);
  setPosition(x, y);
}

void GlurbSimpleButton::select() {
  GlurbInteractable::select();
  if (_sprite) _sprite->animation->set_frameIndex(1);
}

void GlurbSimpleButton::deselect() {
  GlurbInteractable::deselect();
  if (_sprite) _sprite->animation->set_frameIndex(0);
}

void GlurbSimpleButton::destroy() {
  GlurbInteractable::destroy();
  _sprite = nullptr;
}
