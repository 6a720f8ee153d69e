#pragma once
// OpenGLView: a display object drawn by OpenGL ES 2.0 calls (platform::GL) instead of the
// rasteriser. Its `render` (replaceable) is called with the stage's rectangle each time the
// platform draws the stage, once per view on the stage, in child order.
//
// A frame with views on the stage is composed on the GL context (GLContext): the rasteriser's
// picture of the display list is drawn first, as a full-screen quad, into the frame buffer bound at
// that moment (a post-process pass binds its own to capture the picture; otherwise the window);
// then each visible view renders in child order; the window frame buffer is then read back into
// the stage's picture, which the window shows and screenshots save. A frame without views is the
// rasteriser's picture alone and never touches GL.
//
// Making a view needs a GL context: where none can be made, the constructor raises the context's
// error (GLContext::require) and nothing else changes. Main thread only.
#include <functional>

#include "platform/display/DisplayObject.h"

namespace platform {

class BitmapData;
class DisplayObjectContainer;

class OpenGLView : public DisplayObject {
  PM_CLASS(OpenGLView)
 public:
  // Called by the platform when it draws the view; the rectangle is the stage's (0, 0, w, h).
  std::function<void(const Rectangle&)> render;

  void construct();

  // Whether a GL context can be made on this machine (tries once).
  static bool isSupported();
  // Composes the frame as described above when views are on the stage; false (the frame untouched)
  // when there are none. `frame` holds the rasteriser's picture, stageWidth × stageHeight.
  static bool composeStage(DisplayObjectContainer& stage, BitmapData& frame);
};

}  // namespace platform
