#pragma once
// GraphicCloseButton: the close button of a closable debugger window: a white cross, 8 by 8 pixels with an alpha channel, from the engine's
// asset "pebblemint/images/debugger/close-button.png". The size arguments are ignored: the picture decides its size
// (transparent when the asset is missing).
#include "platform/display/BitmapData.h"

class GraphicCloseButton : public platform::BitmapData {
  PM_CLASS(GraphicCloseButton)
 public:
  static constexpr const char* ASSET_ID = "pebblemint/images/debugger/close-button.png";
  static constexpr int WIDTH = 8;
  static constexpr int HEIGHT = 8;

  void construct(int width = 0, int height = 0);
};
