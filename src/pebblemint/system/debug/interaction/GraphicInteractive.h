#pragma once
// GraphicInteractive: the icon of the interaction window: an arrow with a small spark, 11 by 11 pixels with an alpha channel, from the engine's
// asset "pebblemint/images/debugger/interactive.png". The size arguments are ignored: the picture decides its size
// (transparent when the asset is missing).
#include "platform/display/BitmapData.h"

class GraphicInteractive : public platform::BitmapData {
  PM_CLASS(GraphicInteractive)
 public:
  static constexpr const char* ASSET_ID = "pebblemint/images/debugger/interactive.png";
  static constexpr int WIDTH = 11;
  static constexpr int HEIGHT = 11;

  void construct(int width = 0, int height = 0);
};
