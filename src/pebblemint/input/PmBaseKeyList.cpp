/*
 * Answers key queries for one fixed status by passing each to the manager's checkStatus, so the
 * list holds no key state itself. With no manager set, every query is false.
 */
#include "pebblemint/input/PmBaseKeyList.h"

#include "core/Property.h"
#include "pebblemint/input/PmKeyManager.h"

PM_CLASS_DEF(PmBaseKeyList, pm::Object, "pebblemint.input.PmBaseKeyList", PM_FIELD(status),
             PM_PROP_RO(ANY, get_ANY))

void PmBaseKeyList::construct(int32_t s, PmKeyManagerBase* manager) {
  pm::Object::construct();
  status = s;
  keyManager = manager;
}

bool PmBaseKeyList::check(int32_t keyCode) { return keyManager && keyManager->checkStatus(keyCode, status); }

bool PmBaseKeyList::get_ANY() {
  if (!keyManager) return false;
  for (const auto& cell : keyManager->_keyListArray)
    if (cell && keyManager->checkStatus(cell->ID, status)) return true;
  return false;
}
