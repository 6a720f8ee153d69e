#pragma once
// RatioScaleMode: the game keeps its aspect ratio. Without fillScreen it is as large as fits,
// between bars; with fillScreen it covers the stage and reaches past it on one axis.
#include "pebblemint/system/scaleModes/BaseScaleMode.h"

class RatioScaleMode : public BaseScaleMode {
  PM_CLASS(RatioScaleMode)
 public:
  bool fillScreen = false;

  void construct(bool fillScreen = false) {
    BaseScaleMode::construct();
    this->fillScreen = fillScreen;
  }

  void updateGameSize(int32_t width, int32_t height) override;
};
