#include "pebblemint/system/scaleModes/BaseScaleMode.h"

#include "pebblemint/math/PmPoint.h"

PM_CLASS_DEF(BaseScaleMode, pm::Object, "pebblemint.system.scaleModes.BaseScaleMode")

void BaseScaleMode::construct() {
  pm::Object::construct();
  deviceSize = PmPoint::get();
  gameSize = PmPoint::get();
  scale = PmPoint::get();
  offset = PmPoint::get();
}
