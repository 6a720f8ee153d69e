#pragma once
// GLContext: the program's one OpenGL ES 2.0 context, made on first use.
//
// - In a window (a window host is installed: SdlWindow), the context is the window's own SDL GL
//   context: OpenGL ES 2.0, else a desktop GL, which runs the same shaders when they keep their
//   precision statements under `#ifdef GL_ES` as the stock ones do. When the window can make
//   neither, no context is made (the window goes on showing the software picture).
// - Otherwise (headless, tests, tools) it runs on EGL with no window of its own (Mesa's surfaceless
//   platform, else the default display, with a 1 × 1 pbuffer or no surface at all), on the software
//   rasteriser where there is no GPU.
//
// The context owns the window frame buffer: an off-screen colour texture the size of the stage,
// which stands for the window (GL::bindFramebuffer(FRAMEBUFFER, 0) binds it). OpenGLView composes
// each frame with views into it; the window shows it (on its own context) or the frame is read back
// from it into the stage's picture (headless, screenshots).
//
// `require` raises an error saying why when no context can be made (no EGL library or driver, no
// ES 2.0 configuration, a window that offers no GL); the attempt is made once per process. The EGL
// context lives to the end of the process: terminating EGL at exit would unload the driver and
// leave its last few blocks looking leaked to leak checkers. A window's context ends with the
// window (windowContextEnded); no context is made after it.
// Main thread only.
#include <cstdint>
#include <string>

#include "platform/gl/GL.h"

namespace platform {

class GLContext {
 public:
  GLContext() = delete;

  // A window that can run GL on a context of its own.
  class WindowHost {
   public:
    virtual ~WindowHost() = default;
    // Makes the window's GL context and makes it current; false with `why` set when it cannot (the
    // window is then left as it was). `desktop` tells whether the context is a desktop GL one.
    virtual bool createGLContext(std::string& why, bool& desktop) = 0;
    // Makes the window's context current (if it is not).
    virtual void makeGLCurrent() = 0;
  };

  // The window whose context is made on first use instead of the off-screen one (null: none).
  // A context made already stays as it is.
  static void setWindowHost(WindowHost* host);
  // Whether the context is a window's (false while none is made).
  static bool onWindow();
  // Whether it is a desktop GL context (false for OpenGL ES).
  static bool desktop();
  // The window's context has ended with its window: the GL objects are gone and no context is
  // made after.
  static void windowContextEnded();
  // The window gave its context up and lives on: the GL objects are gone, and the next use makes
  // a new context on the window (generation() counts it as another).
  static void windowContextReleased();

  // Whether a context exists or can be made now.
  static bool available();
  // Makes the context current, or raises the reason none can be made.
  static void require();
  // Why no context could be made ("" while none was tried or it worked).
  static std::string failure();
  // Counts the contexts made so far: objects made on an earlier context are gone when it changed.
  static uint64_t generation();
  // Driver's renderer and version strings ("" without a context).
  static std::string renderer();
  // Whether a renderer string (GL_RENDERER) names a driver that draws on the processor: Mesa's
  // llvmpipe, softpipe and swrast (also under zink, on lavapipe), a "Software Rasterizer", the
  // "Basic Render Driver". Such a GL costs the processor more than the project's rasteriser.
  static bool isSoftwareRenderer(const std::string& renderer);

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
