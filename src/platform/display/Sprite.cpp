/*
 * Sprite and Shape both leave drawing and measuring to their own Graphics, so contentBounds covers
 * the command list alone and leaves a Sprite's children out.
 */
#include "platform/display/Sprite.h"

#include "platform/display/RenderContext.h"

namespace platform {

PM_CLASS_DEF(Sprite, DisplayObjectContainer, "platform.display.Sprite")
PM_CLASS_DEF(Shape, DisplayObject, "platform.display.Shape")

void Sprite::renderContent(RenderContext& ctx) { graphics.render(ctx); }

Rectangle Sprite::contentBounds() {
  Rectangle r;
  graphics.bounds(r);
  return r;
}

void Shape::renderContent(RenderContext& ctx) { graphics.render(ctx); }

Rectangle Shape::contentBounds() {
  Rectangle r;
  graphics.bounds(r);
  return r;
}

}  // namespace platform
