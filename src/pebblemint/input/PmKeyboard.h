#pragma once
// PmKeyboard lives in pebblemint/input/keyboard/PmKeyboard.h; this name is kept for the includes that use it.
#include "pebblemint/input/keyboard/PmKeyboard.h"
