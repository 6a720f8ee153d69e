#pragma once
// BaseScaleMode: how the logical game is fitted to the stage. onMeasure(stage width, height)
// sets the game size back to its initial size, then computes the size the game takes on the
// stage, the device size, the scale and offset, and places the game sprite.
#include <cstdint>

#include "core/Object.h"

class BaseScaleMode : public pm::Object {
  PM_CLASS(BaseScaleMode)
 public:
  // Size in stage pixels the game takes, and the stage size.
  double gameSizeX = 0, gameSizeY = 0;
  double deviceSizeX = 0, deviceSizeY = 0;
  // Stage pixels per logical pixel at zoom 1 (the cameras add their zoom).
  double scaleX = 1, scaleY = 1;
  // Top-left of the game on the stage.
  double offsetX = 0, offsetY = 0;

  void construct() {}
  virtual void onMeasure(int32_t width, int32_t height);

 protected:
  // By default the game fills the stage.
  virtual void updateGameSize(int32_t width, int32_t height);
  void updateDeviceSize(int32_t width, int32_t height);
  void updateScaleOffset();
  void updateGamePosition();
};
