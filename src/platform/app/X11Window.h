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

 private:
  void* display_ = nullptr;     // the X display connection SDL uses (Display*)
  unsigned long window_ = 0;    // the X window (Window)
};

}  // namespace platform
