/*
 * Collects draw calls into linked batches and turns the camera's state into positions, scales and
 * a clip on three nested display objects. Setters store a value and then call the layout helpers
 * that depend on it, so writing width, zoom or x directly leaves the display objects behind.
 * Within a draw the order is clearDrawStack, the append calls, render, then drawFX. destroy nulls
 * the pooled points and display objects, and update and render test for that before they work.
 */
#include "pebblemint/PmCamera.h"

#include <algorithm>

#include "core/Property.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/graphics/tile/PmDrawTilesItem.h"
#include "pebblemint/graphics/tile/PmDrawTrianglesItem.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/system/frontEnds/CameraFrontEnd.h"
#include "pebblemint/system/scaleModes/BaseScaleMode.h"
#include "pebblemint/util/PmColorTransformUtil.h"
#include "pebblemint/util/PmDestroyUtil.h"
#include "platform/display/Graphics.h"

PM_CLASS_DEF(PmCamera, PmBasic, "pebblemint.PmCamera", PM_PROP(x, get_x, set_x), PM_PROP(y, get_y, set_y),
             PM_PROP(width, get_width, set_width), PM_PROP(height, get_height, set_height),
             PM_PROP(zoom, get_zoom, set_zoom), PM_PROP(alpha, get_alpha, set_alpha),
             PM_PROP(angle, get_angle, set_angle), PM_PROP(color, get_color, set_color),
             PM_PROP(antialiasing, get_antialiasing, set_antialiasing),
             PM_PROP(followLerp, get_followLerp, set_followLerp), PM_FIELD(bgColor), PM_FIELD(pixelPerfectRender))

PmCameraList PmCamera::defaultCameras;
double PmCamera::defaultZoom = 0;
PmDrawTilesItem* PmCamera::_storageTilesHead = nullptr;
PmDrawTrianglesItem* PmCamera::_storageTrianglesHead = nullptr;

namespace {
// The scale mode's scale (s in the geometry formulas).
double scaleModeX() { return PmG::scaleMode && PmG::scaleMode->scale ? PmG::scaleMode->scale->x : 1; }
double scaleModeY() { return PmG::scaleMode && PmG::scaleMode->scale ? PmG::scaleMode->scale->y : 1; }

// Nobody is told of the new size while PmG::cameras is null.
void dispatchResized(PmCamera* camera) {
  if (PmG::cameras) PmG::cameras->cameraResized->dispatch(camera);
}
}  // namespace

PmCamera::PmCamera() = default;
PmCamera::~PmCamera() = default;

// At 60 updates per second the limit is 1, at 120 it is 0.5. A framerate of 0 or less gives 1
// instead of a division by zero.
double PmCamera::maxFollowLerp() { return PmG::updateFramerate > 0 ? 60.0 / PmG::updateFramerate : 1.0; }

// The pooled points come first because the setters called below already use _displayOffset. The
// size setters run while scaleX and scaleY are still 0, so the view offsets are meaningful only
// once setScale has run.
void PmCamera::construct(double px, double py, int32_t w, int32_t h, double z) {
  displaySprite = pm::make<platform::Sprite>();
  _scrollRect = pm::make<platform::Sprite>();
  targetOffset = PmPoint::get(0, 0);
  scroll = PmPoint::get(0, 0);
  _scrollTarget = PmPoint::get(0, 0);
  _displayOffset = PmPoint::get(0, 0);
  followLead = PmPoint::get(0, 0);
  _point = PmPoint::get(0, 0);
  _bounds = PmRect::get(0, 0, 0, 0);
  followLerp = maxFollowLerp();
  PmBasic::construct();
  set_x(px);
  set_y(py);
  set_width(w > 0 ? w : PmG::width);
  set_height(h > 0 ? h : PmG::height);
  displaySprite->addChild(*_scrollRect);
  // updateScrollRect returns early until a rectangle exists, so this empty one is what lets the
  // later calls size the clip.
  _scrollRect->scrollRect = platform::Rectangle();
  pixelPerfectRender = PmG::renderBlit;
  canvas = pm::make<platform::Sprite>();
  _scrollRect->addChild(*canvas);
  // Has to follow the creation of canvas, since set_color changes the display only when there is
  // one.
  set_color(0xFFFFFFFF);
  zoom = z == 0 ? defaultZoom : z;
  // Must be set before setScale, whose helpers measure the zoom against it. With both equal, the
  // view offsets come out as 0.
  initialZoom = zoom;
  setScale(zoom, zoom);
  updateScrollRect();
  updateDisplayOffset();
  updateDisplaySpritePosition();
  updateInternalSpritePositions();
  // A new camera takes over the background of the current main camera, or opaque black when there
  // is none.
  bgColor = PmG::camera ? PmG::camera->bgColor : 0xFF000000u;
}

void PmCamera::destroy() {
  // Detaches only from a parent that is still the expected one, as the sprite may have been moved
  // elsewhere.
  if (displaySprite && _scrollRect && _scrollRect->parent() == displaySprite.get()) displaySprite->removeChild(*_scrollRect);
  if (canvas) {
    if (_scrollRect && canvas->parent() == _scrollRect.get()) _scrollRect->removeChild(*canvas);
    for (int i = canvas->numChildren(); i > 0; --i) canvas->removeChildAt(0);
    canvas->graphics.clear();
    canvas = nullptr;
  }
  // The batches belong to pools shared by all cameras, so they are handed back before this camera
  // lets go of them.
  if (_headOfDrawStack) clearDrawStack();
  _bounds = PmDestroyUtil::put(_bounds);
  scroll = PmDestroyUtil::put(scroll);
  targetOffset = PmDestroyUtil::put(targetOffset);
  deadzone = PmDestroyUtil::put(deadzone);
  // The camera's other pooled values go back as well: nothing reads them after a destroy.
  _scrollTarget = PmDestroyUtil::put(_scrollTarget);
  _displayOffset = PmDestroyUtil::put(_displayOffset);
  followLead = PmDestroyUtil::put(followLead);
  _point = PmDestroyUtil::put(_point);
  _lastTargetPosition = PmDestroyUtil::put(_lastTargetPosition);
  target = nullptr;
  displaySprite = nullptr;
  _scrollRect = nullptr;
  _fxFlashComplete = nullptr;
  _fxFadeComplete = nullptr;
  _fxShakeComplete = nullptr;
  PmBasic::destroy();
}

bool PmCamera::set_visible(bool value) {
  if (displaySprite) displaySprite->visible = value;
  return PmBasic::set_visible(value);
}

// ---- Drawing ----

void PmCamera::linkItem(PmDrawBaseItem* item) {
  // The first item of a draw becomes the head where render starts; later ones are chained behind
  // the newest through next, which keeps the order in which batches were started.
  if (!_headOfDrawStack) _headOfDrawStack = item;
  if (_currentDrawItem) _currentDrawItem->next = item;
  _currentDrawItem = item;
}

// Only the newest item is a candidate, because adding to an older one would change what is painted
// on top. Quads using graphics A, B, A therefore make three batches, not two.
PmDrawTilesItem* PmCamera::startQuadBatch(PmGraphic* graphic, bool colored, bool hasColorOffsets, Blend blend,
                                          bool smooth, const pm::Dynamic& shader) {
  int32_t blendInt = PmDrawBaseItem::blendToInt(blend);
  // When the current item is a tiles item it is also _headTiles, since both are set together
  // below, so the typed pointer can be compared without a cast.
  if (_currentDrawItem && _currentDrawItem->type == PmDrawItemType::TILES && _headTiles->graphics.get() == graphic &&
      _headTiles->colored == colored && _headTiles->hasColorOffsets == hasColorOffsets &&
      _headTiles->blending == blendInt && _headTiles->antialiasing == smooth && _headTiles->shader == shader)
    return _headTiles;
  PmDrawTilesItem* item;
  // nextTyped has two uses: it chains free items in the pool and, once an item is in use, this
  // camera's items of the same kind. The pool's head is advanced before the link is overwritten
  // below.
  if (_storageTilesHead) {
    item = _storageTilesHead;
    _storageTilesHead = static_cast<PmDrawTilesItem*>(item->nextTyped);
    item->reset();
  } else {
    // The stack and the pools hold raw pointers, so the new item is handed to track before this
    // local reference ends.
    pm::Ref<PmDrawTilesItem> made = pm::make<PmDrawTilesItem>();
    PmDrawBaseItem::track(made);
    item = made.get();
  }
  item->graphics = graphic;
  item->antialiasing = smooth;
  item->colored = colored;
  item->hasColorOffsets = hasColorOffsets;
  item->blending = blendInt;
  item->shader = shader;
  item->nextTyped = _headTiles;
  _headTiles = item;
  linkItem(item);
  return item;
}

// Works like startQuadBatch, but triangles have no shader or colour-offset flag to compare.
PmDrawTrianglesItem* PmCamera::startTrianglesBatch(PmGraphic* graphic, bool smoothing, bool colored, Blend blend) {
  int32_t blendInt = PmDrawBaseItem::blendToInt(blend);
  if (_currentDrawItem && _currentDrawItem->type == PmDrawItemType::TRIANGLES &&
      _headTriangles->graphics.get() == graphic && _headTriangles->antialiasing == smoothing &&
      _headTriangles->colored == colored && _headTriangles->blending == blendInt)
    return _headTriangles;
  return getNewDrawTrianglesItem(graphic, smoothing, colored, blend);
}

// Starts a new batch even when the current one would match; startTrianglesBatch is the entry that
// reuses.
PmDrawTrianglesItem* PmCamera::getNewDrawTrianglesItem(PmGraphic* graphic, bool smoothing, bool colored, Blend blend) {
  int32_t blendInt = PmDrawBaseItem::blendToInt(blend);
  PmDrawTrianglesItem* item;
  if (_storageTrianglesHead) {
    item = _storageTrianglesHead;
    _storageTrianglesHead = static_cast<PmDrawTrianglesItem*>(item->nextTyped);
    item->reset();
  } else {
    pm::Ref<PmDrawTrianglesItem> made = pm::make<PmDrawTrianglesItem>();
    PmDrawBaseItem::track(made);
    item = made.get();
  }
  item->graphics = graphic;
  item->antialiasing = smoothing;
  item->colored = colored;
  item->blending = blendInt;
  item->nextTyped = _headTriangles;
  _headTriangles = item;
  linkItem(item);
  return item;
}

// Walks the two typed chains rather than next, so each item goes to the pool of its own kind.
// Tiles started as 1, 2, 3 are chained 3, 2, 1; pushing them in that order leaves 1 on top, to be
// reused first.
void PmCamera::clearDrawStack() {
  for (PmDrawBaseItem* item = _headTiles; item;) {
    // The link has to be saved first, because the item is reset and then relinked into the pool.
    PmDrawBaseItem* nextItem = item->nextTyped;
    item->reset();
    item->nextTyped = _storageTilesHead;
    _storageTilesHead = static_cast<PmDrawTilesItem*>(item);
    item = nextItem;
  }
  for (PmDrawBaseItem* item = _headTriangles; item;) {
    PmDrawBaseItem* nextItem = item->nextTyped;
    item->reset();
    item->nextTyped = _storageTrianglesHead;
    _storageTrianglesHead = static_cast<PmDrawTrianglesItem*>(item);
    item = nextItem;
  }
  // All four pointers are cleared together: a stale one would link new batches to items that
  // already sit in a pool.
  _currentDrawItem = nullptr;
  _headOfDrawStack = nullptr;
  _headTiles = nullptr;
  _headTriangles = nullptr;
}

void PmCamera::render() {
  if (!canvas) return;  // destroyed
  for (PmDrawBaseItem* item = _headOfDrawStack; item; item = item->next) item->render(this);
}

void PmCamera::drawPixels(PmFrame* frame, platform::BitmapData*, const PmMatrix& matrix,
                          const platform::ColorTransform* transform, Blend blend, bool smoothing,
                          const pm::Dynamic& shader) {
  // Without a transform both flags stay false, so the quad can join a batch of uncoloured ones.
  bool colored = transform && PmColorTransformUtil::hasRGBMultipliers(*transform);
  bool hasColorOffsets = transform && PmColorTransformUtil::hasRGBAOffsets(*transform);
  PmDrawTilesItem* item = startQuadBatch(frame->parent.get(), colored, hasColorOffsets, blend, smoothing, shader);
  item->addQuad(frame, matrix, transform);
}

void PmCamera::copyPixels(PmFrame* frame, platform::BitmapData*, const platform::Rectangle*,
                          const platform::Point& destPoint, const platform::ColorTransform* transform, Blend blend,
                          bool smoothing, const pm::Dynamic& shader) {
  // The matrix is a member reused between calls, so the previous translation has to be wiped
  // first. A destination x of 10 with a frame offset of 3 gives 13.
  _helperMatrix.identity();
  _helperMatrix.translate(destPoint.x + frame->offset->x, destPoint.y + frame->offset->y);
  bool colored = transform && PmColorTransformUtil::hasRGBMultipliers(*transform);
  bool hasColorOffsets = transform && PmColorTransformUtil::hasRGBAOffsets(*transform);
  PmDrawTilesItem* item = startQuadBatch(frame->parent.get(), colored, hasColorOffsets, blend, smoothing, shader);
  item->addQuad(frame, _helperMatrix, transform);
}

void PmCamera::drawTriangles(PmGraphic* graphic, const std::vector<double>& vertices,
                             const std::vector<int32_t>& indices, const std::vector<double>& uvtData,
                             const std::vector<int32_t>* colors, PmPoint* position, Blend blend, bool,
                             bool smoothing) {
  _bounds->set(0, 0, width, height);
  // A null list and an empty one both count as uncoloured.
  bool colored = colors && !colors->empty();
  PmDrawTrianglesItem* item = startTrianglesBatch(graphic, smoothing, colored, blend);
  item->addTriangles(vertices, indices, uvtData, colors, position, _bounds);
}

void PmCamera::fill(uint32_t fillColor, bool, double fxAlpha, platform::Graphics* graphics) {
  if (fxAlpha == 0) return;
  platform::Graphics* target = graphics ? graphics : (canvas ? &canvas->graphics : nullptr);
  if (!target) return;
  target->beginFill(fillColor, fxAlpha);
  // The extra unit keeps the borders covered: a 960×540 view at its initial zoom is filled from
  // (-1, -1) with a size of 962×542.
  target->drawRect(viewOffsetX - 1, viewOffsetY - 1, viewWidth + 2, viewHeight + 2);
  target->endFill();
}

void PmCamera::drawFX() {
  if (!canvas) return;
  if (_fxFlashAlpha > 0) {
    // The colour's top byte scales the effect's own alpha. A byte of 0 counts as 255, so a plain
    // 24-bit colour such as 0xFF0000 still shows. For 0x80FFFFFF at an effect alpha of 0.5, the
    // opacity is 128 × 0.5 / 255, about 0.25.
    double a = static_cast<double>(_fxFlashColor >> 24);
    if (a == 0) a = 255;
    fill(_fxFlashColor & 0xFFFFFF, true, a * _fxFlashAlpha / 255, &canvas->graphics);
  }
  if (_fxFadeAlpha > 0) {
    double a = static_cast<double>(_fxFadeColor >> 24);
    if (a == 0) a = 255;
    fill(_fxFadeColor & 0xFFFFFF, true, a * _fxFadeAlpha / 255, &canvas->graphics);
  }
}

// ---- View ----

void PmCamera::setFilters(const std::vector<pm::Dynamic>& filters) { _filters = filters; }

// Leaves the zoom field alone; set_zoom is the call that keeps both in step. The scales are stored
// first because every helper below reads them, and the resize signal comes last so that listeners
// see the finished layout.
void PmCamera::setScale(double sx, double sy) {
  scaleX = sx;
  scaleY = sy;
  totalScaleX = sx * scaleModeX();
  totalScaleY = sy * scaleModeY();
  calcOffsetX();
  calcOffsetY();
  updateScrollRect();
  updateInternalSpritePositions();
  dispatchResized(this);
}

// With a width of 960, an initial zoom of 1 and a scale of 2, the offset is 0.5 × 960 × 1 / 2 =
// 240. The view then runs from 240 to 720 and is 480 wide. A scale below the initial zoom makes
// the offset negative and the view wider than the camera.
void PmCamera::calcOffsetX() {
  viewOffsetX = 0.5 * width * (scaleX - initialZoom) / scaleX;
  viewOffsetWidth = width - viewOffsetX;
  viewWidth = width - 2 * viewOffsetX;
}

void PmCamera::calcOffsetY() {
  viewOffsetY = 0.5 * height * (scaleY - initialZoom) / scaleY;
  viewOffsetHeight = height - viewOffsetY;
  viewHeight = height - 2 * viewOffsetY;
}

// Passing the present scales again looks idle, but it recomputes the totals with the scale mode's
// new factors. displaySprite takes up the new offset when updateDisplaySpritePosition next runs,
// which update does.
void PmCamera::onResize() {
  updateDisplayOffset();
  setScale(scaleX, scaleY);
}

// Each setter lays out and signals by itself, so changing both sizes sends two resize signals.
void PmCamera::setSize(int32_t w, int32_t h) {
  set_width(w);
  set_height(h);
}

void PmCamera::setPosition(double px, double py) {
  set_x(px);
  set_y(py);
}

// With a view starting at 240, a box at x 230 and 10 wide ends exactly on the edge and counts as
// outside.
bool PmCamera::containsPoint(PmPoint* point, double w, double h) {
  return point->x + w > viewOffsetX && point->x < viewOffsetWidth && point->y + h > viewOffsetY &&
         point->y < viewOffsetHeight;
}

// Changes the object relative to its present placement, so calling it twice on the same object
// applies the view twice.
platform::DisplayObject* PmCamera::transformObject(platform::DisplayObject* object) {
  object->scaleX *= totalScaleX;
  object->scaleY *= totalScaleY;
  object->x -= scroll->x * totalScaleX;
  object->y -= scroll->y * totalScaleY;
  // The same zoom shift that updateInternalSpritePositions gives the canvas.
  object->x -= 0.5 * width * (scaleX - initialZoom) * scaleModeX();
  object->y -= 0.5 * height * (scaleY - initialZoom) * scaleModeY();
  return object;
}

double PmCamera::set_x(double value) {
  x = value;
  updateDisplaySpritePosition();
  return value;
}

double PmCamera::set_y(double value) {
  y = value;
  updateDisplaySpritePosition();
  return value;
}

// A size of 0 or less is ignored, as is an unchanged one, yet the argument is still returned; read
// width for the size in effect.
int32_t PmCamera::set_width(int32_t value) {
  if (value != width && value > 0) {
    width = value;
    calcOffsetX();
    updateDisplayOffset();
    updateScrollRect();
    updateInternalSpritePositions();
    dispatchResized(this);
  }
  return value;
}

int32_t PmCamera::set_height(int32_t value) {
  if (value != height && value > 0) {
    height = value;
    calcOffsetY();
    updateDisplayOffset();
    updateScrollRect();
    updateInternalSpritePositions();
    dispatchResized(this);
  }
  return value;
}

// Returns the zoom in effect, which differs from the argument when that is 0. initialZoom stays as
// it was, so the clip keeps its size and only the content is magnified.
double PmCamera::set_zoom(double value) {
  zoom = value == 0 ? defaultZoom : value;
  setScale(zoom, zoom);
  return zoom;
}

// The top byte of the colour has no effect on the canvas. 0xFF8000 gives multipliers of 1, about
// 0.502 and 0.
uint32_t PmCamera::set_color(uint32_t value) {
  color = value;
  if (canvas) {
    // Edits a copy and assigns it back, so the alpha multiplier and the offsets of the transform
    // survive.
    platform::ColorTransform t = canvas->transform.colorTransform;
    t.redMultiplier = ((value >> 16) & 0xFF) / 255.0;
    t.greenMultiplier = ((value >> 8) & 0xFF) / 255.0;
    t.blueMultiplier = (value & 0xFF) / 255.0;
    canvas->transform.colorTransform = t;
  }
  return value;
}

double PmCamera::set_alpha(double value) {
  alpha = std::clamp(value, 0.0, 1.0);
  if (canvas) canvas->alpha = value;  // unclamped: the renderer clamps
  return value;
}

// The clip is centred on displaySprite's origin, so the camera turns about its middle.
double PmCamera::set_angle(double value) {
  angle = value;
  if (displaySprite) displaySprite->rotation = value;
  return value;
}

bool PmCamera::set_antialiasing(bool value) { return antialiasing = value; }

// Half the camera's size in window pixels: a width of 960 at an initial zoom of 1 and a mode scale
// of 1.5 gives 720.
void PmCamera::updateDisplayOffset() {
  if (!_displayOffset) return;
  _displayOffset->set(width * 0.5 * scaleModeX() * initialZoom, height * 0.5 * scaleModeY() * initialZoom);
}

// Writes the rest position outright, which also wipes any shake offset. An x of 100 at a mode
// scale of 1.5 with an offset of 720 gives 870.
void PmCamera::updateDisplaySpritePosition() {
  if (!displaySprite || !_displayOffset) return;
  displaySprite->x = x * scaleModeX() + _displayOffset->x;
  displaySprite->y = y * scaleModeY() + _displayOffset->y;
}

void PmCamera::updateScrollRect() {
  if (!_scrollRect || !_scrollRect->scrollRect) return;
  platform::Rectangle r = *_scrollRect->scrollRect;
  r.x = 0;
  r.y = 0;
  // Uses initialZoom and not the current scale: zooming in must not enlarge the camera's area on
  // the screen.
  r.width = width * initialZoom * scaleModeX();
  r.height = height * initialZoom * scaleModeY();
  _scrollRect->scrollRect = r;
  _scrollRect->x = -0.5 * r.width;
  _scrollRect->y = -0.5 * r.height;
}

// Keeps the middle of the view still while zooming. At a width of 960, a scale of 2 and an initial
// zoom and mode scale of 1, the canvas moves to -480, so its point 480 lands on -480 + 960 = 480,
// the middle of the clip.
void PmCamera::updateInternalSpritePositions() {
  if (!canvas) return;
  canvas->x = -0.5 * width * (scaleX - initialZoom) * scaleModeX();
  canvas->y = -0.5 * height * (scaleY - initialZoom) * scaleModeY();
  canvas->scaleX = totalScaleX;
  canvas->scaleY = totalScaleY;
}

// ---- Scrolling, following and effects ----

void PmCamera::update(double elapsed) {
  if (!scroll) return;  // destroyed
  // Following comes before updateScroll so that the bounds have the last word on the scroll
  // position.
  if (target) updateFollow();
  updateScroll();
  updateFlash(elapsed);
  updateFade(elapsed);
  // A callback run by updateFlash or updateFade can destroy the camera, which leaves displaySprite
  // null here.
  if (displaySprite) {
    if (filtersEnabled) displaySprite->filters = _filters;
    else displaySprite->filters.clear();
  }
  // updateShake adds to the sprite's position, so without this reset the random offsets would pile
  // up from step to step.
  updateDisplaySpritePosition();
  updateShake(elapsed);
}

void PmCamera::follow(const pm::Ref<PmObject>& newTarget, PmCameraFollowStyle newStyle, std::optional<double> lerp) {
  style = newStyle;
  target = newTarget;
  set_followLerp(lerp ? *lerp : maxFollowLerp());
  // Forgets the old target's position; otherwise the jump to the new target would count as
  // movement and be multiplied by followLead.
  _lastTargetPosition = PmDestroyUtil::put(_lastTargetPosition);
  deadzone = PmDestroyUtil::put(deadzone);  // replaced below
  // Held as doubles so that the divisions below keep their fractions.
  double w = width, h = height;
  switch (newStyle) {
    case PmCameraFollowStyle::LOCKON: {
      double tw = 0, th = 0;
      if (newTarget) {
        tw = newTarget->get_width();
        th = newTarget->get_height();
      }
      // The zone has the target's size, which pins the target in place, a quarter of its height
      // above the middle. A 40×80 target in a 960×540 camera gives (460, 210) with a size of
      // 40×80. The size is read once here, so a target that grows later needs a new follow call.
      deadzone = PmRect::get((w - tw) / 2, (h - th) / 2 - th * 0.25, tw, th);
      break;
    }
    case PmCameraFollowStyle::PLATFORMER: {
      // For 960×540 the zone is 120×180 at (420, 135), which lets the target move a little before
      // the view does.
      double dw = w / 8, dh = h / 3;
      deadzone = PmRect::get((w - dw) / 2, (h - dh) / 2 - dh * 0.25, dw, dh);
      break;
    }
    case PmCameraFollowStyle::TOPDOWN: {
      // The longer side sets a square zone: 960×540 gives 240×240 at (360, 150).
      double d = std::max(w, h) / 4;
      deadzone = PmRect::get((w - d) / 2, (h - d) / 2, d, d);
      break;
    }
    case PmCameraFollowStyle::TOPDOWN_TIGHT: {
      double d = std::max(w, h) / 8;
      deadzone = PmRect::get((w - d) / 2, (h - d) / 2, d, d);
      break;
    }
    case PmCameraFollowStyle::SCREEN_BY_SCREEN:
      // updateFollow does not read this rectangle's numbers for this style, but a null zone would
      // send it to the centring branch.
      deadzone = PmRect::get(0, 0, w, h);
      break;
    case PmCameraFollowStyle::NO_DEAD_ZONE:
      deadzone = nullptr;
      break;
  }
}

void PmCamera::snapToTarget() {
  updateFollow();
  scroll->copyFrom(_scrollTarget);
}

void PmCamera::focusOn(PmPoint* point) {
  // A point at (1000, 500) in a 960×540 camera gives a scroll of (520, 230). The coordinates are
  // read before putWeak may recycle the point.
  scroll->set(point->x - width * 0.5, point->y - height * 0.5);
  point->putWeak();
}

void PmCamera::updateFollow() {
  if (!target) return;
  // Without a zone the view is centred on the target at once, with no smoothing and no lead.
  if (!deadzone) {
    target->getMidpoint(_point);
    _point->addPoint(targetOffset);
    focusOn(_point);
    return;
  }
  double tx = target->x + targetOffset->x;
  double ty = target->y + targetOffset->y;
  if (style == PmCameraFollowStyle::SCREEN_BY_SCREEN) {
    // Moves at most one screen per axis in a step. The far border is tested with >= and the near
    // one with <, so a target exactly on a border belongs to one screen only.
    if (tx >= scroll->x + width) _scrollTarget->x += width;
    else if (tx < scroll->x) _scrollTarget->x -= width;
    if (ty >= scroll->y + height) _scrollTarget->y += height;
    else if (ty < scroll->y) _scrollTarget->y -= height;
  } else {
    // Each edge is the scroll at which one side of the target touches the same side of the zone.
    // With a zone at 420 and 120 wide, and a target at 1000 and 40 wide, the limits are 580 and
    // 500; a scroll goal between them is left alone.
    double edge = tx - deadzone->x;
    if (_scrollTarget->x > edge) _scrollTarget->x = edge;
    edge = tx + target->get_width() - deadzone->x - deadzone->width;
    if (_scrollTarget->x < edge) _scrollTarget->x = edge;
    edge = ty - deadzone->y;
    if (_scrollTarget->y > edge) _scrollTarget->y = edge;
    edge = ty + target->get_height() - deadzone->y - deadzone->height;
    if (_scrollTarget->y < edge) _scrollTarget->y = edge;
  }
  if (PmSprite::staticClass().isInstance(target.get())) {
    // The first step after follow starts from the target's present position, so it adds no lead.
    if (!_lastTargetPosition) _lastTargetPosition = PmPoint::get(target->x, target->y);
    // A sprite that moved 5 units with a lead of 2 pushes the goal 10 units further.
    _scrollTarget->x += (target->x - _lastTargetPosition->x) * followLead->x;
    _scrollTarget->y += (target->y - _lastTargetPosition->y) * followLead->y;
    _lastTargetPosition->set(target->x, target->y);
  }
  if (followLerp >= maxFollowLerp()) {
    scroll->copyFrom(_scrollTarget);
  } else {
    // Covers a fraction of the remaining distance: a lerp of 0.25 at 120 updates per second gives
    // 0.25 × 120 / 60, or half of it. Below the limit the fraction stays under 1, so the scroll
    // cannot overshoot.
    scroll->x += (_scrollTarget->x - scroll->x) * followLerp * PmG::updateFramerate / 60;
    scroll->y += (_scrollTarget->y - scroll->y) * followLerp * PmG::updateFramerate / 60;
  }
}

void PmCamera::updateScroll() {
  double r = zoom / PmG::initialZoom;
  if (minScrollX || maxScrollX) {
    double value = scroll->x;
    if (minScrollX) {
      // Zooming in shows less than the full width, so the bound is widened to let the visible edge
      // reach it. At a ratio of 2 and a width of 960 the margin is 240, and a minimum of 0 allows
      // a scroll of -240.
      double minX = *minScrollX - (r - 1) * width / (2 * r);
      if (value < minX) value = minX;
    }
    if (maxScrollX) {
      double maxX = *maxScrollX + (r - 1) * width / (2 * r);
      // Tested after the minimum, so the maximum wins when the bounds are narrower than the view.
      if (value > maxX - width) value = maxX - width;
    }
    scroll->x = value;
  }
  if (minScrollY || maxScrollY) {
    double value = scroll->y;
    if (minScrollY) {
      double minY = *minScrollY - (r - 1) * height / (2 * r);
      if (value < minY) value = minY;
    }
    if (maxScrollY) {
      double maxY = *maxScrollY + (r - 1) * height / (2 * r);
      if (value > maxY - height) value = maxY - height;
    }
    scroll->y = value;
  }
}

void PmCamera::updateFlash(double elapsed) {
  if (_fxFlashAlpha > 0) {
    // The alpha runs from 1 to 0 over the duration. Once it is 0 or less the outer test fails, so
    // the callback runs once per flash.
    _fxFlashAlpha -= elapsed / _fxFlashDuration;
    if (_fxFlashAlpha <= 0 && _fxFlashComplete) _fxFlashComplete();
  }
}

void PmCamera::updateFade(double elapsed) {
  if (_fxFadeCompleted) return;
  if (_fxFadeIn) {
    _fxFadeAlpha -= elapsed / _fxFadeDuration;
    if (_fxFadeAlpha <= 0) {
      // Pinned to the end value, since the last step usually goes past it.
      _fxFadeAlpha = 0;
      completeFade();
    }
  } else {
    _fxFadeAlpha += elapsed / _fxFadeDuration;
    if (_fxFadeAlpha >= 1) {
      // A finished fade-out stays at full alpha, so drawFX keeps the screen covered afterwards.
      _fxFadeAlpha = 1;
      completeFade();
    }
  }
}

void PmCamera::completeFade() {
  // The flag is set before the callback, which can therefore start the next fade without forcing
  // it.
  _fxFadeCompleted = true;
  if (_fxFadeComplete) _fxFadeComplete();
}

void PmCamera::updateShake(double elapsed) {
  if (_fxShakeDuration <= 0) return;
  _fxShakeDuration -= elapsed;
  // The last step adds no offset, so the sprite is left at the rest position that update has just
  // written.
  if (_fxShakeDuration <= 0) {
    if (_fxShakeComplete) _fxShakeComplete();
    return;
  }
  if (!displaySprite) return;
  // XY passes both this test and the one for the vertical axis. An intensity of 0.05 on a width of
  // 960 moves the view by up to 48 game pixels either way, before zoom and mode scale.
  if (_fxShakeAxes != PmAxes::Y) {
    double range = _fxShakeIntensity * width;
    displaySprite->x += PmG::random->float_(-range, range) * zoom * scaleModeX();
  }
  if (_fxShakeAxes != PmAxes::X) {
    double range = _fxShakeIntensity * height;
    displaySprite->y += PmG::random->float_(-range, range) * zoom * scaleModeY();
  }
}

void PmCamera::flash(uint32_t flashColor, double duration, const pm::Callback<void()>& onComplete, bool force) {
  // A running flash is kept, and the new callback is dropped, unless force is set.
  if (!force && _fxFlashAlpha > 0) return;
  _fxFlashColor = flashColor;
  _fxFlashComplete = onComplete;
  _fxFlashAlpha = 1;
  // updateFlash divides by the duration, so 0 or less becomes a tiny positive value and the flash
  // ends on the next normal step.
  _fxFlashDuration = duration <= 0 ? 0.000001 : duration;
}

void PmCamera::fade(uint32_t fadeColor, double duration, bool fadeIn, const pm::Callback<void()>& onComplete,
                    bool force) {
  if (!_fxFadeCompleted && !force) return;
  _fxFadeColor = fadeColor;
  _fxFadeIn = fadeIn;
  _fxFadeComplete = onComplete;
  _fxFadeDuration = duration <= 0 ? 0.000001 : duration;
  // Starts just inside the range; a fade-out at 0.000001 already passes the test in drawFX.
  _fxFadeAlpha = fadeIn ? 0.999999 : 0.000001;
  _fxFadeCompleted = false;
}

void PmCamera::shake(double intensity, double duration, const pm::Callback<void()>& onComplete, bool force,
                     std::optional<PmAxes> axes) {
  // The header's default for force is true, so a plain call replaces a running shake.
  if (!force && _fxShakeDuration > 0) return;
  _fxShakeIntensity = intensity;
  _fxShakeDuration = duration;
  _fxShakeComplete = onComplete;
  _fxShakeAxes = axes ? *axes : PmAxes::XY;
}

void PmCamera::stopFX() {
  _fxFlashAlpha = 0;
  _fxFadeAlpha = 0;
  _fxShakeDuration = 0;
  // Removes the offset that the last shake step left on displaySprite.
  updateDisplaySpritePosition();
}

// An empty value leaves that side open. The new limits are applied at once, not at the next
// update.
void PmCamera::setScrollBounds(std::optional<double> minX, std::optional<double> maxX, std::optional<double> minY,
                               std::optional<double> maxY) {
  minScrollX = minX;
  maxScrollX = maxX;
  minScrollY = minY;
  maxScrollY = maxY;
  updateScroll();
}

void PmCamera::setScrollBoundsRect(double bx, double by, double bw, double bh, bool updateWorldBounds) {
  if (updateWorldBounds && PmG::worldBounds) PmG::worldBounds->set(bx, by, bw, bh);
  // Turns position and size into edges: an x of 100 and a width of 2000 limit the view to 100
  // through 2100.
  setScrollBounds(bx, bx + bw, by, by + bh);
}

// Takes over the scroll bounds, the target and, when there is a target, the zone. Zoom, size,
// style and smoothing stay this camera's own.
PmCamera* PmCamera::copyFrom(PmCamera* camera) {
  setScrollBounds(camera->minScrollX, camera->maxScrollX, camera->minScrollY, camera->maxScrollY);
  target = camera->target;
  if (target) {
    if (!camera->deadzone) {
      deadzone = PmDestroyUtil::put(deadzone);
    } else {
      // The values are copied into a rectangle of this camera's own, because each camera returns
      // its zone to the pool in destroy.
      if (!deadzone) deadzone = PmRect::get();
      deadzone->copyFrom(camera->deadzone);
    }
  }
  return this;
}

// Holds the value between 0 and the limit for the current framerate: at 120 updates per second,
// 0.8 becomes 0.5.
double PmCamera::set_followLerp(double value) {
  followLerp = std::clamp(value, 0.0, maxFollowLerp());
  return followLerp;
}
