// fuzz/targets/stage_packed.cpp — a packed stage file (level.vpx): the bytes through the block
// reader, then the stage text it holds through the XML reader and the stage record reader.
#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "game/glurbLevel/LevelData.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "platform/xml/Xml.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietTraces();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    auto blocks = LevelData::readPacked(std::vector<uint8_t>(data, data + size));
    LevelDataMap::loadLevelXml("assets/levels/fuzz/", platform::Xml::parse(blocks.text), true);
  } catch (const pm::Error&) {
  }
  return 0;
}
