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
  // Accepted and stored (the pointer is never changed: the system cursor stays hidden).
  bool buttonMode = false;
  bool useHandCursor = true;

  void renderContent(RenderContext& ctx) override;
  Rectangle contentBounds() override;
  // Hit where the graphics draw (fill shapes, strokes, triangles, tile rectangles).
  bool hitContent(const Point& local) override { return graphics.hitTest(local); }
};

// Shape: a display object with a Graphics command list and no children.
class Shape : public DisplayObject {
  PM_CLASS(Shape)
 public:
  Graphics graphics;
  void renderContent(RenderContext& ctx) override;
  Rectangle contentBounds() override;
  bool hitContent(const Point& local) override { return graphics.hitTest(local); }
};

}  // namespace platform
