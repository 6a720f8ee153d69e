// Glyph sheets: an image whose glyphs are found by their separating colour (fromXNA) or cut in a
// grid (fromMonospace). Bytes: width, height (1..64 each), background colour (4), cell width and
// height, a letter count, then the letters and the pixels (4 bytes each, the rest left clear).
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/text/PmBitmapFont.h"
#include "platform/display/BitmapData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietTraces();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  const int width = 1 + data[0] % 64, height = 1 + data[1] % 64;
  uint32_t background = 0;
  std::memcpy(&background, data + 2, 4);
  const int cellW = data[6] % 20 - 2, cellH = data[7] % 20 - 2;
  size_t pos = 9;
  const size_t letterCount = std::min<size_t>(data[8], size - pos);
  std::optional<std::string> letters;
  if (letterCount > 0) letters = fuzz::text(data + pos, letterCount);
  pos += letterCount;
  auto sheet = platform::BitmapData::create(width, height, true, 0);
  for (int i = 0; i < width * height && pos + 4 <= size; ++i, pos += 4) {
    uint32_t argb;
    std::memcpy(&argb, data + pos, 4);
    sheet->setPixel32(i % width, i / width, argb);
  }
  try {
    PmBitmapFont::fromXNA(pm::Dynamic(sheet->clone()), letters, background);
  } catch (const pm::Error&) {
  }
  PmPoint* cell = PmPoint::get(cellW, cellH);
  try {
    PmBitmapFont::fromMonospace(pm::Dynamic(sheet), letters, cell);
  } catch (const pm::Error&) {
  }
  cell->put();
  PmG::bitmap->reset();
  return 0;
}
