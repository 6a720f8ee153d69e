// The scripted input of headless runs (--input FILE).
#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "platform/app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    platform::InputScript::parse(fuzz::text(data, size), "fuzz.txt");
  } catch (const pm::Error&) {
  }
  return 0;
}
