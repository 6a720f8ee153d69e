#pragma once
// GraphicWindowHandle: the resize handle of a debugger window: diagonal grip lines in the lower-right corner, 10 by 10 pixels with an alpha channel, from the engine's
// asset "pebblemint/images/debugger/window-handle.png". The size arguments are ignored: the picture decides its size
// (transparent when the asset is missing).
#include "platform/display/BitmapData.h"

class GraphicWindowHandle : public platform::BitmapData {
  PM_CLASS(GraphicWindowHandle)
 public:
  static constexpr const char* ASSET_ID = "pebblemint/images/debugger/window-handle.png";
  static constexpr int WIDTH = 10;
  static constexpr int HEIGHT = 10;

  void construct(int width = 0, int height = 0);
};
