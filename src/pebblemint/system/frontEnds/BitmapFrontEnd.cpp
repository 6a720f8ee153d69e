#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"

PM_CLASS_DEF(BitmapFrontEnd, pm::Object, "pebblemint.system.frontEnds.BitmapFrontEnd")
