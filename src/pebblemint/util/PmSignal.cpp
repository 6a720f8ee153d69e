/*
 * Defines the class descriptor of PmSignal0, which is no template.
 */
#include "pebblemint/util/PmSignal.h"

PM_CLASS_DEF(PmSignal0, pm::Object, "pebblemint.util.PmSignal0")
