/*
 * Implements one node of the display tree: where it sits, how large it is, whether a point hits it
 * and how it is drawn. Nearly everything starts from localMatrix, built afresh from the public
 * placement fields on each call, so no cached matrix can go stale. Bounds and pointer queries go
 * up through the parent links, while drawing comes down with a RenderContext that each node copies
 * and narrows. Here contentBitmap supplies the default for drawing, size and hit area alike, so a
 * subclass that overrides only renderContent must keep contentBounds in step.
 */
#include "platform/display/DisplayObject.h"

#include <algorithm>
#include <cmath>

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/RenderContext.h"
#include "platform/display/Stage.h"

namespace platform {

PM_CLASS_DEF(DisplayObject, EventDispatcher, "platform.display.DisplayObject")

namespace {
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

Matrix scrollShift(const Rectangle& r) { return Matrix(1, 0, 0, 1, -r.x, -r.y); }
}  // namespace

// Transforms all four corners because a flip or turn can make any of them the extreme one: (0, 0,
// 10, 5) under scaleX -1 becomes (-10, 0, 10, 5). While `any` is false acc is overwritten, not
// joined, which keeps an initial empty rectangle from pulling the origin into the bounds.
void addTransformedRect(const Rectangle& r, const Matrix& m, Rectangle& acc, bool& any) {
  Point c[4] = {m.transformPoint(Point(r.x, r.y)), m.transformPoint(Point(r.right(), r.y)),
                m.transformPoint(Point(r.x, r.bottom())), m.transformPoint(Point(r.right(), r.bottom()))};
  double l = c[0].x, t = c[0].y, rr = c[0].x, b = c[0].y;
  for (auto& p : c) l = std::min(l, p.x), t = std::min(t, p.y), rr = std::max(rr, p.x), b = std::max(b, p.y);
  if (!any) {
    acc = Rectangle(l, t, rr - l, b - t);
    any = true;
    return;
  }
  double nl = std::min(acc.x, l), nt = std::min(acc.y, t);
  double nr = std::max(acc.right(), rr), nb = std::max(acc.bottom(), b);
  acc = Rectangle(nl, nt, nr - nl, nb - nt);
}

Matrix DisplayObject::localMatrix() const {
  Matrix m(scaleX, 0, 0, scaleY, 0, 0);
  if (rotation != 0) m.rotate(rotation * kDegToRad);
  m.translate(x, y);
  return m;
}

// Each ancestor's scroll shift goes in before that ancestor's own placement, since it moves the
// children inside it. This object's own scrollRect is left out.
Matrix DisplayObject::concatenatedMatrix() const {
  Matrix m = localMatrix();
  for (const DisplayObjectContainer* p = parent_; p; p = p->parent_) {
    if (p->scrollRect) m.concat(scrollShift(*p->scrollRect));
    m.concat(p->localMatrix());
  }
  return m;
}

double DisplayObject::mouseX() const {
  if (!stage_) return 0;
  return globalToLocal(Point(stage_->pointerX(), stage_->pointerY())).x;
}

double DisplayObject::mouseY() const {
  if (!stage_) return 0;
  return globalToLocal(Point(stage_->pointerX(), stage_->pointerY())).y;
}

Rectangle DisplayObject::contentBounds() {
  if (BitmapData* bd = contentBitmap()) return bd->rect();
  return Rectangle();
}

void DisplayObject::collectBounds(const Matrix& toSpace, Rectangle& acc, bool& any) {
  Rectangle own = contentBounds();
  if (own.width > 0 || own.height > 0) addTransformedRect(own, toSpace, acc, any);
}

Rectangle DisplayObject::getBounds(const DisplayObject* space) {
  Matrix m;
  if (space && space != this) {
    m = concatenatedMatrix();
    m.concat(space->concatenatedMatrix().inverted());
  }
  Rectangle acc;
  bool any = false;
  collectBounds(m, acc, any);
  // A scroll rect fixes the size whatever lies inside, so the collected bounds are thrown away.
  // The box starts at (0, 0) because the content is shifted by (-x, -y).
  if (scrollRect) {
    Rectangle r(0, 0, scrollRect->width, scrollRect->height);
    acc = Rectangle();
    any = false;
    addTransformedRect(r, m, acc, any);
  }
  return any ? acc : Rectangle();
}

double DisplayObject::width() {
  Rectangle acc;
  bool any = false;
  Rectangle b = getBounds(nullptr);
  addTransformedRect(b, localMatrix(), acc, any);
  // Empty bounds still yield a transformed point, so the size is tested on b.
  return (b.width > 0 || b.height > 0) ? acc.width : 0;
}

double DisplayObject::height() {
  Rectangle acc;
  bool any = false;
  Rectangle b = getBounds(nullptr);
  addTransformedRect(b, localMatrix(), acc, any);
  return (b.width > 0 || b.height > 0) ? acc.height : 0;
}

void DisplayObject::setWidth(double w) {
  // Measured before this object's own scale, so the old scaleX doesn't matter: content 50 wide set
  // to 100 gives 2. Empty content keeps its scale, avoiding a division by zero.
  double base = getBounds(nullptr).width;
  if (base > 0) scaleX = w / base;
}

void DisplayObject::setHeight(double h) {
  double base = getBounds(nullptr).height;
  if (base > 0) scaleY = h / base;
}

bool DisplayObject::contentPoint(const Point& p, Point& out) const {
  Matrix m = localMatrix();
  double det = m.a * m.d - m.b * m.c;
  // A zero scale flattens the object to a line or point, which has no inverse and can't be hit.
  if (det == 0 || !std::isfinite(det)) return false;
  out = m.inverted().transformPoint(p);
  if (scrollRect) {
    const Rectangle& r = *scrollRect;
    if (!(out.x >= 0 && out.x < r.width && out.y >= 0 && out.y < r.height)) return false;
    // With scrollRect (30, 0, 100, 50), a visible point (10, 5) is content point (40, 5).
    out = Point(out.x + r.x, out.y + r.y);
  }
  return true;
}

bool DisplayObject::hitContent(const Point& local) {
  Rectangle r = contentBounds();
  return local.x >= r.x && local.x < r.right() && local.y >= r.y && local.y < r.bottom();
}

// Reports a hit but returns null even then, leaving the parent to claim the event.
DisplayObject* DisplayObject::findMouseTarget(const Point& p, bool& hit) {
  hit = false;
  Point q;
  if (!visible || !contentPoint(p, q)) return nullptr;
  hit = hitContent(q);
  return nullptr;
}

bool DisplayObject::dispatchBubbling(Event& e) {
  auto guard = pm::self(this);
  e.target = this;
  dispatchEvent(e);
  if (!e.bubbles) return true;
  // The chain is fixed before any listener runs, like a dispatch's listener list.
  std::vector<pm::Ref<DisplayObject>> chain;
  for (DisplayObject* o = parent_; o; o = o->parent_) chain.emplace_back(o);
  for (auto& o : chain) {
    // Checked before each ancestor, so a stop made by this object's own listeners already keeps
    // the event from the parent.
    if (e.propagationStopped()) break;
    o->dispatchEvent(e);
  }
  return true;
}

void DisplayObject::renderContent(RenderContext& ctx) {
  if (BitmapData* bd = contentBitmap()) ctx.drawBitmap(*bd);
}

void DisplayObject::render(const RenderContext& parentCtx) {
  if (!visible) return;
  RenderContext ctx = parentCtx;
  ctx.matrix = localMatrix();
  ctx.matrix.concat(parentCtx.matrix);
  ColorTransform own = transform.colorTransform;
  own.alphaMultiplier *= alpha;
  ctx.color = parentCtx.color.after(own);
  // NORMAL counts as unset here: the blend mode inherited from the parent stays.
  if (blendMode && *blendMode != BlendMode::NORMAL) ctx.blend = *blendMode;
  if (scrollRect) {
    const Rectangle& r = *scrollRect;
    Rectangle box;
    bool any = false;
    addTransformedRect(Rectangle(0, 0, r.width, r.height), ctx.matrix, box, any);
    // The clip must be taken before the scroll shift enters the matrix, as the window stays put
    // while the content moves under it.
    ctx.clip = ctx.clip.intersect(IntRect::covering(box));
    if ((ctx.matrix.b != 0 || ctx.matrix.c != 0) && !ctx.clip.empty()) {
      // Turned or skewed: the clip is the transformed rectangle itself, not its bounding box.
      const Matrix& m = ctx.matrix;
      std::vector<Point> quad{m.transformPoint(Point(0, 0)), m.transformPoint(Point(r.width, 0)),
                              m.transformPoint(Point(r.width, r.height)), m.transformPoint(Point(0, r.height))};
      ctx.target.mask = ClipMask::ofPolygon(ctx.clip, quad, parentCtx.target.mask.get());
    }
    Matrix shifted = scrollShift(r);
    shifted.concat(ctx.matrix);
    ctx.matrix = shifted;
  }
  if (ctx.invisible()) return;
  auto guard = pm::self(this);
  renderContent(ctx);
  renderChildren(ctx);
}

void DisplayObject::renderAsRoot(RenderContext& ctx) {
  if (ctx.invisible()) return;
  auto guard = pm::self(this);
  renderContent(ctx);
  renderChildren(ctx);
}

// Lists only objects whose stage really changed, so setting the same stage again adds nothing.
void DisplayObject::setStageRecursive(Stage* s, std::vector<pm::Ref<DisplayObject>>& changed) {
  if (stage_ != s) {
    stage_ = s;
    changed.emplace_back(this);
  }
}

}  // namespace platform
