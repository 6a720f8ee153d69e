#pragma once
// PmCamera: a view of the world. Only what the engine foundations pass around exists so far: the
// default camera list and the scroll of the view; the camera proper comes with the rendering.
#include <cstdint>

#include "pebblemint/PmBasic.h"

class PmPoint;
class PmRect;

class PmCamera : public PmBasic {
  PM_CLASS(PmCamera)
 public:
  // The camera list of objects that have no list of their own (null until the cameras front end
  // publishes its list).
  static PmCameraList defaultCameras;

  // Scroll of the view in world pixels.
  PmPoint* scroll = nullptr;

  // Object queries on the camera's view (isOnScreen, bounding boxes). The visible part of the
  // camera in its own pixels: left and top edge, right and bottom edge (set by the camera proper;
  // here plain values).
  // Left and top of the view rectangle, in game pixels.
  double viewOffsetX = 0;
  double viewOffsetY = 0;
  double viewOffsetWidth = 0;
  double viewOffsetHeight = 0;
  // The default for objects whose own pixel-perfect choice is unset.
  bool pixelPerfectRender = false;
  // With the tile renderer a rectangle on the view needs no change: returns it as it is.
  PmRect* transformRect(PmRect* rect) { return rect; }
  // Geometry read by the pointers (keyboard, mouse and touch)
  // Screen position in unscaled window units.
  double x = 0;
  double y = 0;
  // Size in game pixels.
  int32_t width = 0;
  int32_t height = 0;
  double zoom = 1;
  // The zoom the camera was made with.
  double initialZoom = 1;

  void construct();
  void destroy() override;
};
