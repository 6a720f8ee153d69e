/*
 * Loads images into frame collections, keeps a private copy of the current frame and draws that
 * copy through the cameras. The loaders hand their result to set_frames, which takes over the
 * graphic, selects the first frame and resets hit box and origin; set_frame rebuilds the private
 * copy. Changes of frame, flip or tint raise dirty, and updateFramePixels paints later, when a
 * draw or a pixel test asks for it. draw filters cameras with isOnScreen and leaves the matrix to
 * drawComplex. _point, _matrix, _displayRect and _flashRect2 are shared scratch, so their contents
 * last only until the next method that writes them.
 */
#include "pebblemint/PmSprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "core/Error.h"
#include "core/Numbers.h"
#include "core/Property.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/animation/PmAnimation.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/graphics/frames/PmFramesCollection.h"
#include "pebblemint/graphics/frames/PmImageFrame.h"
#include "pebblemint/graphics/frames/PmTileFrames.h"
#include "pebblemint/math/PmMath.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/util/LabelValuePair.h"
#include "pebblemint/util/PmBitmapDataUtil.h"
#include "pebblemint/util/PmColorTransformUtil.h"
#include "pebblemint/util/PmDestroyUtil.h"
#include "pebblemint/util/PmStringUtil.h"
#include "platform/display/BitmapData.h"

PM_CLASS_DEF(PmSprite, PmObject, "pebblemint.PmSprite", PM_PROP(alpha, get_alpha, set_alpha),
             PM_PROP(facing, get_facing, set_facing), PM_PROP(flipX, get_flipX, set_flipX),
             PM_PROP(flipY, get_flipY, set_flipY), PM_PROP(color, get_colorValue, set_colorValue),
             PM_PROP(antialiasing, get_antialiasing, set_antialiasing),
             PM_PROP(useFramePixels, get_useFramePixels, set_useFramePixels),
             PM_PROP(pixels, get_pixels, set_pixels), PM_PROP(frame, get_frame, set_frame),
             PM_PROP(frames, get_frames, set_frames), PM_PROP(graphic, get_graphic, set_graphic),
             PM_FIELD(frameWidth), PM_FIELD(frameHeight), PM_FIELD(numFrames), PM_FIELD(bakedRotationAngle),
             PM_FIELD(dirty), PM_FIELD(useColorTransform))

const std::string PmSprite::DEFAULT_IMAGE = "pebblemint/images/logo/default.png";

namespace {
// Width and height of a frame's source box, in whole pixels (0 for a released frame).
int32_t sourceWidth(const PmFrame* f) { return f && f->sourceSize ? pm::toInt32(f->sourceSize->x) : 0; }
int32_t sourceHeight(const PmFrame* f) { return f && f->sourceSize ? pm::toInt32(f->sourceSize->y) : 0; }
// The graphic a frame or collection cuts, held.
pm::Ref<PmGraphic> parentOf(const PmGraphic::Weak& parent) { return pm::Ref<PmGraphic>(parent.get()); }
// One colour channel of a multiplier: 255 x m rounded half up, clamped to 0..255.
int32_t channelOf(double multiplier) {
  // A multiplier of 0.5 gives floor(127.5 + 0.5) = 128. The negated test below also sends NaN to
  // 0, which must not reach the integer cast.
  double v = std::floor(255 * multiplier + 0.5);
  if (!(v > 0)) return 0;
  return v > 255 ? 255 : static_cast<int32_t>(v);
}
}  // namespace

// --- Construction and release ------------------------------------------------------------------

void PmSprite::construct(double px, double py, const pm::Dynamic& simpleGraphic) {
  PmObject::construct(px, py);
  // The field starts as true, so this acts only when renderBlit is false; set_frame then gets a
  // null frame with no collection behind it and returns early. Choosing the mode before loading
  // avoids building the first frame a second time.
  set_useFramePixels(PmG::renderBlit);
  if (!simpleGraphic.isNull()) loadGraphic(simpleGraphic);
}

void PmSprite::initVars() {
  PmObject::initVars();
  animation = pm::make<PmAnimationController>(this);
  _displayPoint = platform::Point();
  _displayRect = platform::Rectangle();
  _flashRect2 = platform::Rectangle();
  _displayPointZero = platform::Point(0, 0);
  // These four points come from the pool and are handed back in destroy. Scale starts at exactly
  // (1, 1), the value that isOnScreen and isSimpleRenderBlit compare against for their cheap case.
  offset = PmPoint::get(0, 0);
  origin = PmPoint::get(0, 0);
  scale = PmPoint::get(1, 1);
  _halfSize = PmPoint::get(0, 0);
  _matrix = PmMatrix();
  colorTransform = platform::ColorTransform();
}

void PmSprite::destroy() {
  PmObject::destroy();
  animation = PmDestroyUtil::destroy(animation);
  offset = PmDestroyUtil::put(offset);
  origin = PmDestroyUtil::put(origin);
  scale = PmDestroyUtil::put(scale);
  _halfSize = PmDestroyUtil::put(_halfSize);
  framePixels = PmDestroyUtil::dispose(framePixels);
  set_blend(std::nullopt);
  // This also gives up the sprite's count on the graphic, because the null branch of set_frames
  // calls set_graphic(nullptr).
  set_frames(nullptr);
  set_graphic(nullptr);
  // With frames already null, set_frame(nullptr) returns before it touches _frame or
  // _frameGraphic, so both have to be released separately here.
  _frame = PmDestroyUtil::destroy(_frame);
  _frameGraphic = PmDestroyUtil::destroy(_frameGraphic);
  shader = nullptr;
}

void PmSprite::update(double elapsed) {
  PmObject::update(elapsed);
  updateAnimation(elapsed);
}

void PmSprite::updateAnimation(double elapsed) {
  if (animation) animation->update(elapsed);
}

// What crosses over is what loadGraphicFromSprite copies; scale, angle, colour, alpha and flips
// keep the values of a new sprite.
pm::Ref<PmSprite> PmSprite::clone() {
  pm::Ref<PmSprite> s = pm::make<PmSprite>();
  s->loadGraphicFromSprite(this);
  return s;
}

// --- Graphics and frames -----------------------------------------------------------------------

PmSprite* PmSprite::loadGraphic(const pm::Dynamic& source, bool animated, int32_t w, int32_t h, bool unique,
                                std::optional<std::string> key) {
  pm::Ref<PmGraphic> g = PmG::bitmap->add(source, unique, std::move(key));
  if (!g) return this;
  std::tie(w, h) = frameSizeFor(g->width, g->height, animated, w, h);
  if (animated) {
    PmPoint* size = PmPoint::get(w, h);
    pm::Ref<PmTileFrames> tiles = PmTileFrames::fromGraphic(g.get(), size);
    // A grid that kept this very pointer as its tileSize still needs it. Returning it to the pool
    // in that case would let the next user of the point change the grid's tile size.
    if (!tiles || tiles->tileSize != size) size->put();  // served by an existing grid
    set_frames(tiles);
  } else {
    set_frames(pm::Ref<PmFramesCollection>(g->get_imageFrame()));
  }
  return this;
}

// An animated 128 x 32 image with both sides 0 gives w = min(32, 128) = 32, then h = min(32, 32) =
// 32. A 16 x 64 image gives w = min(64, 16) = 16 and h = 16. The width is settled first because
// the default height of an animated frame follows it. Sides passed as non-zero are returned
// unchanged, without a bounds check.
std::pair<int32_t, int32_t> PmSprite::frameSizeFor(int32_t imageWidth, int32_t imageHeight, bool animated,
                                                   int32_t w, int32_t h) {
  if (w == 0) {
    w = animated ? imageHeight : imageWidth;
    w = std::min(w, imageWidth);
  }
  if (h == 0) {
    h = animated ? w : imageHeight;
    h = std::min(h, imageHeight);
  }
  return {w, h};
}

PmSprite* PmSprite::makeGraphic(int32_t w, int32_t h, PmColor c, bool unique, std::optional<std::string> key) {
  pm::Ref<PmGraphic> g = PmG::bitmap->create(w, h, c, unique, std::move(key));
  // Unlike loadGraphic, which keeps the old picture when the cache returns nothing, a null graphic
  // here clears the frames.
  set_frames(g ? pm::Ref<PmFramesCollection>(g->get_imageFrame()) : nullptr);
  return this;
}

PmSprite* PmSprite::loadRotatedGraphic(const pm::Dynamic& source, int32_t rotations, int32_t frameIndex,
                                       bool smooth, bool autoBuffer, std::optional<std::string> key) {
  pm::Ref<PmGraphic> g = PmG::bitmap->add(source, false, std::move(key));
  if (!g || !g->bitmap) return this;
  pm::Ref<platform::BitmapData> brush = g->bitmap;
  std::string k = g->key ? *g->key : "null";
  if (frameIndex >= 0) {
    // A horizontal strip of square frames of the image's height.
    int32_t side = brush->height();
    // A 100 x 32 strip holds 3 whole squares, so index 4 wraps to 4 % 3 = 1.
    int32_t n = side > 0 ? pm::toInt32(static_cast<double>(brush->width()) / side) : 0;
    // An image narrower than high holds no whole frame: frame 0 (its left square) is used.
    if (n <= 0) frameIndex = 0;
    else if (!(n > frameIndex)) frameIndex = frameIndex % n;
    // The key uses the wrapped index, so requests for 4 and 1 on that strip share one sheet. With
    // a graphic key of "ship", 16 rotations and no buffer, the finished key is "ship:1:16:false".
    k += ":" + std::to_string(frameIndex);
    pm::Ref<platform::BitmapData> strip = brush;
    brush = platform::BitmapData::create(side, side, true, 0x00000000);
    // Borrows the shared rectangle as the copy source. Once set_frames below installs the new
    // tiles, resetFrameSize puts the frame's own size back into it.
    _displayRect = platform::Rectangle(frameIndex * side, 0, side, side);
    brush->copyPixels(*strip, _displayRect, _displayPointZero);
  }
  k += ":" + std::to_string(rotations) + ":" + (autoBuffer ? "true" : "false");
  pm::Ref<PmGraphic> sheet = PmG::bitmap->get(k);
  if (!sheet)
    sheet = PmGraphic::fromBitmapData(PmBitmapDataUtil::generateRotations(brush, rotations, smooth, autoBuffer),
                                      false, k);
  // Side of one square cell of the sheet. With autoBuffer a 32 x 32 image gets 48 pixel cells,
  // which leaves room for its diagonal of about 45.3 at any angle. The grid cut here has to agree
  // with the layout that generateRotations produced.
  int32_t m = std::max(brush->height(), brush->width());
  if (autoBuffer) m = pm::toInt32(m * 1.5);
  PmPoint* size = PmPoint::get(m, m);
  pm::Ref<PmTileFrames> tiles = PmTileFrames::fromGraphic(sheet.get(), size);
  if (!tiles || tiles->tileSize != size) size->put();
  set_frames(tiles);
  // set_frames has just made the hit box as large as a whole cell. This shrinks it back to the
  // unturned image: with a 48 pixel cell and a 32 pixel image, centerOffsets sets the offset to
  // (48 - 32) / 2 = 8.
  if (autoBuffer) {
    set_width(brush->width());
    set_height(brush->height());
    centerOffsets();
  }
  // Must come after set_frames, which resets this angle to 0 and destroys the animations. 16
  // rotations give 22.5 degrees; a value above 0 also stops drawComplex from rotating the matrix,
  // since the frames are already turned.
  bakedRotationAngle = 360.0 / rotations;
  if (animation) animation->createPrerotated();
  return this;
}

PmSprite* PmSprite::loadRotatedFrame(PmFrame* source, int32_t rotations, bool smooth, bool autoBuffer) {
  if (!source) return this;
  PmGraphic* parent = source->parent.get();
  std::string k = (parent && parent->key ? *parent->key : std::string("null")) + ":";
  if (source->name) {
    k += *source->name;
  } else {
    PmRect* r = source->frame;
    k += PmStringUtil::getDebugString(
        {LabelValuePair::weak("x", r ? r->x : 0.0), LabelValuePair::weak("y", r ? r->y : 0.0),
         LabelValuePair::weak("w", r ? r->width : 0.0), LabelValuePair::weak("h", r ? r->height : 0.0)});
  }
  pm::Ref<PmGraphic> g = PmG::bitmap->get(k);
  if (!g) g = PmGraphic::fromBitmapData(source->paint(), false, k);
  // An index of -1 makes the whole painted bitmap the image to turn, instead of cutting a square
  // out of a strip.
  return loadRotatedGraphic(g, rotations, -1, smooth, autoBuffer, std::nullopt);
}

PmSprite* PmSprite::loadGraphicFromSprite(PmSprite* other) {
  if (!other) return this;
  // Comes first because set_frames clears the baked angle, the animations and the clip rectangle,
  // and resets the hit box; the copies below would otherwise be lost.
  set_frames(other->frames);
  bakedRotationAngle = other->bakedRotationAngle;
  if (bakedRotationAngle > 0) {
    set_width(other->get_width());
    set_height(other->get_height());
    centerOffsets();
  }
  antialiasing = other->antialiasing;
  if (animation && other->animation) animation->copyFrom(other->animation.get());
  // set_frames has already run this hook if there were frames to take. It runs again now that the
  // animations are copied, so an override must cope with being called twice.
  graphicLoaded();
  // Goes last, because it selects the frame by the animation's current index, which copyFrom may
  // have changed.
  set_clipRect(other->clipRect);
  return this;
}

pm::Ref<PmFramesCollection> PmSprite::set_frames(const pm::Ref<PmFramesCollection>& collection) {
  auto guard = pm::self(this);
  pm::Ref<PmFramesCollection> value = collection;  // the argument may be our own field
  // Existing animations are destroyed on every call, even when the same collection is assigned
  // again. setFrames is the way to keep them.
  if (animation) animation->destroyAnimations();
  if (value) {
    set_graphic(parentOf(value->parent));
    frames = value;
    set_frame(value->frames && !value->frames->empty() ? (*value->frames)[0] : nullptr);
    numFrames = value->get_numFrames();
    // Relies on set_frame above having stored the new frame, since hit box, origin and scratch
    // rectangles are derived from its size.
    resetHelpers();
    bakedRotationAngle = 0;
    if (animation) animation->set_frameIndex(0);
    graphicLoaded();
  } else {
    frames = nullptr;
    set_frame(nullptr);
    set_graphic(nullptr);
  }
  // The old rectangle was still in force when set_frame ran above. Clearing it while frames is set
  // selects the frame once more and so rebuilds _frame unclipped.
  set_clipRect(nullptr);
  return value;
}

PmSprite* PmSprite::setFrames(const pm::Ref<PmFramesCollection>& collection, bool keepAnimations) {
  if (!keepAnimations || !animation) {
    set_frames(collection);
    return this;
  }
  // The playing state is copied out before the swap, and the local shared pointer keeps the
  // animation map alive while it is detached from the controller.
  pm::Ref<PmAnimationController> controller = animation;
  std::shared_ptr<PmAnimationController::AnimationMap> animations = controller->_animations;
  int32_t index = controller->frameIndex;
  PmAnimation* current = controller->get_curAnim();
  bool playing = current != nullptr;
  PmAnimationController::Name name = playing ? current->name : std::nullopt;
  int32_t curFrame = playing ? current->curFrame : 0;
  bool reversed = playing && current->reversed;
  controller->_animations = nullptr;  // so that the swap destroys nothing
  set_frames(collection);
  const auto& list = frames ? frames->frames : nullptr;
  // An index that does not fit the new collection becomes null, which set_frame turns into the
  // first frame: index 5 with 4 frames shows frame 0.
  set_frame(list && index >= 0 && index < static_cast<int32_t>(list->size()) ? (*list)[index] : nullptr);
  // The map has to be back in place before play, which looks the animation up by name.
  controller->_animations = animations;
  if (playing) controller->play(name, false, reversed, curFrame);
  return this;
}

// A null value falls back to the first frame of the current collection. If there is none, the
// method returns early and leaves _frame as it was.
pm::Ref<PmFrame> PmSprite::set_frame(const pm::Ref<PmFrame>& value) {
  frame = value;
  if (value) {
    frameWidth = sourceWidth(value.get());
    frameHeight = sourceHeight(value.get());
    if (_halfSize) _halfSize->set(frameWidth * 0.5, frameHeight * 0.5);
    _displayRect = platform::Rectangle(0, 0, frameWidth, frameHeight);
    dirty = true;
  } else if (frames && frames->frames && !frames->frames->empty() && numFrames > 0) {
    frame = (*frames->frames)[0];
    dirty = true;
  } else {
    return nullptr;
  }
  // The graphic made from the previous frame's pixels must go, because updateFramePixels refuses
  // to paint while one exists. _frame is then taken afresh from the shared frame, so clipping
  // never adds up over repeated calls.
  _frameGraphic = PmDestroyUtil::destroy(_frameGraphic);
  if (clipRect && frame->sourceSize)
    _frame = frame->clipTo(clipRect, _frame);
  else
    _frame = frame->copyTo(_frame);
  return frame;
}

pm::Ref<PmGraphic> PmSprite::set_graphic(const pm::Ref<PmGraphic>& value) {
  pm::Ref<PmGraphic> old = graphic;
  pm::Ref<PmGraphic> next = value;
  // The new graphic is counted before the old one is released, and setting the same graphic again
  // leaves its count alone. The local references keep both alive even if the argument is the
  // sprite's own field.
  if (graphic != next && next) next->set_useCount(next->get_useCount() + 1);
  if (old && old != next) old->set_useCount(old->get_useCount() - 1);
  graphic = next;
  return next;
}

bool PmSprite::set_useFramePixels(bool value) {
  if (value != useFramePixels) {
    useFramePixels = value;
    // Running set_frame on the current frame drops the graphic made from painted pixels and copies
    // the original frame again, so switching in either direction starts from unpainted data.
    set_frame(frame);
    if (value) updateFramePixels();
  }
  return value;
}

void PmSprite::checkEmptyFrame() {
  if (!_frame) loadGraphic(DEFAULT_IMAGE);
}

// --- Size and alignment ------------------------------------------------------------------------

void PmSprite::resetFrameSize() {
  if (frame) {
    frameWidth = sourceWidth(frame.get());
    frameHeight = sourceHeight(frame.get());
  }
  if (_halfSize) _halfSize->set(frameWidth * 0.5, frameHeight * 0.5);
  _displayRect = platform::Rectangle(0, 0, frameWidth, frameHeight);
}

void PmSprite::resetHelpers() {
  // The frame size is refreshed first; the hit box and the origin below are computed from it.
  resetFrameSize();
  resetSizeFromFrame();
  _flashRect2.x = 0;
  _flashRect2.y = 0;
  if (graphic) {
    _flashRect2.width = graphic->width;
    _flashRect2.height = graphic->height;
  }
  centerOrigin();
}

// Despite its name this touches just the scratch rectangle; the hit box is reset by
// resetSizeFromFrame.
void PmSprite::resetSize() { _displayRect = platform::Rectangle(0, 0, frameWidth, frameHeight); }

void PmSprite::resetSizeFromFrame() {
  set_width(frameWidth);
  set_height(frameHeight);
}

void PmSprite::resetFrame() { set_frame(frame); }

// For a 16 pixel frame at scale 2 the width becomes 32 and the offset -8. The picture is then
// placed at x + 8 and scaled about its centre at x + 16, so it covers x to x + 32, exactly the hit
// box. The absolute values keep the size positive when a negative scale mirrors the picture.
void PmSprite::updateHitbox() {
  set_width(std::abs(scale->x) * frameWidth);
  set_height(std::abs(scale->y) * frameHeight);
  offset->set(-0.5 * (get_width() - frameWidth), -0.5 * (get_height() - frameHeight));
  centerOrigin();
}

// A 50 x 25 frame with w = 100 and h = 0 first gets scale (2, 0), and then y takes the 2 from x.
// The frame must have a non-zero size, because both sides are divisors. The hit box stays as it is
// until updateHitbox is called.
void PmSprite::setGraphicSize(int32_t w, int32_t h) {
  if (w <= 0 && h <= 0) return;
  double sx = static_cast<double>(w) / frameWidth;
  double sy = static_cast<double>(h) / frameHeight;
  scale->set(sx, sy);
  if (w <= 0)
    scale->set_x(sy);
  else if (h <= 0)
    scale->set_y(sx);
}

void PmSprite::centerOffsets(bool adjustPosition) {
  offset->set_x((frameWidth - get_width()) * 0.5);
  offset->set_y((frameHeight - get_height()) * 0.5);
  // Adding the offset to the position cancels it in the drawing, so the picture appears where a
  // zero offset would have put it, and the hit box moves to its middle.
  if (adjustPosition) {
    set_x(x + offset->x);
    set_y(y + offset->y);
  }
}

void PmSprite::centerOrigin() {
  if (origin) origin->set(frameWidth * 0.5, frameHeight * 0.5);
}

// --- Facing and flips --------------------------------------------------------------------------

int32_t PmSprite::set_facing(int32_t direction) {
  auto it = _facingFlip.find(direction);
  if (it != _facingFlip.end()) {
    FacingFlip flips = it->second;
    set_flipX(flips.x);
    set_flipY(flips.y);
  }
  return facing = direction;
}

// Takes effect at the next set_facing with this direction; the flips of a sprite already facing
// that way do not change here.
void PmSprite::setFacingFlip(int32_t direction, bool fx, bool fy) { _facingFlip[direction] = FacingFlip{fx, fy}; }

bool PmSprite::set_flipX(bool value) {
  _facingHorizontalMult = value ? -1 : 1;
  if (value != flipX) dirty = true;
  return flipX = value;
}

bool PmSprite::set_flipY(bool value) {
  _facingVerticalMult = value ? -1 : 1;
  if (value != flipY) dirty = true;
  return flipY = value;
}

// Two flips cancel out: a frame stored mirrored on a sprite with flipX set comes out unmirrored,
// unless the current animation flips it once more.
bool PmSprite::checkFlipX() {
  bool result = (_frame ? _frame->flipX : false) != flipX;
  return result != animationFlipX();
}

bool PmSprite::checkFlipY() {
  bool result = (_frame ? _frame->flipY : false) != flipY;
  return result != animationFlipY();
}

double PmSprite::set_angle(double value) {
  double old = angle;
  double result = PmObject::set_angle(value);
  if (old != value) {  // a NaN on either side counts as a change
    _angleChanged = true;
    // A step of zero time lets the controller react to the new angle at once, which matters for
    // pre-rotated frames, without moving any animation forward.
    updateAnimation(0);
  }
  return result;
}

// The -1 for a missing controller fails the range test in set_clipRect, which then falls back to
// the first frame.
int32_t PmSprite::animationFrameIndex() const { return animation ? animation->frameIndex : -1; }

bool PmSprite::animationFlipX() const {
  PmAnimation* current = animation ? animation->get_curAnim() : nullptr;
  return current && current->flipX;
}

bool PmSprite::animationFlipY() const {
  PmAnimation* current = animation ? animation->get_curAnim() : nullptr;
  return current && current->flipY;
}

// --- Drawing -----------------------------------------------------------------------------------

void PmSprite::draw() {
  checkEmptyFrame();
  if (!_frame) return;  // not even the default image could be loaded
  if (alpha == 0) return;
  if (_frame->type == PmFrame::EMPTY) return;
  // Without useFramePixels nothing is painted here and dirty stays set, so a later request for
  // framePixels still repaints.
  if (dirty) calcFrame(useFramePixels);
  PmCameraList list = get_cameras();
  for (size_t i = 0; list && i < list->size(); ++i) {
    PmCamera* camera = (*list)[i].get();
    if (!camera || !camera->visible || !camera->exists) continue;
    if (!isOnScreen(camera)) continue;
    // Has to follow isOnScreen, which leaves its own bounds in _point.
    getScreenPosition(_point, camera);
    _point->set_x(_point->x - offset->x);
    _point->set_y(_point->y - offset->y);
    drawComplex(camera);
  }
}

// Expects the screen position less the offset in _point and changes it. With position 10, origin 8
// and scale 2, the left edge of a 16 pixel frame goes 0, -8, -16 and then +18 to 2, and the right
// edge lands on 34, so the pivot stays at 18.
void PmSprite::drawComplex(PmCamera* camera) {
  _frame->prepareMatrix(&_matrix, 0, checkFlipX(), checkFlipY());
  _matrix.translate(-origin->x, -origin->y);
  _matrix.scale(scale->x, scale->y);
  if (bakedRotationAngle <= 0) {
    updateTrig();
    if (angle != 0) _matrix.rotateWithTrig(_cosAngle, _sinAngle);
  }
  _point->set_x(_point->x + origin->x);
  _point->set_y(_point->y + origin->y);
  _matrix.translate(_point->x, _point->y);
  // Rounds just the translation down to whole pixels; scale and rotation keep their fractions.
  if (isPixelPerfectRender(camera)) {
    _matrix.tx = pm::floorInt(_matrix.tx);
    _matrix.ty = pm::floorInt(_matrix.ty);
  }
  camera->drawPixels(_frame.get(), framePixels.get(), _matrix, &colorTransform, blend, antialiasing, shader);
}

bool PmSprite::isOnScreen(PmCamera* camera) {
  if (!camera) camera = PmG::camera.get();
  if (!camera) return false;  // no camera: nothing is on screen
  double scrollX = camera->scroll ? camera->scroll->x : 0;
  double scrollY = camera->scroll ? camera->scroll->y : 0;
  double minX = x - offset->x - scrollX * scrollFactor->x;
  double minY = y - offset->y - scrollY * scrollFactor->y;
  double w, h;
  // Unturned and unscaled, the frame's own rectangle is exact. Otherwise a square around the
  // origin is tested that contains the picture at any angle: a 32 pixel frame with a centred
  // origin gives r = 16 x 1.414 = 22.6 and a side of 45.3. With the origin at 4, the farther edge
  // counts, so the reach is max(28, 4) = 28 before scaling.
  if ((angle == 0 || bakedRotationAngle > 0) && scale->x == 1 && scale->y == 1) {
    w = frameWidth;
    h = frameHeight;
  } else {
    double rx = _halfSize->x;
    if (origin->x != rx) rx = std::max(std::abs(frameWidth - origin->x), std::abs(origin->x));
    double ry = _halfSize->y;
    if (origin->y != ry) ry = std::max(std::abs(frameHeight - origin->y), std::abs(origin->y));
    rx *= std::abs(scale->x);
    ry *= std::abs(scale->y);
    double r = std::max(rx, ry) * PmMath::SQUARE_ROOT_OF_TWO;
    minX += origin->x - r;
    minY += origin->y - r;
    w = h = 2 * r;
  }
  _point->set(minX, minY);
  // The comparisons are strict, so a sprite that merely touches the edge of the view counts as off
  // screen.
  return camera->viewOffsetX < _point->x + w && _point->x < camera->viewOffsetWidth &&
         camera->viewOffsetY < _point->y + h && _point->y < camera->viewOffsetHeight;
}

bool PmSprite::isSimpleRenderBlit(PmCamera* camera) {
  bool result = (angle == 0 || bakedRotationAngle > 0) && scale->x == 1 && scale->y == 1 && !blend;
  if (camera) return result && isPixelPerfectRender(camera);
  return result && pixelPerfectRender.value_or(false);
}

void PmSprite::updateTrig() {
  // Sine and cosine are reused until set_angle raises the flag. Writing the angle field directly
  // would keep the old rotation on screen.
  if (!_angleChanged) return;
  double radians = (std::numbers::pi / 180) * angle;
  _sinAngle = std::sin(radians);
  _cosAngle = std::cos(radians);
  _angleChanged = false;
}

void PmSprite::calcFrame(bool runAnyway) {
  checkEmptyFrame();
  if (runAnyway) updateFramePixels();
}

void PmSprite::drawFrame(bool force) {
  (void)force;
  // Without this, updateFramePixels would return the previous bitmap unpainted.
  dirty = true;
  calcFrame(true);
}

pm::Ref<platform::BitmapData> PmSprite::updateFramePixels() {
  if (!_frame || !dirty) return framePixels;
  // While this graphic exists, _frame is cut from framePixels itself, so painting would read from
  // the bitmap it is writing to. A new paint needs set_frame first, which drops the graphic and
  // copies the original frame.
  if (_frameGraphic) {
    dirty = false;
    return framePixels;
  }
  bool fx = checkFlipX();
  bool fy = checkFlipY();
  if (fx || fy || _frame->type != PmFrame::REGULAR)
    framePixels = _frame->paintRotatedAndFlipped(framePixels, &_displayPointZero, 0, fx, fy, false, true);
  else
    framePixels = _frame->paint(framePixels, &_displayPointZero, false, true);
  // Relies on _displayRect still being the full frame rectangle, so code that borrows it has to
  // restore it.
  if (useColorTransform) framePixels->colorTransform(_displayRect, colorTransform);
  if (useFramePixels) {
    _frameGraphic = PmDestroyUtil::destroy(_frameGraphic);
    // The last argument keeps this graphic out of the shared cache. From here on _frame shows the
    // painted bitmap instead of the region in the original graphic.
    _frameGraphic = PmGraphic::fromBitmapData(framePixels, false, std::nullopt, false);
    _frame = _frameGraphic->get_imageFrame()->get_frame()->copyTo(_frame);
  }
  dirty = false;
  return framePixels;
}

// --- Colour ------------------------------------------------------------------------------------

PmColor PmSprite::set_color(PmColor value) {
  if (color == value) return value;
  color = value;
  updateColorTransform();
  return color;
}

double PmSprite::set_alpha(double value) {
  if (alpha == value) return value;
  // The clamped value is what is stored and returned, so 1.5 yields 1.
  alpha = value < 0 ? 0 : value > 1 ? 1 : value;
  updateColorTransform();
  return alpha;
}

void PmSprite::updateColorTransform() {
  // The comparison includes the alpha byte, so 0xFFFFFFFF turns the transform on although its
  // multipliers all come out as 1. A colour of 0xFF8000 gives multipliers 1, 128 / 255 = 0.502 and
  // 0.
  useColorTransform = alpha != 1 || color.u32() != 0xffffffu;
  uint32_t c = color.u32();
  if (useColorTransform)
    PmColorTransformUtil::setMultipliers(colorTransform, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                         (c & 0xFF) / 255.0, alpha);
  else
    PmColorTransformUtil::setMultipliers(colorTransform, 1, 1, 1, 1);
  dirty = true;
}

void PmSprite::setColorTransform(double rm, double gm, double bm, double am, int32_t ro, int32_t go, int32_t bo,
                                 int32_t ao) {
  // The setters keep the color and alpha fields in step but write rounded multipliers through
  // updateColorTransform, so the exact ones must be set after them. A red multiplier of 0.25 is
  // stored in color as 64, which would read back as 0.251.
  set_color(PmColor((channelOf(rm) << 16) | (channelOf(gm) << 8) | channelOf(bm)));
  set_alpha(am);
  PmColorTransformUtil::setMultipliers(colorTransform, rm, gm, bm, am);
  PmColorTransformUtil::setOffsets(colorTransform, ro, go, bo, ao);
  useColorTransform =
      alpha != 1 || color.u32() != 0xffffffu || PmColorTransformUtil::hasRGBOffsets(colorTransform);
  dirty = true;
}

PmBlendMode PmSprite::set_blend(PmBlendMode value) { return blend = value; }

PmRect* PmSprite::set_clipRect(PmRect* rect) {
  // Rounds the caller's own rectangle in place. Later edits to that rectangle show only after the
  // next set_frame, since the clipping is done there.
  if (rect) rect->round();
  clipRect = rect;
  if (frames) {
    int32_t i = animationFrameIndex();
    const auto& list = frames->frames;
    set_frame(list && i >= 0 && i < static_cast<int32_t>(list->size()) ? (*list)[i] : nullptr);
  }
  return rect;
}

// --- Pixels ------------------------------------------------------------------------------------

pm::Ref<platform::BitmapData> PmSprite::get_pixels() { return graphic ? graphic->bitmap : nullptr; }

pm::Ref<platform::BitmapData> PmSprite::set_pixels(const pm::Ref<platform::BitmapData>& pixels) {
  pm::Ref<platform::BitmapData> bitmap = pixels;
  // A bitmap already in the cache keeps its key and shares the existing graphic; an unknown one is
  // added under a new unique key.
  std::optional<std::string> key = PmG::bitmap->findKeyForBitmap(bitmap.get());
  if (!key) {
    key = PmG::bitmap->getUniqueKey();
    set_graphic(PmG::bitmap->add(bitmap, false, key));
  } else {
    set_graphic(PmG::bitmap->get(*key));
  }
  set_frames(graphic ? pm::Ref<PmFramesCollection>(graphic->get_imageFrame()) : nullptr);
  return bitmap;
}

void PmSprite::stamp(PmSprite* brush, int32_t px, int32_t py) {
  // Repaints the brush first, so that the pixels copied below include its current frame and tint.
  brush->drawFrame();
  if (!graphic || !brush->graphic) throw pm::Error("Cannot stamp to or from a PmSprite with no graphics.");
  pm::Ref<platform::BitmapData> p = brush->framePixels;
  if (!p || !graphic->bitmap) return;
  // Position of this sprite's current frame within its graphic. Stamping at px = 5 on a frame that
  // starts at column 32 writes to column 37.
  double frameX = frame && frame->frame ? frame->frame->x : 0;
  double frameY = frame && frame->frame ? frame->frame->y : 0;
  if (isSimpleRenderBlit()) {
    _displayPoint = platform::Point(px + frameX, py + frameY);
    // _flashRect2 is borrowed as the source rectangle and set back to the graphic's size
    // afterwards. Its x and y are left alone and stay 0 from resetHelpers.
    _flashRect2.width = p->width();
    _flashRect2.height = p->height();
    graphic->bitmap->copyPixels(*p, _flashRect2, _displayPoint, nullptr, nullptr, true);
    _flashRect2.width = graphic->bitmap->width();
    _flashRect2.height = graphic->bitmap->height();
  } else {
    _matrix.identity();
    _matrix.translate(-brush->origin->x, -brush->origin->y);
    _matrix.scale(brush->scale->x, brush->scale->y);
    if (brush->angle != 0) _matrix.rotate(brush->angle * std::numbers::pi / 180);
    // Adds the brush's origin back after scaling and turning, so px and py name the place of its
    // unturned top-left corner.
    _matrix.translate(px + frameX + brush->origin->x, py + frameY + brush->origin->y);
    const platform::BlendMode* mode = brush->blend ? &*brush->blend : nullptr;
    graphic->bitmap->draw(*p, &_matrix, nullptr, mode, nullptr, brush->antialiasing);
  }
}

PmPointList PmSprite::replaceColor(PmColor c, PmColor newColor, bool fetchPositions) {
  PmPointList result =
      PmBitmapDataUtil::replaceColor(graphic ? graphic->bitmap : nullptr, c.u32(), newColor.u32(), fetchPositions);
  // The pixels changed belong to the shared graphic, but just this sprite is marked for a repaint
  // of its own framePixels.
  if (result) dirty = true;
  return result;
}

bool PmSprite::pixelsOverlapPoint(PmPoint* point, int32_t mask, PmCamera* camera) {
  if (!camera) camera = PmG::camera.get();
  getScreenPosition(_point, camera);
  _point->set_x(_point->x - offset->x);
  _point->set_y(_point->y - offset->y);
  double scrollX = camera && camera->scroll ? camera->scroll->x : 0;
  double scrollY = camera && camera->scroll ? camera->scroll->y : 0;
  // Turns the world point into frame pixels: with point 110, scroll 20 and _point at 80, the
  // column is 110 - 20 - 80 = 10.
  _displayPoint = platform::Point(point->x - scrollX - _point->x, point->y - scrollY - _point->y);
  // The point has been read for the last time, so a weak one can return to the pool before the
  // early exits below.
  point->putWeak();
  if (_displayPoint.x < 0 || _displayPoint.x > frameWidth || _displayPoint.y < 0 || _displayPoint.y > frameHeight)
    return false;
  // Comes after the bounds test, so a miss outside the frame costs no painting.
  updateFramePixels();
  if (!framePixels) return false;  // never had a frame: nothing to hit
  uint32_t c = framePixels->getPixel32(pm::toInt32(_displayPoint.x), pm::toInt32(_displayPoint.y));
  return (c >> 24) * alpha >= mask;
}

// Uses the unscaled frame size, and neither offset nor scale takes part. The caller has to return
// a point that was created here to the pool.
PmPoint* PmSprite::getGraphicMidpoint(PmPoint* point) {
  if (!point) point = PmPoint::get(0, 0);
  return point->set(x + frameWidth * 0.5, y + frameHeight * 0.5);
}
