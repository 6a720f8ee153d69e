// fuzz/targets/roster.cpp — the roster file (assets/characters/characters.xml): the whole text
// through the reader the game uses at start-up, with its checks of scripts and arguments.
#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "game/CharacterDataMap.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietTraces();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    CharacterDataMap::fromXml(fuzz::text(data, size));
  } catch (const pm::Error&) {
  }
  return 0;
}
