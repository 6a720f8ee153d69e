#pragma once
// GraphicMoverTool: the mover tool's button and cursor: a cross of four arrows, 11 by 11 pixels with an alpha channel, from the engine's
// asset "pebblemint/images/debugger/mover-tool.png". The size arguments are ignored: the picture decides its size
// (transparent when the asset is missing).
#include "platform/display/BitmapData.h"

class GraphicMoverTool : public platform::BitmapData {
  PM_CLASS(GraphicMoverTool)
 public:
  static constexpr const char* ASSET_ID = "pebblemint/images/debugger/mover-tool.png";
  static constexpr int WIDTH = 11;
  static constexpr int HEIGHT = 11;

  void construct(int width = 0, int height = 0);
};
