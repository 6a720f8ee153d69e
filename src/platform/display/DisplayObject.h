#pragma once
// DisplayObject: a node of the display list.
//
// Placement: world = parent × translate(x, y) × rotate(rotation, degrees clockwise) ×
// scale(scaleX, scaleY). `visible = false` skips the subtree; alpha and colour transforms multiply
// down the tree; `scrollRect` clips the object's content to the rectangle (in its own coordinates)
// and shifts the content by (−x, −y).
//
// Drawing hook for subclasses defined elsewhere (text fields, bitmaps): a display object draws its
// own content after its graphics (for sprites) and before its children through
//   virtual void renderContent(RenderContext& ctx)
// whose default draws contentBitmap() at the local origin. A subclass either overrides
// contentBitmap() to give a bitmap of its content (the simple way: a text field renders its text
// into a BitmapData and returns it), or overrides renderContent() and draws through ctx (local
// coordinates; see RenderContext). Both the stage's frames and BitmapData::draw use the hook.
// contentBounds() gives the local rectangle the content covers (for width/height and bounds).
#include <optional>
#include <string>
#include <vector>

#include "core/Dynamic.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class BitmapData;
class DisplayObjectContainer;
class RenderContext;
class Stage;

// The object's colour transform (a value: reading gives a copy, assigning stores it).
struct Transform {
  ColorTransform colorTransform;
};

class DisplayObject : public EventDispatcher {
  PM_CLASS(DisplayObject)
 public:
  double x = 0, y = 0;
  double scaleX = 1, scaleY = 1;
  // Degrees, clockwise on screen, about the object's origin.
  double rotation = 0;
  // Stored unclamped; the rendered alpha is clamped per pixel.
  double alpha = 1;
  bool visible = true;
  std::string name;
  std::optional<Rectangle> scrollRect;
  Transform transform;
  // Accepted and ignored (no filter is drawn).
  std::vector<pm::Dynamic> filters;
  std::optional<BlendMode> blendMode;
  // Whether a container takes mouse events as their target (see findMouseTarget); Shape, Bitmap
  // and other plain display objects are never targets: their parent takes their events.
  bool mouseEnabled = true;

  DisplayObjectContainer* parent() const { return parent_; }
  // The stage when the object is on the display list, otherwise null.
  Stage* stage() const { return stage_; }

  // The pointer position in local coordinates (0, 0 when off the stage).
  double mouseX() const;
  double mouseY() const;

  // translate(x, y) × rotate(rotation) × scale(scaleX, scaleY) as a matrix.
  Matrix localMatrix() const;
  // Local coordinates to stage coordinates (parents' transforms and scroll rects included).
  Matrix concatenatedMatrix() const;
  Point localToGlobal(const Point& p) const { return concatenatedMatrix().transformPoint(p); }
  Point globalToLocal(const Point& p) const { return concatenatedMatrix().inverted().transformPoint(p); }

  // Bounds of the content and children in the coordinate space of `space` (the object itself
  // when null). Empty (0, 0, 0, 0) when nothing is drawn.
  Rectangle getBounds(const DisplayObject* space = nullptr);
  // Size of the bounds in the parent's coordinates; setting scales the object to it.
  virtual double width();
  virtual double height();
  virtual void setWidth(double w);
  virtual void setHeight(double h);

  // Draws the object's own content in local coordinates (see the header comment).
  virtual void renderContent(RenderContext& ctx);
  // The bitmap the default renderContent draws at (0, 0); null draws nothing.
  virtual BitmapData* contentBitmap() { return nullptr; }
  // The local rectangle the own content covers (without children).
  virtual Rectangle contentBounds();

  // Mouse hit testing. `p` is a point in the parent's coordinates. Sets `hit` when the point lies
  // on something the object draws (its own content, or a visible child's), inside its scroll
  // rect; returns the object that takes the mouse event there, or null. Hidden objects are never
  // hit. A container with mouseChildren asks its children from the top down and returns the
  // first target found; when none of them is one (or mouseChildren is false) it is the target
  // itself if it is hit and mouseEnabled. Objects that are not targets let the point through to
  // the ones below them.
  virtual DisplayObject* findMouseTarget(const Point& p, bool& hit);
  // True when the local point lies on the object's own content (not its children). Default: inside
  // contentBounds(); sprites and shapes test their graphics' shapes.
  virtual bool hitContent(const Point& local);
  // Dispatches `e` to this object and then, when e.bubbles, to each ancestor up to the stage
  // (stopPropagation ends the climb). e.target stays this object.
  bool dispatchBubbling(Event& e);

  // Renders the object under its parent's context: own placement, alpha, colour transform,
  // visibility and scroll rect applied.
  void render(const RenderContext& parentCtx);
  // Renders the object as the root of BitmapData::draw: only ctx's matrix and colour apply.
  void renderAsRoot(RenderContext& ctx);

 protected:
  friend class DisplayObjectContainer;
  friend class Stage;
  // Draws content then children (children are drawn by containers).
  virtual void renderChildren(RenderContext& ctx) {}
  virtual void collectBounds(const Matrix& toSpace, Rectangle& acc, bool& any);
  // The point in parent coordinates mapped to the coordinates the content and children use
  // (scroll rect shift included); false when a scroll rect leaves it out.
  bool contentPoint(const Point& p, Point& out) const;
  // Sets the stage of this subtree and collects the objects whose stage changed.
  virtual void setStageRecursive(Stage* s, std::vector<pm::Ref<DisplayObject>>& changed);

  DisplayObjectContainer* parent_ = nullptr;  // owner: the parent holds a Ref to this object
  Stage* stage_ = nullptr;
};

// Extends a bounds rectangle by the image of r under m.
void addTransformedRect(const Rectangle& r, const Matrix& m, Rectangle& acc, bool& any);

}  // namespace platform
