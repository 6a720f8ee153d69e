#pragma once
// PmTouch: one touch point. So far only its position (PmPointer) exists; its input cell and the
// touch manager come with the input managers.
#include "pebblemint/input/PmPointer.h"

class PmTouch : public PmPointer {
  PM_CLASS(PmTouch)
};
