#pragma once
// X11Window: the X window behind an SDL window, asked directly where SDL's own view of it can be
// wrong. SDL takes a size it asked for as granted (a full-screen switch sets its size at once),
// but the X server may never grant it: without a window manager nobody acts on a full-screen
// request, and a manager may refuse or delay a new size. This class reads the window's real size
// from the server, tells whether a window manager runs on its screen, and moves and sizes the
// window itself (which the server grants at once only when no manager runs).
//
// The window system tells when the size may have changed: SDL passes the server's own events on
// (SDL_SYSWMEVENT, enabled by `listen`), and `mayHaveResized` picks those that concern this window's
// size (a configure, an expose, a map). Reading the size is a round trip to the server, so the
// window reads it only after such an event or a size request of its own, not every frame.
//
// Made for any SDL window; on another video driver (Wayland, SDL's off-screen or dummy drivers)
// it is inert: `valid()` is false and every call answers false or does nothing. Main thread only.
#include <SDL.h>  // SDL_SysWMmsg is declared here; X's own headers stay out of the callers

namespace platform {

class X11Window {
 public:
  X11Window() = default;
  explicit X11Window(SDL_Window* window);

  bool valid() const { return display_ != nullptr; }
  // The window's size as the X server has it now (one round trip). False when not an X window.
  bool size(int& width, int& height) const;
  // Asks SDL to pass the window system's own events on (SDL_SYSWMEVENT) while an X window exists.
  static void listen();
  // Whether a window-system event (an SDL_SYSWMEVENT's message) may have changed this window's size.
  bool mayHaveResized(const SDL_SysWMmsg& message) const;
  // Whether a window manager runs on the window's screen (a client redirects the root window's
  // configuration requests): only then do the _NET_WM full-screen requests SDL sends take effect.
  bool managed() const;
  // Moves and sizes the window (root coordinates), as a window manager would.
  void place(int x, int y, int width, int height);
  // Asks for a new size of the window, at (x, y) of the root when `move` (the frame's corner under a
  // window manager), the size limits it gives the manager (a window that is not resizable has its
  // size as both) following: one request, which a manager grants a moment later.
  void request(bool move, int x, int y, int width, int height);
  // Asks the window manager (_NET_WM_STATE) to show the window over its whole screen, or to end
  // that. A window of a fixed size gives up its size limits while in full screen (a manager does
  // not stretch a window past them), and gets them back, at width × height, as it leaves (or with
  // its next `request`). Without a manager nobody acts on it (the window is then placed by `place`).
  void requestFullscreen(bool on, int width = 0, int height = 0);
  // A hold of the X server for this connection alone (a server grab: no other client's request is
  // served, nor does any other client see the screen, while it lasts), so that a size change and
  // the picture drawn at the new size reach every other client as one. It belongs to the connection
  // it was taken on, not to the X11Window it was taken through: a window made again (a new X
  // window, a new X11Window, as SDL's renderer may make it) leaves it as it is, and it ends with
  // the Hold (released, assigned over, destroyed: an exception passing ends it too). Holds on one
  // connection nest: the server is free again when the last one ends. An empty Hold holds nothing.
  class Hold {
   public:
    Hold() = default;
    ~Hold() { release(); }
    Hold(Hold&& other) noexcept : display_(other.display_) { other.display_ = nullptr; }
    Hold& operator=(Hold&& other) noexcept;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    bool held() const { return display_ != nullptr; }
    explicit operator bool() const { return held(); }
    // Ends this hold (nothing when empty).
    void release();

   private:
    friend class X11Window;
    explicit Hold(void* display);  // takes a hold on the connection (Display*)
    void* display_ = nullptr;
  };
  // Holds the X server (above); an empty Hold when not an X window.
  Hold hold() const;
  // Waits until the X server has the window at width × height (a window manager's grant), for at
  // most `timeoutMs` milliseconds; true when the size came. With `held`, holds the server from the
  // moment the configure event arrives (the hold put there when the size came).
  bool awaitSize(int width, int height, int timeoutMs, Hold* held = nullptr) const;

 private:
  void* display_ = nullptr;     // the X display connection SDL uses (Display*)
  unsigned long window_ = 0;    // the X window (Window)
  void limitSize(int width, int height);  // the size limits (a fixed size's) for width × height
  bool fixedSize_ = false;      // size limits given up for full screen, restored by `request`
};

}  // namespace platform
