#pragma once
// OpenGLView: a display object drawn by OpenGL ES 2.0 calls (platform::GL) instead of the
// rasteriser. Its `render` (replaceable) is called with the stage's rectangle each time the
// platform draws the stage, in child order: what lies below the view in the display list (earlier
// siblings, the parents' earlier content) appears under what it renders, and what comes after it
// (later siblings, objects above) over it. A view renders where the display list would draw it:
// visible, under no fully transparent parent and inside its parents' scroll rects (it ignores its
// own placement: `render` covers the stage).
//
// A frame with views on the stage (renderStage) is drawn in layers on the GL context (GLContext):
// the rasteriser draws the display list into the frame until it reaches a view; that picture goes
// into the frame buffer bound at that moment (a post-process pass binds its own to capture it;
// otherwise the window's) and the view renders; the walk then goes on over a transparent picture,
// which is composed over the GL picture (source-over, only the rows it touched, nothing when it
// stayed empty) at the next view or at the end. The window frame buffer is then read back into the
// frame, which the window shows and screenshots save (a window on its own GL context shows the
// frame buffer directly). Blend modes that mix with what lies below (ADD, MULTIPLY, …) mix only
// with the objects of their own layer. A stage without views is drawn by the rasteriser alone and
// never touches GL.
//
// Making a view needs a GL context: where none can be made, the constructor raises the context's
// error (GLContext::require) and nothing else changes. Main thread only.
#include <functional>

#include "platform/display/DisplayObject.h"

namespace platform {

class BitmapData;
class Stage;

class OpenGLView : public DisplayObject {
  PM_CLASS(OpenGLView)
 public:
  // Called by the platform when it draws the view; the rectangle is the stage's (0, 0, w, h).
  std::function<void(const Rectangle&)> render;

  void construct();
  ~OpenGLView() override;

  // Whether a GL context can be made on this machine (tries once).
  static bool isSupported();
  // How many views are on a stage (visible or not): frames go through GL only while there is one.
  static int viewsOnStage();
  // Draws the stage into `frame` (stageWidth × stageHeight): by the rasteriser alone when no view
  // is on the stage (false), otherwise in layers with the views as described above (true when a
  // view rendered). With `readBack` false the composed picture stays in the window frame buffer
  // and `frame` holds nothing useful (a window that shows the frame buffer itself).
  static bool renderStage(Stage& stage, BitmapData& frame, bool readBack = true);

  void renderContent(RenderContext& ctx) override;

 protected:
  void setStageRecursive(Stage* s, std::vector<pm::Ref<DisplayObject>>& changed) override;
};

}  // namespace platform
