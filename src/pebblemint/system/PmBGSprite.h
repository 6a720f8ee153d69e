#pragma once
// PmBGSprite: a full-view background colour. Its graphic is one pixel of its own (a unique cached
// graphic under a "bg_graphic_" key); its draw stretches that pixel over the view of every visible
// camera of its camera list with one quad each, from the canvas origin to (viewWidth, viewHeight),
// whatever the sprite's position, scroll factor or scale. The sprite's colour and alpha tint it
// further. A substate draws one before its members and writes its background colour into the
// pixel (get_pixels()->setPixel32), which the next draw samples.
#include "pebblemint/PmSprite.h"

class PmBGSprite : public PmSprite {
  PM_CLASS(PmBGSprite)
 public:
  void construct();
  void draw() override;
};
