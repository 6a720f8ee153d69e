/*
 * Blends two colours by the base tween's scale, keeps the packed result in `color` and hands it to
 * the sprite on update. Both end colours are read afresh each time, so setting startColor or
 * endColor by name during a run changes the next blend.
 */
#include "pebblemint/tweens/misc/ColorTween.h"

#include <algorithm>

#include "core/Numbers.h"
#include "core/Property.h"
#include "pebblemint/PmSprite.h"

PM_CLASS_DEF(ColorTween, PmTween, "pebblemint.tweens.misc.ColorTween", PM_PROP(color, get_color, set_color),
             PM_PROP(startColor, get_startColor, set_startColor), PM_PROP(endColor, get_endColor, set_endColor),
             PM_FIELD(sprite))

ColorTween* ColorTween::tween(double newDuration, PmColor fromColor, PmColor toColor, PmSprite* target) {
  color = startColor = fromColor;
  endColor = toColor;
  duration = newDuration;
  sprite = target;
  start();
  return this;
}

namespace {

// One channel of the blend: (e - s) * scale + s, truncated toward zero and clamped to 0..255.
uint32_t blendChannel(uint32_t from, uint32_t to, int shift, double scale) {
  double s = static_cast<double>((from >> shift) & 0xFF);
  double e = static_cast<double>((to >> shift) & 0xFF);
  // From 200 to 100 at scale 0.25 gives 175. From 200 to 255 at a scale of 1.2 gives 266, which
  // the clamp cuts to 255.
  int32_t c = pm::toInt32((e - s) * scale + s);
  return static_cast<uint32_t>(std::clamp(c, 0, 255));
}

}  // namespace

void ColorTween::update(double elapsed) {
  auto guard = pm::self(this);
  PmTween::update(elapsed);
  uint32_t from = startColor.u32();
  uint32_t to = endColor.u32();
  uint32_t a = blendChannel(from, to, 24, scale);
  uint32_t r = blendChannel(from, to, 16, scale);
  uint32_t g = blendChannel(from, to, 8, scale);
  uint32_t b = blendChannel(from, to, 0, scale);
  // The clamp keeps each channel within 8 bits, so the shifted parts cannot spill into one
  // another.
  color = PmColor(a << 24 | r << 16 | g << 8 | b);
  if (pm::Ref<PmSprite> target = sprite) {
    target->set_color(color);
    target->set_alpha(static_cast<double>(a) / 255);
  }
}

void ColorTween::destroy() {
  PmTween::destroy();
  sprite = nullptr;
}
