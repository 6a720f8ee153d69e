#include "pebblemint/input/PmSwipe.h"

PM_CLASS_DEF(PmSwipe, pm::Object, "pebblemint.input.PmSwipe")
