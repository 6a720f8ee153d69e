/*
 * Paints vector shapes into a sprite's bitmap, and holds helpers for masking, placing, flickering
 * and fading sprites. The shape methods share one off-screen canvas, so one drawing must end
 * before the next begins. beginDraw clears the canvas and sets line and fill, the shape method
 * traces its path, and endDraw ends the fill and copies the canvas into the sprite's pixels. The
 * fades run a number tween whose steps come back through alphaTween.
 */
#include "pebblemint/util/PmSpriteUtil.h"

#include <algorithm>
#include <cmath>

#include "core/Numbers.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/tweens/PmTween.h"
#include "platform/display/BitmapData.h"

namespace {
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t BLACK = 0xFF000000u;
constexpr uint32_t ALPHA_CHANNEL = 8;

// Maps the top byte to 0..1: 0x80 in that byte gives 128 / 255, about 0.502.
double alphaOf(uint32_t argb) { return double(argb >> 24) / 255.0; }
}  // namespace

pm::Ref<platform::Sprite>& PmSpriteUtil::displayGfxSprite() {
  static pm::Ref<platform::Sprite> sprite = pm::make<platform::Sprite>();
  return sprite;
}

// The pointer is taken once, on the first call. Putting another sprite into displayGfxSprite's
// reference later would leave it aimed at the old sprite's graphics.
platform::Graphics*& PmSpriteUtil::displayGfx() {
  static platform::Graphics* gfx = &displayGfxSprite()->graphics;
  return gfx;
}

// Null leaves the canvas without a line style, so the shape gets no outline. Missing thickness,
// pixelHinting and miterLimit are written into the caller's struct; the scale, caps and joint
// defaults are not.
void PmSpriteUtil::setLineStyle(LineStyleOptions* lineStyle) {
  if (!lineStyle) return;
  uint32_t color = lineStyle->color.value_or(BLACK);  // not written back
  if (!lineStyle->thickness) lineStyle->thickness = 1;
  if (!lineStyle->pixelHinting) lineStyle->pixelHinting = false;
  if (!lineStyle->miterLimit) lineStyle->miterLimit = 3;
  displayGfx()->lineStyle(*lineStyle->thickness, color & 0xFFFFFF, alphaOf(color), *lineStyle->pixelHinting,
                          lineStyle->scaleMode.value_or(platform::LineScaleMode::NORMAL),
                          lineStyle->capsStyle.value_or(platform::CapsStyle::ROUND),
                          lineStyle->jointStyle.value_or(platform::JointStyle::ROUND), *lineStyle->miterLimit);
}

void PmSpriteUtil::beginDraw(uint32_t fillColor, LineStyleOptions* lineStyle) {
  // Must come first: clearing also resets the line and fill styles, so a style set earlier would
  // be lost along with the old shape.
  displayGfx()->clear();
  setLineStyle(lineStyle);
  // The whole value is tested: a colour with alpha 0 but some red, green or blue still fills.
  if (fillColor != 0) displayGfx()->beginFill(fillColor & 0xFFFFFF, alphaOf(fillColor));
}

// For shapes that would be invisible without a line. The caller supplies scratch so that the
// returned pointer outlives this call. A missing colour becomes white here, before setLineStyle
// could choose black.
LineStyleOptions* PmSpriteUtil::getDefaultLineStyle(LineStyleOptions* lineStyle, LineStyleOptions& scratch) {
  if (!lineStyle) {
    scratch = LineStyleOptions{};
    scratch.color = WHITE;
    scratch.thickness = 1;
    return &scratch;
  }
  if (!lineStyle->thickness) lineStyle->thickness = 1;
  if (!lineStyle->color) lineStyle->color = WHITE;
  return lineStyle;
}

// Draws the canvas over whatever the sprite's pixels already hold. Unset options are passed as
// null pointers, and a missing smoothing value is written back into the caller's struct. Without
// pixels nothing is drawn, but the sprite is still marked dirty.
PmSprite* PmSpriteUtil::updateSpriteGraphic(PmSprite* sprite, BitmapDrawOptions* drawStyle) {
  BitmapDrawOptions scratch;
  if (!drawStyle) drawStyle = &scratch;
  if (!drawStyle->smoothing) drawStyle->smoothing = false;
  if (auto pixels = sprite->get_pixels()) {
    pixels->draw(*displayGfxSprite(), drawStyle->matrix ? &*drawStyle->matrix : nullptr,
                 drawStyle->colorTransform ? &*drawStyle->colorTransform : nullptr,
                 drawStyle->blendMode ? &*drawStyle->blendMode : nullptr,
                 drawStyle->clipRect ? &*drawStyle->clipRect : nullptr, *drawStyle->smoothing);
  }
  sprite->dirty = true;
  return sprite;
}

PmSprite* PmSpriteUtil::endDraw(PmSprite* sprite, BitmapDrawOptions* drawStyle) {
  // Ends the fill before the canvas is copied, so that the filled area is part of the copy.
  displayGfx()->endFill();
  return updateSpriteGraphic(sprite, drawStyle);
}

PmSprite* PmSpriteUtil::drawLine(PmSprite* sprite, double startX, double startY, double endX, double endY,
                                 LineStyleOptions* lineStyle, BitmapDrawOptions* drawStyle) {
  LineStyleOptions scratch;
  lineStyle = getDefaultLineStyle(lineStyle, scratch);
  // Fill colour 0 makes beginDraw skip the fill, leaving just the stroke.
  beginDraw(0, lineStyle);
  displayGfx()->moveTo(startX, startY);
  displayGfx()->lineTo(endX, endY);
  return endDraw(sprite, drawStyle);
}

PmSprite* PmSpriteUtil::drawCurve(PmSprite* sprite, double startX, double startY, double controlX, double controlY,
                                  double endX, double endY, uint32_t fillColor, LineStyleOptions* lineStyle,
                                  BitmapDrawOptions* drawStyle) {
  LineStyleOptions scratch;
  // A null lineStyle still gives a white line of thickness 1, unlike in the closed shapes, where
  // null means no outline.
  lineStyle = getDefaultLineStyle(lineStyle, scratch);
  beginDraw(fillColor, lineStyle);
  displayGfx()->moveTo(startX, startY);
  displayGfx()->curveTo(controlX, controlY, endX, endY);
  return endDraw(sprite, drawStyle);
}

PmSprite* PmSpriteUtil::drawRect(PmSprite* sprite, double x, double y, double width, double height,
                                 uint32_t fillColor, LineStyleOptions* lineStyle, BitmapDrawOptions* drawStyle) {
  beginDraw(fillColor, lineStyle);
  displayGfx()->drawRect(x, y, width, height);
  return endDraw(sprite, drawStyle);
}

PmSprite* PmSpriteUtil::drawRoundRect(PmSprite* sprite, double x, double y, double width, double height,
                                      double ellipseWidth, double ellipseHeight, uint32_t fillColor,
                                      LineStyleOptions* lineStyle, BitmapDrawOptions* drawStyle) {
  beginDraw(fillColor, lineStyle);
  displayGfx()->drawRoundRect(x, y, width, height, ellipseWidth, ellipseHeight);
  return endDraw(sprite, drawStyle);
}

PmSprite* PmSpriteUtil::drawCircle(PmSprite* sprite, double x, double y, double radius, uint32_t fillColor,
                                   LineStyleOptions* lineStyle, BitmapDrawOptions* drawStyle) {
  // -1 stands for "centre on this axis", each axis on its own, so a centre lying exactly at -1
  // cannot be requested. Subtracting the sprite's position turns the midpoint into canvas
  // coordinates.
  if (x == -1 || y == -1) {
    PmPoint* mid = sprite->getGraphicMidpoint();
    if (x == -1) x = mid->x - sprite->x;
    if (y == -1) y = mid->y - sprite->y;
    // The midpoint goes back to its pool, so both coordinates must be read before this.
    mid->put();
  }
  // A radius below 1, zero and negatives included, becomes half the shorter frame side: a 32 by 20
  // frame gives 10.
  if (radius < 1) radius = std::min(sprite->frameWidth, sprite->frameHeight) * 0.5;
  beginDraw(fillColor, lineStyle);
  displayGfx()->drawCircle(x, y, radius);
  return endDraw(sprite, drawStyle);
}

PmSprite* PmSpriteUtil::drawEllipse(PmSprite* sprite, double x, double y, double width, double height,
                                    uint32_t fillColor, LineStyleOptions* lineStyle, BitmapDrawOptions* drawStyle) {
  beginDraw(fillColor, lineStyle);
  displayGfx()->drawEllipse(x, y, width, height);
  return endDraw(sprite, drawStyle);
}

// height is also the length of the base. With x 0, y 0 and height 10 the path runs from the apex
// (5, 0) to (10, 10), then (0, 10), and back to the apex.
PmSprite* PmSpriteUtil::drawTriangle(PmSprite* sprite, double x, double y, double height, uint32_t fillColor,
                                     LineStyleOptions* lineStyle, BitmapDrawOptions* drawStyle) {
  beginDraw(fillColor, lineStyle);
  auto* g = displayGfx();
  g->moveTo(x + height / 2, y);
  g->lineTo(x + height, y + height);
  g->lineTo(x, y + height);
  g->lineTo(x + height / 2, y);
  return endDraw(sprite, drawStyle);
}

PmSprite* PmSpriteUtil::drawPolygon(PmSprite* sprite, std::vector<PmPoint*>& vertices, uint32_t fillColor,
                                    LineStyleOptions* lineStyle, BitmapDrawOptions* drawStyle) {
  // Nothing is drawn and the sprite is not marked dirty.
  if (vertices.empty()) return sprite;
  beginDraw(fillColor, lineStyle);
  PmPoint* first = vertices.front();
  // The first point is taken out so that the loop draws lines just to the others, and is put back
  // after the drawing. The caller's list ends up with the same points in the same order, but
  // iterators into it do not survive.
  vertices.erase(vertices.begin());
  displayGfx()->moveTo(first->x, first->y);
  for (PmPoint* p : vertices) displayGfx()->lineTo(p->x, p->y);
  endDraw(sprite, drawStyle);
  vertices.insert(vertices.begin(), first);
  return sprite;
}

PmSprite* PmSpriteUtil::fill(PmSprite* sprite, uint32_t color) {
  auto pixels = sprite->get_pixels();
  if (pixels) pixels->fillRect(pixels->rect(), color);
  // When the pixels are the frame bitmap itself, the colour is already in place and no redraw is
  // requested.
  if (pixels.get() != sprite->framePixels.get()) sprite->dirty = true;
  return sprite;
}

// Keeps the source's colours and takes alpha from the mask. If either bitmap or the sprite is
// missing, it returns null and changes nothing.
PmSprite* PmSpriteUtil::alphaMask(PmSprite* sprite, const PmMaskSource& source, const PmMaskSource& mask) {
  auto sourceBitmap = PmAssets::resolveBitmapData(source);
  auto maskBitmap = PmAssets::resolveBitmapData(mask);
  if (!sourceBitmap || !maskBitmap || !sprite) return nullptr;
  // Works on a clone, so the source bitmap keeps its own alpha.
  auto copy = sourceBitmap->clone();
  copy->copyChannel(*maskBitmap, platform::Rectangle(0, 0, copy->width(), copy->height()), platform::Point(0, 0),
                    ALPHA_CHANNEL, ALPHA_CHANNEL);
  sprite->set_pixels(copy);
  return sprite;
}

PmSprite* PmSpriteUtil::alphaMaskPmSprite(PmSprite* sprite, PmSprite* mask, PmSprite* output) {
  // Draws the frame before the pixels are cloned. The result goes into a copy, so output may be
  // the same object as sprite or mask.
  sprite->drawFrame();
  auto copy = sprite->get_pixels()->clone();
  copy->copyChannel(*mask->get_pixels(), platform::Rectangle(0, 0, sprite->width, sprite->height),
                    platform::Point(0, 0), ALPHA_CHANNEL, ALPHA_CHANNEL);
  output->set_pixels(copy);
  return output;
}

PmSprite* PmSpriteUtil::screenWrap(PmSprite* sprite, bool left, bool right, bool top, bool bottom) {
  // Wraps left once half the frame is past the edge: a 32 wide frame wraps at x -16 or less. The
  // else matters, since the new x equals PmG::width and the right-hand test would send it straight
  // to 0.
  if (left && sprite->x + sprite->frameWidth / 2.0 <= 0) sprite->set_x(PmG::width);
  else if (right && sprite->x >= PmG::width) sprite->set_x(0);
  if (top && sprite->y + sprite->frameHeight / 2.0 <= 0) sprite->set_y(PmG::height);
  else if (bottom && sprite->y >= PmG::height) sprite->set_y(0);
  return sprite;
}

PmSprite* PmSpriteUtil::bound(PmSprite* sprite, double minX, double maxX, double minY, double maxY) {
  // A maximum of zero or less means the game's width or height.
  if (maxX <= 0) maxX = PmG::width;
  if (maxY <= 0) maxY = PmG::height;
  // The upper limit is applied last, so it wins when the sprite does not fit: limits 0 and 20 with
  // a 32 wide frame give x -12.
  sprite->set_x(std::min(maxX - sprite->frameWidth, std::max(minX, sprite->x)));
  sprite->set_y(std::min(maxY - sprite->frameHeight, std::max(minY, sprite->y)));
  return sprite;
}

void PmSpriteUtil::space(const std::vector<PmObject*>& objects, int32_t startX, int32_t startY, int32_t spaceX,
                         int32_t spaceY) {
  const size_t n = objects.size();
  for (size_t i = 0; i < n; ++i) {
    int32_t k = int32_t(i);
    // Object i lands at start plus i steps: startX 10 and spaceX 20 give 10, 30, 50.
    objects[i]->set_x(startX + k * spaceX);
    objects[i]->set_y(startY + k * spaceY);
  }
}

PmFlicker* PmSpriteUtil::flicker(PmObject* object, double duration, double interval, bool endVisibility,
                                 bool forceRestart, const PmFlicker::Listener& completionCallback,
                                 const PmFlicker::Listener& progressCallback) {
  return PmFlicker::flicker(object, duration, interval, endVisibility, forceRestart, completionCallback,
                            progressCallback);
}

bool PmSpriteUtil::isFlickering(PmObject* object) { return PmFlicker::isFlickering(object); }

PmObject* PmSpriteUtil::stopFlickering(PmObject* object) {
  PmFlicker::stopFlickering(object);
  return object;
}

namespace {
// The tween starts from the alpha read here, so a caller that resets alpha must do so first. The
// step function holds a counted reference, which keeps the sprite alive as long as that function
// exists.
void startAlphaTween(PmSprite* sprite, double to, double duration, const pm::Callback<void(PmTween*)>& onComplete) {
  pm::Ref<PmSprite> target(sprite);
  PmTween::num(sprite->get_alpha(), to, duration, PmTweenOptions(nullptr, onComplete),
               [target](double v) { PmSpriteUtil::alphaTween(target.get(), v); });
}
}  // namespace

PmSprite* PmSpriteUtil::fadeIn(PmSprite* sprite, double duration, std::optional<bool> resetAlpha,
                               const pm::Callback<void(PmTween*)>& onComplete) {
  // With resetAlpha empty or false, the fade starts from the present alpha, for instance 0.4 up to
  // 1.
  if (resetAlpha && *resetAlpha) sprite->set_alpha(0);
  startAlphaTween(sprite, 1, duration, onComplete);
  return sprite;
}

PmSprite* PmSpriteUtil::fadeOut(PmSprite* sprite, double duration, const pm::Callback<void(PmTween*)>& onComplete) {
  // Starts from the present alpha, so a half-transparent sprite fades from 0.5 to 0 over the full
  // duration.
  startAlphaTween(sprite, 0, duration, onComplete);
  return sprite;
}

// Step function of both fades: it receives the tween's current value, not a difference.
void PmSpriteUtil::alphaTween(PmSprite* sprite, double value) { sprite->set_alpha(value); }
