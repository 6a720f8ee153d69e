#include "pebblemint/PmCamera.h"

#include "pebblemint/math/PmPoint.h"
#include "pebblemint/util/PmDestroyUtil.h"

PM_CLASS_DEF(PmCamera, PmBasic, "pebblemint.PmCamera")

PmCameraList PmCamera::defaultCameras;

void PmCamera::construct() {
  PmBasic::construct();
  scroll = PmPoint::get();
}

void PmCamera::destroy() {
  PmBasic::destroy();
  scroll = PmDestroyUtil::put(scroll);
}
