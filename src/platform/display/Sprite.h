#pragma once
// Sprite: a display-object container with a Graphics command list, drawn below its children.
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"

namespace platform {

class Sprite : public DisplayObjectContainer {
  PM_CLASS(Sprite)
 public:
  void construct() { DisplayObjectContainer::construct(); }
  Graphics graphics;
  // Accepted; the layer does no hit testing.
  bool buttonMode = false;
  bool useHandCursor = true;

  void renderContent(RenderContext& ctx) override;
  Rectangle contentBounds() override;
};

// Shape: a display object with a Graphics command list and no children.
class Shape : public DisplayObject {
  PM_CLASS(Shape)
 public:
  Graphics graphics;
  void renderContent(RenderContext& ctx) override;
  Rectangle contentBounds() override;
};

}  // namespace platform
