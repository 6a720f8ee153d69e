/*
 * Keeps the stage's size, routes the mouse and draws frames. Size changes only set a flag, which
 * deliverPendingResize later turns into one RESIZE. Mouse delivery remembers the object under the
 * pointer between calls, to send out and over events when it changes. A frame is drawn either
 * directly during the walk or recorded into a queue and flushed afterwards.
 */
#include "platform/display/Stage.h"

#include <algorithm>

#include "platform/display/RasterQueue.h"
#include "platform/display/RasterWorkers.h"
#include "platform/display/RenderContext.h"

namespace platform {

PM_CLASS_DEF(Stage, DisplayObjectContainer, "platform.display.Stage")

void Stage::construct(int width, int height, uint32_t c) {
  DisplayObjectContainer::construct();
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  color = c & 0xFFFFFF;
  stage_ = this;
}

void Stage::setDisplayState(StageDisplayState s) {
  bool wasFull = displayState_ != StageDisplayState::NORMAL;
  bool full = s != StageDisplayState::NORMAL;
  displayState_ = s;
  // Going from one full-screen state to the other is no switch: the host isn't asked and no RESIZE
  // follows.
  if (wasFull == full) return;
  int w = width_, h = height_;
  // The host overwrites w and h with the size really obtained; without a host the stage keeps its
  // size.
  if (host_) host_->hostSetFullscreen(full, w, h);
  windowResized(w, h);
  resizePending_ = true;  // listeners re-measure after every switch, even to the same size
}

void Stage::resize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  int w = width, h = height;
  if (host_) host_->hostResize(w, h);
  windowResized(w, h);
}

void Stage::windowResized(int width, int height) {
  if (width <= 0 || height <= 0) return;
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  resizePending_ = true;
}

void Stage::deliverPendingResize() {
  if (!resizePending_) return;
  // Cleared before dispatch, so a listener that resizes the stage again gets another RESIZE at the
  // next delivery.
  resizePending_ = false;
  Event e(Event::RESIZE);
  dispatchEvent(e);
}

void Stage::frameOrigin(int outWidth, int outHeight, int& x, int& y) const {
  // Negative when the window is smaller than the stage: width 960 in a window of 800 gives freeX =
  // -160, so a centred frame starts at x = -80.
  int freeX = outWidth - width_, freeY = outHeight - height_;
  int hx = freeX / 2, hy = freeY / 2;  // centred
  switch (align) {
    case StageAlign::TOP_LEFT: x = 0, y = 0; break;
    case StageAlign::TOP: x = hx, y = 0; break;
    case StageAlign::TOP_RIGHT: x = freeX, y = 0; break;
    case StageAlign::LEFT: x = 0, y = hy; break;
    case StageAlign::RIGHT: x = freeX, y = hy; break;
    case StageAlign::BOTTOM_LEFT: x = 0, y = freeY; break;
    case StageAlign::BOTTOM: x = hx, y = freeY; break;
    case StageAlign::BOTTOM_RIGHT: x = freeX, y = freeY; break;
  }
}

DisplayObject* Stage::mouseTargetAt(double x, double y) {
  bool hit = false;
  DisplayObject* t = findMouseTarget(Point(x, y), hit);
  return t ? t : this;
}

namespace {

void sendMouse(DisplayObject& to, const std::string& type, double x, double y, int delta) {
  Point local = to.globalToLocal(Point(x, y));
  MouseEvent e(type, true, false, local.x, local.y);
  e.stageX = x;
  e.stageY = y;
  e.delta = delta;
  to.dispatchBubbling(e);
}

}  // namespace

void Stage::deliverMouse(const std::string& type, double x, double y, int delta) {
  // Listeners run below may drop other references to the stage, so it's held until the call ends.
  auto guard = pm::self(this);
  setPointer(x, y);
  DisplayObject* found = mouseTargetAt(x, y);
  // Holds the object while listeners run; the stage is left as null because overStage_ stands for
  // it.
  pm::Ref<DisplayObject> target(found == this ? nullptr : found);
  DisplayObject* current = overStage_ ? this : over_.get();
  if (found != current) {
    pm::Ref<DisplayObject> old = over_;
    bool oldStage = overStage_;
    // The new state is stored before any event goes out, so a listener that delivers a mouse event
    // itself compares with the current object.
    over_ = target;
    overStage_ = found == this;
    if (oldStage) sendMouse(*this, MouseEvent::MOUSE_OUT, x, y, 0);
    else if (old && old->stage() == this) sendMouse(*old, MouseEvent::MOUSE_OUT, x, y, 0);
    if (found->stage() == this) sendMouse(*found, MouseEvent::MOUSE_OVER, x, y, 0);
  }
  // A listener may have taken the object off the stage meanwhile: the stage takes the event then.
  sendMouse(found->stage() == this ? *found : *this, type, x, y, delta);
}

void Stage::deliverMouseLeave() {
  auto guard = pm::self(this);
  pm::Ref<DisplayObject> old = over_;
  bool oldStage = overStage_;
  // Forgetting the object first means the pointer's return sends MOUSE_OVER again, even to the
  // same object.
  over_ = nullptr;
  overStage_ = false;
  if (oldStage) sendMouse(*this, MouseEvent::MOUSE_OUT, pointerX_, pointerY_, 0);
  else if (old && old->stage() == this) sendMouse(*old, MouseEvent::MOUSE_OUT, pointerX_, pointerY_, 0);
  Event e(Event::MOUSE_LEAVE);
  dispatchEvent(e);
}

Stage::Stage() = default;
// Defined here, where RasterQueue is a complete type, as the unique_ptr needs to delete it.
Stage::~Stage() = default;

void Stage::renderTo(const RasterTarget& target) {
  const uint32_t bg = 0xFF000000u | color;
  RenderContext ctx(target, target.bounds());
  renderFrame(ctx, &bg);
}

void Stage::renderFrame(RenderContext& ctx, const uint32_t* background) {
  const RasterTarget& target = ctx.target;
  // Recording needs several threads and real pixels, and a target that already has a queue is not
  // recorded a second time.
  if (RasterWorkers::threads() <= 1 || ctx.gl || target.queue || !target.pixels) {
    // Drawn as the walk goes, on this thread.
    if (background) std::fill(target.pixels, target.pixels + size_t(target.width) * target.height, *background);
    renderAsRoot(ctx);
    return;
  }
  if (!queue_) queue_ = std::make_unique<RasterQueue>();
  RasterQueue& queue = *queue_;
  // Only the copy points at the queue; the caller's context keeps its own target.
  RenderContext banded = ctx;
  banded.target = queue.start(target);
  if (background) queue.fill(*background);
  // An error escaping the walk leaves nothing recorded behind (nor any bitmap held).
  struct DropOnError {
    RasterQueue& queue;
    ~DropOnError() { queue.discard(); }
  } drop{queue};
  renderAsRoot(banded);
  // Runs before `drop` is destroyed, so on the normal path the frame is flushed before discard is
  // called.
  queue.flush();
}

}  // namespace platform
