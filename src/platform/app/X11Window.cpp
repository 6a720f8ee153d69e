#include "platform/app/X11Window.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace platform {

#if defined(SDL_VIDEO_DRIVER_X11)

X11Window::X11Window(SDL_Window* window) {
  if (!window) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  display_ = info.info.x11.display;
  window_ = info.info.x11.window;
}

bool X11Window::size(int& width, int& height) const {
  if (!display_) return false;
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  if (!XGetGeometry(static_cast<Display*>(display_), window_, &root, &x, &y, &w, &h, &border, &depth)) return false;
  width = int(w), height = int(h);
  return true;
}

void X11Window::listen() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

bool X11Window::mayHaveResized(const SDL_SysWMmsg& message) const {
  if (!display_ || message.subsystem != SDL_SYSWM_X11) return false;
  const XEvent& e = message.msg.x11.event;
  switch (e.type) {
    case ConfigureNotify: return e.xconfigure.window == window_;
    case Expose: return e.xexpose.window == window_;
    case MapNotify: return e.xmap.window == window_;
    case ReparentNotify: return e.xreparent.window == window_;
    default: return false;
  }
}

bool X11Window::managed() const {
  if (!display_) return false;
  Display* d = static_cast<Display*>(display_);
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  XWindowAttributes attributes{};
  if (!XGetGeometry(d, window_, &root, &x, &y, &w, &h, &border, &depth) || !XGetWindowAttributes(d, root, &attributes))
    return false;
  return (attributes.all_event_masks & SubstructureRedirectMask) != 0;
}

void X11Window::place(int x, int y, int width, int height) {
  if (!display_ || width <= 0 || height <= 0) return;
  Display* d = static_cast<Display*>(display_);
  XMoveResizeWindow(d, window_, x, y, unsigned(width), unsigned(height));
  XFlush(d);
}

#else  // SDL without its X11 driver: never an X window.

X11Window::X11Window(SDL_Window*) {}
bool X11Window::size(int&, int&) const { return false; }
void X11Window::listen() {}
bool X11Window::mayHaveResized(const SDL_SysWMmsg&) const { return false; }
bool X11Window::managed() const { return false; }
void X11Window::place(int, int, int, int) {}

#endif

}  // namespace platform
