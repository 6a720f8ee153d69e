#pragma once
// GraphicCursor: the engine's built-in mouse cursor, a 24 x 32 arrow with an alpha channel (a
// white arrow with a dark outline and a soft shadow). The size arguments are ignored: the image
// decides its size.
#include "platform/display/BitmapData.h"

class GraphicCursor : public platform::BitmapData {
  PM_CLASS(GraphicCursor)
 public:
  static constexpr int WIDTH = 24;
  static constexpr int HEIGHT = 32;

  void construct(int width = 0, int height = 0);
};
