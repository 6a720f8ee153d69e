#include "pebblemint/PmSprite.h"

#include "core/Property.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/util/PmDestroyUtil.h"

PM_CLASS_DEF(PmSprite, PmObject, "pebblemint.PmSprite", PM_PROP(alpha, get_alpha, set_alpha),
             PM_PROP(facing, get_facing, set_facing), PM_PROP(flipX, get_flipX, set_flipX),
             PM_PROP(flipY, get_flipY, set_flipY))

void PmSprite::construct(double px, double py, const pm::Dynamic& simpleGraphic) {
  PmObject::construct(px, py);
  (void)simpleGraphic;  // loading graphics comes with the graphics cache
}

void PmSprite::initVars() {
  PmObject::initVars();
  offset = PmPoint::get(0, 0);
  origin = PmPoint::get(0, 0);
  scale = PmPoint::get(1, 1);
  _halfSize = PmPoint::get(0, 0);
}

void PmSprite::destroy() {
  PmObject::destroy();
  offset = PmDestroyUtil::put(offset);
  origin = PmDestroyUtil::put(origin);
  scale = PmDestroyUtil::put(scale);
  _halfSize = PmDestroyUtil::put(_halfSize);
  set_blend(std::nullopt);
}

void PmSprite::update(double elapsed) { PmObject::update(elapsed); }

void PmSprite::draw() {}

pm::Ref<PmSprite> PmSprite::clone() {
  pm::Ref<PmSprite> s = pm::make<PmSprite>();
  s->loadGraphicFromSprite(this);
  return s;
}

PmSprite* PmSprite::loadGraphicFromSprite(PmSprite* sprite) {
  bakedRotationAngle = sprite->bakedRotationAngle;
  set_clipRect(sprite->clipRect);
  return this;
}

void PmSprite::resetHelpers() {}

PmPointList PmSprite::replaceColor(PmColor, PmColor, bool fetchPositions) {
  return fetchPositions ? std::make_shared<std::vector<PmPoint*>>() : nullptr;
}

void PmSprite::updateColorTransform() {}

bool PmSprite::pixelsOverlapPoint(PmPoint*, int32_t, PmCamera*) { return false; }

void PmSprite::calcFrame(bool) {}

int32_t PmSprite::set_facing(int32_t direction) {
  auto it = _facingFlip.find(direction);
  if (it != _facingFlip.end()) {
    set_flipX(it->second.x);
    set_flipY(it->second.y);
  }
  return facing = direction;
}

double PmSprite::set_alpha(double value) {
  if (value > 1) value = 1;
  if (value < 0) value = 0;
  if (value == alpha) return alpha;
  alpha = value;
  updateColorTransform();
  return alpha;
}

PmColor PmSprite::set_color(PmColor value) {
  if (color == value) return value;
  color = value;
  updateColorTransform();
  return color;
}

PmBlendMode PmSprite::set_blend(PmBlendMode value) { return blend = value; }

PmRect* PmSprite::set_clipRect(PmRect* rect) {
  if (rect) rect->round();
  clipRect = rect;
  return rect;
}

bool PmSprite::set_flipX(bool value) {
  _facingHorizontalMult = value ? -1 : 1;
  if (value != flipX) dirty = true;
  return flipX = value;
}

bool PmSprite::set_flipY(bool value) {
  _facingVerticalMult = value ? -1 : 1;
  if (value != flipY) dirty = true;
  return flipY = value;
}

void PmSprite::setFacingFlip(int32_t direction, bool fx, bool fy) { _facingFlip[direction] = FacingFlip{fx, fy}; }

pm::Ref<PmFrame> PmSprite::set_frame(const pm::Ref<PmFrame>& value) {
  frame = value;
  if (!frame && frames && numFrames > 0) frame = frames->getByIndex(0);
  if (frame) dirty = true;
  return frame;
}
