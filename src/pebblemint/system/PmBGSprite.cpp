#include "pebblemint/system/PmBGSprite.h"

#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/graphics/frames/PmImageFrame.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"

PM_CLASS_DEF(PmBGSprite, PmSprite, "pebblemint.system.PmBGSprite")

void PmBGSprite::construct() {
  PmSprite::construct();
  std::string key = PmG::bitmap->getUniqueKey(std::string("bg_graphic_"));
  _graphic = PmG::bitmap->create(1, 1, PmColor(0xFFFFFFFFu), true, key);
  if (_graphic) {
    _graphic->set_useCount(_graphic->get_useCount() + 1);
    pixels = _graphic->bitmap;
  }
  scrollFactor->set(0, 0);
}

void PmBGSprite::draw() {
  if (!_graphic) return;
  PmImageFrame* image = _graphic->get_imageFrame();
  PmFrame* frame = image ? image->get_frame() : nullptr;
  if (!frame) return;
  PmCameraList list = get_cameras();
  if (!list) return;
  for (size_t i = 0; i < list->size(); ++i) {
    PmCamera* camera = (*list)[i].get();
    if (!camera || !camera->visible || !camera->exists) continue;
    _bgMatrix.identity();
    _bgMatrix.scale(camera->viewWidth, camera->viewHeight);
    camera->drawPixels(frame, nullptr, _bgMatrix, nullptr, std::nullopt, false, nullptr);
  }
}

void PmBGSprite::destroy() {
  if (_graphic) _graphic->set_useCount(_graphic->get_useCount() - 1);
  _graphic = nullptr;
  pixels = nullptr;
  PmSprite::destroy();
}
