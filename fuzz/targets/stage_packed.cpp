// fuzz/targets/stage_packed.cpp — a packed stage file (level.vpx): the bytes through the block
// reader, then the stage text it holds through the XML reader and the stage record reader, and its
// music as a match plays it (streamed, a few blocks decoded from it and a seek back as at a loop).
#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "game/glurbLevel/LevelData.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "platform/sound/PcmBuffer.h"
#include "platform/sound/PcmStream.h"
#include "platform/xml/Xml.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietTraces();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    auto blocks = LevelData::readPacked(std::vector<uint8_t>(data, data + size));
    std::string error;
    if (auto music = platform::PcmBuffer::stream(std::move(blocks.audio), &error); music && music->streamed()) {
      platform::PcmStream reader(music);
      for (size_t f : {size_t(0), music->frames() / 2, size_t(10)}) reader.frames(f);
    }
    LevelDataMap::loadLevelXml("assets/levels/fuzz/", platform::Xml::parse(blocks.text), true);
  } catch (const pm::Error&) {
  }
  return 0;
}
