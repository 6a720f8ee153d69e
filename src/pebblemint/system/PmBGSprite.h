#pragma once
// PmBGSprite: a full-view background colour. Its graphic is one pixel of its own (a unique cached
// graphic under a "bg_graphic_" key); its draw stretches that pixel over the whole view of every
// visible camera of its camera list with one quad each, whatever the camera's size, position or
// scroll. A substate draws one before its members and writes its background colour into the pixel.
#include "pebblemint/PmSprite.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/math/PmMatrix.h"
#include "platform/display/BitmapData.h"


class PmBGSprite : public PmSprite {
  PM_CLASS(PmBGSprite)
 public:
  // The single pixel: the colour shown (opaque white at first).
  pm::Ref<platform::BitmapData> pixels;
  pm::Ref<PmGraphic> _graphic;
  PmMatrix _bgMatrix;

  void construct();
  void draw() override;
  void destroy() override;
};
