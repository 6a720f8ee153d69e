#pragma once
// The game window: an SDL window showing the stage's frame, plus what the window system really
// gave it.
//
// Size: SDL takes a size it asked for as granted (a full-screen switch sets its size at once), but
// the window system may refuse it (an X server without a window manager never acts on a
// full-screen request) or grant it later. The window therefore measures its drawing area itself
// (`updateSize`: the X server's answer under X11, the drawable's size elsewhere) and everything
// that draws or places the frame uses that measure (`outputSize`). Under X a measure is a round trip
// to the server, so the loop measures only when the size may have changed (`followSize`): after the
// window system's configure, expose and map events for the window (which SDL passes on, `noteEvent`),
// SDL's own size events, and the program's own size requests; a grant that comes late, or one that
// SDL already took as granted, still comes with the server's configure event. Elsewhere measuring
// is cheap and `followSize` measures every time. On X without a window manager, full screen is made
// by moving and sizing the window over its display (what a manager would do).
//
// Under X the window passes a size change (`resize`, full screen on and off) on to the window
// system only when it shows the next frame, the one drawn at the new size, and takes the new size as
// its measure from the request on (a window that shrinks shows the new frame in its corner first).
// Without a window manager the X server grants a size at once: the window holds the server from
// before the request until that frame is out, so no other client (a compositor, a screen reader)
// ever sees the window at the new size with an older picture or an unpainted part. Under a manager
// it asks the X server directly (SDL's own request waits for the grant in steps of 10 ms), waits for
// the grant (at most 250 ms: the configure event at the new size), holds the server from the moment
// it comes and shows the frame. A manager that gives another size, or none in time, is
// followed at the next measure. Full screen under a manager is asked for through _NET_WM_STATE,
// the window giving up its fixed size's limits meanwhile, as a manager would not stretch it.
//
// Software pictures are shown through the window's own pixel buffer (SDL's window surface, with
// SDL's GPU texture in between turned off): the frame is copied into it and handed to the window
// system, with no GL pass in between. Where the video driver offers no window surface (Wayland),
// SDL's renderer shows them instead through one streaming texture.
//
// GL: the window is the GL context's host (GLContext::WindowHost). The first time the program needs
// GL (drawing by GL, a GL view, a post-process pass), the window makes an SDL GL context of its own
// (the window is made again with SDL_WINDOW_OPENGL when it lacks it): OpenGL ES 2.0 where the system
// offers it, else desktop GL 2.1. While it holds one, frames are shown through that context
// (presentGL): the composed picture of the GL frame buffer that stands for the window, or the
// software picture uploaded into it. `releaseGLContext` gives the context up again (the program
// chose software drawing after asking the driver what it is); a later need makes a new one.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/app/X11Window.h"
#include "platform/display/BitmapData.h"
#include "platform/gl/GLContext.h"

namespace platform {

class SdlWindow : public GLContext::WindowHost {
 public:
  SdlWindow() = default;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;
  ~SdlWindow() override;

  // How software pictures reach the screen: the window's pixel buffer, or SDL's renderer (where
  // the driver has no pixel buffer; also forced by benchmarks that compare the two).
  enum class Presenter { SURFACE, RENDERER };
  // Set before the first present; SURFACE falls back to RENDERER when the driver has no surface.
  Presenter presenter = Presenter::SURFACE;

  // Opens a bordered, not resizable window. Raises a pm::Error when SDL cannot. `openGL` makes it
  // ready for a GL context from the start (frames drawn by GL).
  void open(const std::string& title, int width, int height, bool fullscreen, bool openGL = false);
  void close();
  bool isOpen() const { return window_ != nullptr; }

  // Shows the frame unscaled with its top-left corner at (x, y) of the window's drawing area, the
  // rest of the area in `background` (24-bit rgb).
  void present(const BitmapData& frame, int x, int y, uint32_t background);
  // The size of the window's drawing area in pixels as last measured (0 × 0 when closed).
  void outputSize(int& width, int& height) const;
  // Measures the drawing area again; true when its size changed (a 0 × 0 area, a minimised window,
  // keeps the last size).
  bool updateSize();
  // Takes an event the loop polled and notes whether it may have changed the drawing area's size.
  void noteEvent(const SDL_Event& event);
  // Measures the drawing area again when it may have changed since the last measure (see above);
  // true when its size changed.
  bool followSize();
  // How many times the drawing area was measured (under X, each one a round trip to the server).
  uint64_t measures() const { return measures_; }
  // Reads back what the window shows (the last presented frame in its drawing area), opaque.
  pm::Ref<BitmapData> readBack();

  // Asks for a new size; width/height get the size of the drawing area afterwards (the request's
  // when the window system grants it at once, else the size it still has; without a manager the
  // request goes out with the next present). A window (not full
  // screen) that would reach past its display's usable area at the new size is first moved in by
  // as much as it needs, its frame included (one larger than the area keeps its top-left corner on
  // it).
  void resize(int& width, int& height);
  // Where a window whose drawing area is at (x, y) must stand to show a drawing area of width ×
  // height, frame included, on its display; true when that is not (x, y).
  bool keepOnScreen(int& x, int& y, int width, int height) const;
  // One axis of that: the drawing area's start `at` and `size`, the frame's `before` and `after`,
  // the usable span `start` + `length`.
  static int fitSpan(int at, int size, int before, int after, int start, int length);
  // The largest drawing area a window can have on the display it is on: the display's usable area
  // (the screen less a window manager's panels) less the frame a manager puts around the window
  // (as far as it is known yet). False when closed or the display does not tell.
  bool largestArea(int& width, int& height) const;
  // Switches full screen (the display's size) on or off; width/height get the size of the drawing
  // area afterwards. Leaving full screen asks for the size the window had before.
  void setFullscreen(bool on, int& width, int& height);
  SDL_Window* window() const { return window_; }
  // What shows the frames: the GL driver's renderer while GL does, else "window surface" or the
  // SDL renderer's name.
  std::string rendererName() const;
  // Gets the way software frames are shown ready and names it ("window surface", or "SDL
  // renderer <name>" where the driver offers no surface). Raises a pm::Error when neither works.
  std::string prepareSoftware();

  // GL (see above).
  bool createGLContext(std::string& why, bool& desktop) override;
  void makeGLCurrent() override;
  void releaseGLContext();
  bool usesGL() const { return glContext_ != nullptr; }
  // Shows the GL window frame buffer (stage-sized) unscaled at (x, y) of the drawing area, the
  // rest in `background`; `frame`, when given, is put into that frame buffer first (a frame drawn
  // without views).
  void presentGL(const BitmapData* frame, int x, int y, uint32_t background);

  // The attributes tried in turn for the window's GL context: OpenGL ES 2.0, then OpenGL 2.1.
  struct GLAttempt {
    const char* name;
    int profile;  // SDL_GL_CONTEXT_PROFILE_ES or _COMPATIBILITY
    int major, minor;
  };
  static std::vector<GLAttempt> defaultGLAttempts();
  std::vector<GLAttempt> glAttempts = defaultGLAttempts();

 private:
  SDL_Window* window_ = nullptr;
  X11Window x11_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_GLContext glContext_ = nullptr;
  bool surfaceFailed_ = false;  // the driver offers no window surface: the renderer shows frames
  std::string title_;
  int outW_ = 0, outH_ = 0;          // the drawing area as last measured
  bool measureDue_ = true;           // the size may have changed since
  uint64_t measures_ = 0;
  int glFrameW_ = 0, glFrameH_ = 0;  // the size of the GL window frame buffer last shown
  SDL_Texture* texture_ = nullptr;
  int texW_ = 0, texH_ = 0;
  const BitmapData* lastFrame_ = nullptr;
  uint64_t lastMod_ = ~uint64_t(0);
  // Full screen: the window's place and size to return to, and whether the window is in full screen
  // (or about to be) by the program's own request.
  int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;
  int windowedTop_ = 0, windowedLeft_ = 0;  // the frame's top and left edge around the window then
  bool fullscreen_ = false;
  // Where the last frame went: unscaled at (placeX_, placeY_), the rest in background_.
  int placeX_ = 0, placeY_ = 0;
  uint32_t background_ = 0xFFFFFF;

  // A size change asked for and passed on to the window system only when the next frame, drawn at
  // that size, is shown (no window manager: the server grants it at once).
  enum class Pending { NONE, RESIZE, ENTER_FULLSCREEN, LEAVE_FULLSCREEN };
  Pending pending_ = Pending::NONE;
  int pendingW_ = 0, pendingH_ = 0;
  SDL_Rect fullRect_{};  // the display full screen covers (a pending leave: its size)
  void requestSize(int width, int height);
  void applyPendingSize();
  // Holds the X server while a pending size change goes out with its frame: without a window
  // manager from before the request, under one from the moment it grants the size (applyPendingSize;
  // not for a GL that draws on the processor, whose frame takes too long to hold everyone for).
  // No other client (a compositor, a screen reader) sees the window at the new size before that frame.
  // The hold is the window's, not x11_'s: a renderer made inside the present (which may make the X
  // window again, and x11_ with it) leaves it, and it ends with the present whatever happens there.
  X11Window::Hold heldForChange_;
  void holdForSizeChange();
  // Under a manager: waits for the grant of the size the frame was drawn at (true when it came) and,
  // but for a GL that draws on the processor, holds the server from then until the frame is out.
  bool awaitGrant();
  struct HeldForSizeChange {
    explicit HeldForSizeChange(SdlWindow& w) : window(w) { w.holdForSizeChange(); }
    ~HeldForSizeChange() { window.heldForChange_.release(); }
    HeldForSizeChange(const HeldForSizeChange&) = delete;
    HeldForSizeChange& operator=(const HeldForSizeChange&) = delete;
    SdlWindow& window;
  };

  void measure(int& width, int& height);
  bool useRenderer();
  void presentSurface(const BitmapData& frame);
  void upload(const BitmapData& frame);
  void drawFrame();
  void drawFrameGL();
  bool makeRenderer(std::string& why);
  void dropRenderer();
  bool reopen(Uint32 extraFlags, std::string& why);
};

}  // namespace platform
