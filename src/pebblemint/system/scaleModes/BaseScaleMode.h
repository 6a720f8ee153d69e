#pragma once
// BaseScaleMode: fits the logical game into the stage. onMeasure(stage width, height) puts the
// logical size back to the start-up size, works out the size the whole game takes on the stage
// (gameSize, the whole stage here), the scale of that size against the start-up window size
// (logical size × start-up zoom), and the offset of the game in the stage by the alignments, and
// moves the game object there. Cameras read `scale` for their window geometry; the mouse and
// touches divide stage positions by it.
//
// A stage with no area (a minimised window) keeps the last measurement: a zero scale would make
// the cameras vanish and pointer positions meaningless.
#include <cstdint>

#include "core/Object.h"
#include "pebblemint/util/PmHorizontalAlign.h"
#include "pebblemint/util/PmVerticalAlign.h"

class PmPoint;

class BaseScaleMode : public pm::Object {
  PM_CLASS(BaseScaleMode)
 public:
  // The measured stage size, the size of the whole game on it, the scale and the game's
  // top-left corner on the stage; pooled points owned by the scale mode for its life.
  PmPoint* deviceSize = nullptr;
  PmPoint* gameSize = nullptr;
  PmPoint* scale = nullptr;
  PmPoint* offset = nullptr;
  PmHorizontalAlign horizontalAlign = PmHorizontalAlign::CENTER;
  PmVerticalAlign verticalAlign = PmVerticalAlign::CENTER;

  void construct();

  void onMeasure(int32_t width, int32_t height);
  // The size of the whole game on a stage of this size; the base mode fills the stage.
  virtual void updateGameSize(int32_t width, int32_t height);
  void updateDeviceSize(int32_t width, int32_t height);
  void updateScaleOffset();
  void updateOffsetX();
  void updateOffsetY();
  void updateGamePosition();
  PmHorizontalAlign set_horizontalAlign(PmHorizontalAlign value);
  PmVerticalAlign set_verticalAlign(PmVerticalAlign value);
};
