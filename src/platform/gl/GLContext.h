#pragma once
// GLContext: the program's one OpenGL ES 2.0 context, made on first use on EGL with no window of
// its own (Mesa's surfaceless platform, else the default display, with a 1 × 1 pbuffer or no
// surface at all), so shaders run the same in a window, headless and in tests, with the software
// rasteriser where there is no GPU.
//
// The context owns the window frame buffer: an off-screen colour texture the size of the stage,
// which stands for the window (GL::bindFramebuffer(FRAMEBUFFER, 0) binds it). OpenGLView composes
// each frame into it and reads it back into the stage's picture, which the window shows and
// screenshots save.
//
// `require` raises an error saying why when no context can be made (no EGL library or driver, no
// ES 2.0 configuration); the attempt is made once per process. The context lives to the end of the
// process: terminating EGL at exit would unload the driver and leave its last few blocks looking
// leaked to leak checkers.
// Main thread only.
#include <string>

#include "platform/gl/GL.h"

namespace platform {

class GLContext {
 public:
  GLContext() = delete;

  // Whether a context exists or can be made now.
  static bool available();
  // Makes the context current, or raises the reason none can be made.
  static void require();
  // Why no context could be made ("" while none was tried or it worked).
  static std::string failure();
  // Driver's renderer and version strings ("" without a context).
  static std::string renderer();

  // The frame buffer that stands for the window, and its size (1 × 1 until the first resize).
  static GLObject windowFramebuffer();
  static GLObject windowTexture();
  static int windowWidth();
  static int windowHeight();
  // Gives the window frame buffer this size (new storage only when the size changes).
  static void setWindowSize(int width, int height);
  // Releases every GL object the context owns and the context itself (no context can be made after).
  static void shutdown();
};

}  // namespace platform
