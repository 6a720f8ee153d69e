#include "platform/display/Stage.h"

#include <algorithm>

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
  if (wasFull == full) return;
  int w = width_, h = height_;
  if (host_) host_->hostSetFullscreen(full, w, h);
  windowResized(w, h);
  resizePending_ = true;  // listeners re-measure after every switch, even to the same size
}

void Stage::resize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  if (host_) host_->hostResize(width, height);
  windowResized(width, height);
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
  resizePending_ = false;
  Event e(Event::RESIZE);
  dispatchEvent(e);
}

void Stage::renderTo(const RasterTarget& target) {
  uint32_t bg = 0xFF000000u | color;
  std::fill(target.pixels, target.pixels + size_t(target.width) * target.height, bg);
  RenderContext ctx(target, target.bounds());
  renderAsRoot(ctx);
}

}  // namespace platform
