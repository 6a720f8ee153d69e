// Atlas descriptions: the first byte picks the format (TexturePacker JSON or XML, Sparrow, LibGDX,
// SpriteSheetPacker), the rest is the description's text, read against a 64 × 64 image.
#include <optional>
#include <string>

#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "pebblemint/PmG.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmAtlasFrames.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "platform/display/BitmapData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietTraces();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An empty input has no format byte: data[0] would read past its end, and size - 1 would wrap
  // round to a huge length.
  if (size < 1) return 0;
  const std::string description = fuzz::text(data + 1, size - 1);
  try {
    auto graphic = PmG::bitmap->add(platform::BitmapData::create(64, 64, true, 0xFF808080), false,
                                    std::string("fuzz-atlas"));
    const pm::Dynamic source(graphic);
    // The remainder lets every byte value pick a reader: 7 gives 2, Sparrow, and 255 gives 0,
    // TexturePacker JSON. A one-byte input still runs, with an empty description.
    switch (data[0] % 5) {
      case 0: PmAtlasFrames::fromTexturePackerJson(source, pm::Dynamic(description)); break;
      case 1: PmAtlasFrames::fromTexturePackerXml(source, description); break;
      case 2: PmAtlasFrames::fromSparrow(source, description); break;
      case 3: PmAtlasFrames::fromLibGdx(source, description); break;
      default: PmAtlasFrames::fromSpriteSheetPacker(source, description); break;
    }
  } catch (const pm::Error&) {
  }
  // Stands after the catch so that it runs whether the reader returned or threw pm::Error;
  // PmG::bitmap outlives this call.
  PmG::bitmap->reset();
  return 0;
}
