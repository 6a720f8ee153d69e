/*
 * Compares y through byValues: ASCENDING with 10 and 20 gives -1.
 */
#include "pebblemint/util/PmSort.h"

#include "pebblemint/PmObject.h"

int32_t PmSort::byY(int32_t order, PmBasic* obj1, PmBasic* obj2) {
  return byValues(order, static_cast<PmObject*>(obj1)->y, static_cast<PmObject*>(obj2)->y);
}
