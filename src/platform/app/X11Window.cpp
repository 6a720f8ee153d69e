#include "platform/app/X11Window.h"

#include <SDL_syswm.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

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

namespace {

// Reads a window's size hints, lets `edit` change them and writes them back when it says so.
template <typename Edit>
void editHints(Display* d, ::Window w, Edit edit) {
  if (XSizeHints* hints = XAllocSizeHints()) {
    long supplied = 0;
    if (XGetWMNormalHints(d, w, hints, &supplied) && edit(*hints)) XSetWMNormalHints(d, w, hints);
    XFree(hints);
  }
}

}  // namespace

void X11Window::limitSize(int width, int height) {
  editHints(static_cast<Display*>(display_), window_, [&](XSizeHints& h) {
    if (fixedSize_) h.flags |= PMinSize | PMaxSize;
    if (h.flags & PMinSize) h.min_width = width, h.min_height = height;
    if (h.flags & PMaxSize) h.max_width = width, h.max_height = height;
    if (h.flags & PSize) h.width = width, h.height = height;
    return (h.flags & (PMinSize | PMaxSize | PSize)) != 0;
  });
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
    editHints(d, window_, [&](XSizeHints& h) {
      if (!(h.flags & (PMinSize | PMaxSize))) return false;
      h.flags &= ~(PMinSize | PMaxSize);
      return fixedSize_ = true;
    });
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

namespace {

// The holds taken on each connection and not yet ended (main thread only): the server is held while
// a connection has one or more. A grab is the connection's, whichever window it was taken for.
int& holdsOn(void* display) {
  static std::vector<std::pair<void*, int>> counts;
  for (auto& c : counts)
    if (c.first == display) return c.second;
  counts.emplace_back(display, 0);
  return counts.back().second;
}

}  // namespace

X11Window::Hold::Hold(void* display) : display_(display) {
  // Sent at once: the server holds the others from when it gets it (a window manager's grant may
  // already stand on the screen).
  if (!display_ || holdsOn(display_)++ > 0) return;
  Display* d = static_cast<Display*>(display_);
  XGrabServer(d);
  XFlush(d);
}

X11Window::Hold& X11Window::Hold::operator=(Hold&& other) noexcept {
  if (this != &other) {
    release();
    display_ = other.display_;
    other.display_ = nullptr;
  }
  return *this;
}

void X11Window::Hold::release() {
  void* display = display_;
  display_ = nullptr;
  if (!display) return;
  int& holds = holdsOn(display);
  if (holds == 0 || --holds > 0) return;
  // The requests sent while held are served before the release (one connection keeps its order).
  Display* d = static_cast<Display*>(display);
  XUngrabServer(d);
  XFlush(d);
}

X11Window::Hold X11Window::hold() const {
  return Hold(display_);
}

namespace {

// A configure event of a window at a size, looked for in the queue without taking anything from it
// (the events stay for SDL).
struct Grant {
  ::Window window;
  int width, height;
  bool seen;
};

Bool findGrant(Display*, XEvent* e, XPointer arg) {
  Grant* g = reinterpret_cast<Grant*>(arg);
  if (e->type == ConfigureNotify && e->xconfigure.window == g->window && e->xconfigure.width == g->width &&
      e->xconfigure.height == g->height)
    g->seen = true;
  return False;
}

}  // namespace

bool X11Window::awaitSize(int width, int height, int timeoutMs, Hold* held) const {
  if (!display_) return false;
  Display* d = static_cast<Display*>(display_);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (bool first = true;; first = false) {
    Grant g{window_, width, height, false};
    XEvent unused;
    XCheckIfEvent(d, &unused, findGrant, reinterpret_cast<XPointer>(&g));  // reads what has arrived
    if (g.seen || first) {
      // Held before anything else is asked: the picture at the new size follows while no other
      // client runs. The size is read again (under the hold): the event may be of an earlier moment.
      Hold holding = held ? hold() : Hold();
      int w = 0, h = 0;
      if (size(w, h) && w == width && h == height) {
        if (held) *held = std::move(holding);
        return true;
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // Woken by anything the server sends (the grant comes with a configure event), else every half
    // millisecond.
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    const timespec wait{0, long(std::min<int64_t>(left.count(), 500)) * 1000};
    ppoll(&p, 1, &wait, nullptr);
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
X11Window::Hold::Hold(void*) {}
X11Window::Hold& X11Window::Hold::operator=(Hold&& other) noexcept {
  display_ = other.display_;
  other.display_ = nullptr;
  return *this;
}
void X11Window::Hold::release() {
  display_ = nullptr;
}
X11Window::Hold X11Window::hold() const {
  return Hold();
}
bool X11Window::awaitSize(int, int, int, Hold*) const {
  return false;
}

#endif

}  // namespace platform
