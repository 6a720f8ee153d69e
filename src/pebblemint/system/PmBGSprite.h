#pragma once
// PmBGSprite: a full-screen fill: a one-pixel bitmap whose colour is drawn stretched over every
// visible camera of its camera list (the default cameras). Substates draw their background
// with it.
#include "pebblemint/PmSprite.h"
#include "platform/display/BitmapData.h"

class PmBGSprite : public PmSprite {
  PM_CLASS(PmBGSprite)
 public:
  // The single pixel: the colour shown (opaque white at first).
  pm::Ref<platform::BitmapData> pixels;

  void construct();
  void draw() override;
  void destroy() override;
};
