#include "pebblemint/system/PmBGSprite.h"

#include "pebblemint/PmCamera.h"

PM_CLASS_DEF(PmBGSprite, PmSprite, "pebblemint.system.PmBGSprite")

void PmBGSprite::construct() {
  PmSprite::construct();
  pixels = platform::BitmapData::create(1, 1, true, 0xFFFFFFFF);
}

void PmBGSprite::draw() {
  if (!pixels) return;
  uint32_t c = pixels->getPixel32(0, 0);
  PmCameraList list = get_cameras();
  if (!list) return;
  for (size_t i = 0; i < list->size(); ++i) {
    pm::Ref<PmCamera> camera = (*list)[i];
    if (!camera || !camera->visible || !camera->exists) continue;
    camera->fill(c & 0xFFFFFF, true, ((c >> 24) & 0xFF) / 255.0 * alpha);
  }
}

void PmBGSprite::destroy() {
  pixels = nullptr;
  PmSprite::destroy();
}
