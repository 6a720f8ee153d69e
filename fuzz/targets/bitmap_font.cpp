// Bitmap-font descriptors (the XML of a bitmap font), read against a 64 × 64 glyph image.
#include <string>

#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "pebblemint/PmG.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/text/PmBitmapFont.h"
#include "platform/display/BitmapData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietTraces();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    auto graphic = PmG::bitmap->add(platform::BitmapData::create(64, 64, true, 0xFFFFFFFF), false,
                                    std::string("fuzz-font"));
    auto font = PmBitmapFont::fromAngelCode(pm::Dynamic(graphic), pm::Dynamic(fuzz::text(data, size)));
    // A null result is passed over. Otherwise one advance is looked up, so the font built from the
    // descriptor is also used, whether or not the input describes an 'A'.
    if (font) font->getCharAdvance('A');
  } catch (const pm::Error&) {
  }
  // Reached after a caught pm::Error too, before the next input adds its graphic under the same
  // key.
  PmG::bitmap->reset();
  return 0;
}
