#include "pebblemint/input/mouse/GraphicCursor.h"

PM_CLASS_DEF(GraphicCursor, platform::BitmapData, "pebblemint.input.mouse.GraphicCursor")

namespace {

// The arrow: rows 0..19 widen by one pixel every row from the tip; a tail runs down and to the
// right from row 13.
bool inArrow(int x, int y) {
  if (y < 0 || x < 0) return false;
  if (y <= 17) return x <= y * 10 / 17;
  if (y <= 25) {
    int tail = (y - 17) / 2;
    return x >= 4 + tail && x <= 7 + tail;
  }
  return false;
}

}  // namespace

void GraphicCursor::construct(int, int) {
  platform::BitmapData::construct(WIDTH, HEIGHT, true, 0x00000000);
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x) {
      if (inArrow(x, y)) {
        bool edge = !inArrow(x - 1, y) || !inArrow(x + 1, y) || !inArrow(x, y - 1) || !inArrow(x, y + 1);
        setPixel32(x, y, edge ? 0xFF101018u : 0xFFFFFFFFu);
      } else if (inArrow(x - 2, y - 2)) {
        setPixel32(x, y, 0x50000000u);
      }
    }
}
