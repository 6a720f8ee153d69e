#include "game/states/optionMenu/OptionSelectBackground.h"

#include "pebblemint/PmSprite.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/tweens/misc/VarTween.h"
#include "pebblemint/util/PmSpriteUtil.h"

PM_CLASS_DEF(OptionSelectBackground, PmTypedGroup, "OptionSelectBackground")

void OptionSelectBackground::construct() {
  PmTypedGroup::construct();
  _lCap = pm::make<PmSprite>(0, 0, pm::Dynamic(std::string(END_CAP)));
  add(_lCap);
  _center = pm::make<PmSprite>(4, 0);
  // A light band with a dark rim (as the end caps): the selected row stands out from the pale
  // window and its dark values stay readable on it.
  _center->makeGraphic(1, 17, PmColor(FILL), true);
  PmSpriteUtil::drawRect(_center.get(), 0, 0, 1, 1, RIM);
  PmSpriteUtil::drawRect(_center.get(), 0, 16, 1, 1, RIM);
  _center->origin->set(0, 0);
  add(_center);
  _rCap = pm::make<PmSprite>(5, 0, pm::Dynamic(std::string(END_CAP)));
  _rCap->set_flipX(true);
  add(_rCap);
}

void OptionSelectBackground::select(double x, double y, double width) {
  // Hidden, it stands where it was last (a button that went): it shows at the new place at once
  // (the slide below still overtakes one running from before).
  if (!visible) selectImmediate(x, y, width);
  PmTween::tween(_lCap.get(), VarTween::values({{"x", x}, {"y", y}}), SLIDE_TIME);
  PmTween::tween(_center.get(), VarTween::values({{"x", x + 4}, {"y", y}}), SLIDE_TIME);
  // The scale is a pooled point the sprite owns: tweened as a number, the sprite held meanwhile.
  pm::Ref<PmSprite> center = _center;
  PmTween::num(center->scale->x, width - 8, SLIDE_TIME, {}, [center](double v) { center->scale->x = v; });
  PmTween::tween(_rCap.get(), VarTween::values({{"x", x + width - 4}, {"y", y}}), SLIDE_TIME);
}

void OptionSelectBackground::selectImmediate(double x, double y, double width) {
  set_visible(true);
  _lCap->setPosition(x, y);
  _center->setPosition(x + 4, y);
  _center->scale->x = width - 8;
  _rCap->setPosition(x + width - 4, y);
}
