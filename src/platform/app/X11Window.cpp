#include "platform/app/X11Window.h"

#include <SDL_syswm.h>

#include <chrono>
#include <thread>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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

void X11Window::limitSize(int width, int height) {
  Display* d = static_cast<Display*>(display_);
  if (XSizeHints* hints = XAllocSizeHints()) {
    long supplied = 0;
    if (XGetWMNormalHints(d, window_, hints, &supplied)) {
      if (fixedSize_) hints->flags |= PMinSize | PMaxSize;
      if (hints->flags & PMinSize) hints->min_width = width, hints->min_height = height;
      if (hints->flags & PMaxSize) hints->max_width = width, hints->max_height = height;
      if (hints->flags & PSize) hints->width = width, hints->height = height;
      if (hints->flags & (PMinSize | PMaxSize | PSize)) XSetWMNormalHints(d, window_, hints);
    }
    XFree(hints);
  }
  fixedSize_ = false;
}

void X11Window::request(bool move, int x, int y, int width, int height) {
  if (!display_ || width <= 0 || height <= 0) return;
  Display* d = static_cast<Display*>(display_);
  limitSize(width, height);
  if (move) XMoveResizeWindow(d, window_, x, y, unsigned(width), unsigned(height));
  else XResizeWindow(d, window_, unsigned(width), unsigned(height));
  XFlush(d);
}

void X11Window::requestFullscreen(bool on, int width, int height) {
  if (!display_) return;
  Display* d = static_cast<Display*>(display_);
  // Limits given back before the manager takes the window out of full screen: it then frames it as
  // the fixed-size window it was.
  if (!on && fixedSize_ && width > 0 && height > 0) limitSize(width, height);
  if (on) {
    if (XSizeHints* hints = XAllocSizeHints()) {
      long supplied = 0;
      if (XGetWMNormalHints(d, window_, hints, &supplied) && (hints->flags & (PMinSize | PMaxSize))) {
        hints->flags &= ~(PMinSize | PMaxSize);
        XSetWMNormalHints(d, window_, hints);
        fixedSize_ = true;
      }
      XFree(hints);
    }
  }
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window_;
  e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = on ? 1 : 0;  // add, remove
  e.xclient.data.l[1] = long(XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False));
  e.xclient.data.l[3] = 1;  // asked by the program itself
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
}

void X11Window::hold(bool on) {
  if (!display_) return;
  Display* d = static_cast<Display*>(display_);
  if (on) {
    if (holds_++ == 0) XGrabServer(d);
    return;
  }
  if (holds_ == 0 || --holds_ > 0) return;
  // The requests sent while held are served before the release (one connection keeps its order).
  XUngrabServer(d);
  XFlush(d);
}

bool X11Window::awaitSize(int width, int height, int timeoutMs) const {
  if (!display_) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int w = 0, h = 0;
    if (!size(w, h)) return false;
    if (w == width && h == height) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

#else  // SDL without its X11 driver: never an X window.

X11Window::X11Window(SDL_Window*) {}
bool X11Window::size(int&, int&) const { return false; }
void X11Window::listen() {}
bool X11Window::mayHaveResized(const SDL_SysWMmsg&) const { return false; }
bool X11Window::managed() const { return false; }
void X11Window::place(int, int, int, int) {}
void X11Window::request(bool, int, int, int, int) {}
void X11Window::requestFullscreen(bool, int, int) {}
void X11Window::hold(bool) {}
bool X11Window::awaitSize(int, int, int) const { return false; }

#endif

}  // namespace platform
