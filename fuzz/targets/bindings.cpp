// fuzz/targets/bindings.cpp — a binding file (a user's file in the controllers folder, or the
// shipped defaults): the text through the reader start-up calls for each file. The sets it keeps
// are dropped before the next input.
#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "game/glurbInput/GlurbInputManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietTraces();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    GlurbInputManager::readBindings(fuzz::text(data, size), true, "fuzz.xml");
  } catch (const pm::Error&) {
  }
  GlurbInputManager::gamepadBindings.clear();
  return 0;
}
