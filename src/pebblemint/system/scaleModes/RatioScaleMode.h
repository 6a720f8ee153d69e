#pragma once
// RatioScaleMode: the game keeps its aspect ratio and is centred on the stage; with fillScreen
// it covers the stage and overflows the other axis instead.
#include "pebblemint/system/scaleModes/BaseScaleMode.h"

class RatioScaleMode : public BaseScaleMode {
  PM_CLASS(RatioScaleMode)
 public:
  bool fillScreen = false;

  void construct(bool fillScreen = false) {
    BaseScaleMode::construct();
    this->fillScreen = fillScreen;
  }

 protected:
  void updateGameSize(int32_t width, int32_t height) override;
};
