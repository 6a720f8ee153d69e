#include "pebblemint/PmCamera.h"

#include "pebblemint/PmG.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/util/PmDestroyUtil.h"

PM_CLASS_DEF(PmCamera, PmBasic, "pebblemint.PmCamera")

PmCameraList PmCamera::defaultCameras;
double PmCamera::defaultZoom = 1;

void PmCamera::construct(double px, double py, int32_t w, int32_t h, double z) {
  PmBasic::construct();
  scroll = PmPoint::get();
  x = px;
  y = py;
  width = w > 0 ? w : PmG::width;
  height = h > 0 ? h : PmG::height;
  zoom = z == 0 ? defaultZoom : z;
  initialZoom = zoom;
  viewOffsetWidth = width;
  viewOffsetHeight = height;
  flashSprite->addChild(*canvas);
  canvas->scaleX = canvas->scaleY = zoom;
  updateFlashSpritePosition();
}

void PmCamera::destroy() {
  PmBasic::destroy();
  scroll = PmDestroyUtil::put(scroll);
  canvas->graphics.clear();
  if (flashSprite->parent()) flashSprite->parent()->removeChild(*flashSprite);
}

void PmCamera::clearDrawStack() { canvas->graphics.clear(); }

void PmCamera::fill(uint32_t color, bool, double fxAlpha) {
  canvas->graphics.beginFill(color & 0xFFFFFF, fxAlpha);
  canvas->graphics.drawRect(0, 0, width, height);
  canvas->graphics.endFill();
}

void PmCamera::onResize() { updateFlashSpritePosition(); }

void PmCamera::updateFlashSpritePosition() {
  flashSprite->x = x;
  flashSprite->y = y;
}
