/*
 * Binds a named slot to the shared-object store; on a bound slot, flush and close both end in
 * onDone, which calls the listener and, after a close, unbinds.
 */
#include "pebblemint/util/PmSave.h"

#include "core/Error.h"

PM_CLASS_DEF(PmSave, pm::Object, "pebblemint.util.PmSave")

bool PmSave::bind(const std::string& slotName) {
  // Drops the earlier binding first, so a failed bind leaves the object unbound.
  destroy();
  name = slotName;
  try {
    _sharedObject = platform::SharedObject::getLocal(slotName);
  } catch (const pm::Error&) {
    destroy();
    return false;
  }
  data = _sharedObject->dataObject();
  return true;
}

bool PmSave::flush(int minFileSize, const Listener& onComplete) {
  (void)minFileSize;  // accepted, not passed on
  if (!checkBinding()) return false;
  _onComplete = onComplete;
  int status;
  try {
    status = _sharedObject->flush();
  } catch (const pm::Error&) {
    return onDone(PmSaveStatus::ERROR);
  }
  return onDone(status == platform::SharedObject::FLUSHED ? PmSaveStatus::SUCCESS : PmSaveStatus::PENDING);
}

bool PmSave::close(int minFileSize, const Listener& onComplete) {
  // Set before the flush, because onDone reads it during that call.
  _closeRequested = true;
  return flush(minFileSize, onComplete);
}

bool PmSave::erase() {
  if (!checkBinding()) return false;
  _sharedObject->clear();
  data = std::make_shared<pm::DynamicObject>();
  return true;
}

void PmSave::destroy() {
  _sharedObject = nullptr;
  name.reset();
  data = nullptr;
  _onComplete = nullptr;
  _closeRequested = false;
}

bool PmSave::onDone(PmSaveStatus result) {
  // Keeps this object alive should the listener drop its last outside reference.
  auto guard = pm::self(this);
  if (_onComplete) _onComplete(result == PmSaveStatus::SUCCESS);
  if (_closeRequested) destroy();
  return result == PmSaveStatus::SUCCESS;
}
