/*
 * Fills each visible, existing camera's view by scaling a single white pixel, so the cost per
 * camera is one draw call whatever the view size.
 */
#include "pebblemint/system/PmBGSprite.h"

#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"

PM_CLASS_DEF(PmBGSprite, PmSprite, "pebblemint.system.PmBGSprite")

void PmBGSprite::construct() {
  PmSprite::construct();
  makeGraphic(1, 1, PmColor(0xFFFFFFFFu), true, PmG::bitmap->getUniqueKey(std::string("bg_graphic_")));
  scrollFactor->set(0, 0);
}

void PmBGSprite::draw() {
  PmFrame* shown = _frame ? _frame.get() : frame.get();
  if (!shown) return;
  PmCameraList list = get_cameras();
  if (!list) return;
  for (size_t i = 0; i < list->size(); ++i) {
    PmCamera* camera = (*list)[i].get();
    if (!camera || !camera->visible || !camera->exists) continue;
    // The matrix is shared by all passes; without this reset, views 640 and 320 wide would
    // multiply to a scale of 204800.
    _matrix.identity();
    _matrix.scale(camera->viewWidth, camera->viewHeight);
    camera->drawPixels(shown, nullptr, _matrix, &colorTransform, std::nullopt, false, nullptr);
  }
}
