/*
 * Gives PmKeyboard its class definition and its runtime name.
 */
#include "pebblemint/input/PmKeyboard.h"

PM_CLASS_DEF(PmKeyboard, pm::Object, "pebblemint.input.keyboard.PmKeyboard")
