#pragma once
// PmMouse lives in pebblemint/input/mouse/PmMouse.h; this name is kept for the includes that use it.
#include "pebblemint/input/mouse/PmMouse.h"
