#pragma once
// GraphicCursorCross: the pointer tool's button and cursor: a cross hair with a coral centre, 11 by 11 pixels with an alpha channel, from the engine's
// asset "pebblemint/images/debugger/cursor-cross.png". The size arguments are ignored: the picture decides its size
// (transparent when the asset is missing).
#include "platform/display/BitmapData.h"

class GraphicCursorCross : public platform::BitmapData {
  PM_CLASS(GraphicCursorCross)
 public:
  static constexpr const char* ASSET_ID = "pebblemint/images/debugger/cursor-cross.png";
  static constexpr int WIDTH = 11;
  static constexpr int HEIGHT = 11;

  void construct(int width = 0, int height = 0);
};
