// The store file of a kept record: decoded; a record that decodes is encoded and decoded again.
#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "platform/storage/SharedObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using platform::SharedObject;
  try {
    if (auto record = SharedObject::decode(fuzz::text(data, size))) SharedObject::decode(SharedObject::encode(*record));
  } catch (const pm::Error&) {
  }
  return 0;
}
