#pragma once
// PmTouchManager lives in pebblemint/input/touch/PmTouchManager.h; this name is kept for the includes that use it.
#include "pebblemint/input/touch/PmTouchManager.h"
