#pragma once
// PmCamera: a view of the world. Only what the engine foundations pass around exists so far: the
// default camera list and the scroll of the view; the camera proper comes with the rendering.
#include "pebblemint/PmBasic.h"

class PmPoint;

class PmCamera : public PmBasic {
  PM_CLASS(PmCamera)
 public:
  // The camera list of objects that have no list of their own (null until the cameras front end
  // publishes its list).
  static PmCameraList defaultCameras;

  // Scroll of the view in world pixels.
  PmPoint* scroll = nullptr;

  void construct();
  void destroy() override;
};
