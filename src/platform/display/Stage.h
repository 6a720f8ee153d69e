#pragma once
// Stage: the root of the display list; its size is the window's client area in pixels.
//
// - stageWidth/stageHeight never report 0 × 0: a minimised window keeps the last non-zero size.
// - resize() makes the new size visible at once and sends RESIZE at the next event delivery;
//   a change of displayState does the same with the size the window gets. In a window the size is
//   always the one the window really has: what the window system granted by then (a grant that
//   comes later arrives as a window resize).
// - onQuit is called when the user asks to close the window; with no handler the application
//   closes directly.
// - Rendering fills the frame with the stage colour, then draws the children.
// - align places the stage's frame in the window when the two differ in size (the content is never
//   scaled; the window around the frame shows the stage colour): TOP_LEFT puts the frame at the
//   window's top-left corner, BOTTOM_LEFT at its bottom-left corner, and so on; TOP and BOTTOM
//   centre it horizontally, LEFT and RIGHT vertically. Mouse positions are measured from the
//   frame's corner. With the window at the stage's size (the normal case) every value shows the
//   same.
// - Mouse events (deliverMouse) go to the topmost mouse-enabled object under the pointer (see
//   DisplayObject::findMouseTarget), or to the stage when there is none, and bubble up to the
//   stage. When the object under the pointer changes, the old one receives MOUSE_OUT and the new
//   one MOUSE_OVER (both bubble) before the event itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Raster.h"

namespace platform {

class RasterQueue;
class RenderContext;

enum class StageAlign { TOP, BOTTOM, LEFT, RIGHT, TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT };
enum class StageScaleMode { EXACT_FIT, NO_BORDER, NO_SCALE, SHOW_ALL };
enum class StageDisplayState { NORMAL, FULL_SCREEN, FULL_SCREEN_INTERACTIVE };
enum class StageQuality { LOW, MEDIUM, HIGH, BEST };

// What the stage asks of the window it shows in (the application installs one).
class StageHost {
 public:
  virtual ~StageHost() = default;
  // Asks for a window of width × height; returns the size the window's drawing area has
  // afterwards (the window system may grant the request later, or never).
  virtual void hostResize(int& width, int& height) = 0;
  // Switches full screen on or off; returns the size the window's drawing area has afterwards.
  virtual void hostSetFullscreen(bool on, int& width, int& height) = 0;
};

class Stage : public DisplayObjectContainer {
  PM_CLASS(Stage)
 public:
  void construct(int width = 960, int height = 540, uint32_t color = 0xFFFFFF);

  StageAlign align = StageAlign::TOP_LEFT;
  StageScaleMode scaleMode = StageScaleMode::NO_SCALE;
  StageQuality quality = StageQuality::HIGH;
  double frameRate = 60;
  // The colour wherever nothing draws (24-bit rgb).
  uint32_t color = 0xFFFFFF;
  std::function<void()> onQuit;

  int stageWidth() const { return width_; }
  int stageHeight() const { return height_; }
  StageDisplayState displayState() const { return displayState_; }
  void setDisplayState(StageDisplayState s);
  // Resizes the window (or the headless stage) to width × height; in a window the stage takes the
  // size the window has afterwards.
  void resize(int width, int height);

  // The window system reports a new client size (0 × 0 is ignored); RESIZE follows.
  void windowResized(int width, int height);
  // Sends RESIZE if the size changed since the last delivery.
  void deliverPendingResize();

  // The top-left corner of the stage's frame in a window area of outWidth × outHeight pixels.
  void frameOrigin(int outWidth, int outHeight, int& x, int& y) const;

  // The object that takes mouse events at stage point (x, y): never null (the stage itself when
  // nothing else is there).
  DisplayObject* mouseTargetAt(double x, double y);
  // Moves the pointer to stage point (x, y) and delivers a mouse event of `type` there (over/out
  // first when the object under the pointer changed). `delta` is the wheel's.
  void deliverMouse(const std::string& type, double x, double y, int delta = 0);
  // The pointer left the window: MOUSE_OUT to the object it was over, then MOUSE_LEAVE to the stage.
  void deliverMouseLeave();

  // The pointer position in stage pixels.
  double pointerX() const { return pointerX_; }
  double pointerY() const { return pointerY_; }
  void setPointer(double x, double y) { pointerX_ = x, pointerY_ = y; }

  // Draws the whole stage into a target of any size (normally stageWidth × stageHeight).
  void renderTo(const RasterTarget& target);
  // Draws the stage's children into ctx's target (after filling it with `background` when given).
  // With several drawing threads (RasterWorkers) the rasteriser's calls are recorded during the
  // walk and drawn after it in bands, one thread a band (RasterQueue); the pixels are the same.
  void renderFrame(RenderContext& ctx, const uint32_t* background);

  Stage();
  ~Stage() override;

  void setHost(StageHost* host) { host_ = host; }

 private:
  int width_ = 960;
  int height_ = 540;
  bool resizePending_ = false;
  StageDisplayState displayState_ = StageDisplayState::NORMAL;
  double pointerX_ = 0, pointerY_ = 0;
  StageHost* host_ = nullptr;  // owned by the application, outlives the stage's use of it
  // The object the pointer is over: over_, or the stage itself when overStage_ (no Ref to itself).
  pm::Ref<DisplayObject> over_;
  bool overStage_ = false;
  // The frame's recorded drawing, kept from frame to frame for its storage.
  std::unique_ptr<RasterQueue> queue_;
};

}  // namespace platform
