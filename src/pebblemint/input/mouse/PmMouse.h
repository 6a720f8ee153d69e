#pragma once
// PmMouse: the mouse pointer (PmG.mouse). So far only its position (PmPointer) exists; buttons,
// wheel and cursor come with the input managers.
#include "pebblemint/input/PmPointer.h"

class PmMouse : public PmPointer {
  PM_CLASS(PmMouse)
};
