/*
 * Runs a real X server for tests and lets them look at its screen and windows as a client. One
 * constructor starts the programs through `spawn`, learns the display number from a pipe and opens
 * an Xlib connection; the other joins a server by name. A non-null `connection_` means running,
 * and a failed constructor leaves it null with the reason in `why_`. The screen and window methods
 * share that connection, while `answers` and `drawAndWait` ask over xcb connections of their own,
 * since a hold by `connection_` must be able to stall them.
 */
#include "XServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>  // xcb_poll_for_reply: a reply looked for without waiting

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace testsupport {

namespace {

bool installed(const char* program) {
  return std::system((std::string("command -v ") + program + " > /dev/null 2>&1").c_str()) == 0;
}

// Starts a program that dies with this process; its output goes nowhere (or to `outFd`).
pid_t spawn(const std::vector<std::string>& args, int keepFd = -1) {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The death signal covers only a parent that dies after prctl. One that died between fork and
  // prctl shows here as a changed parent id.
  if (getppid() != parent) _exit(127);
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(null, 1);
  dup2(null, 2);
  // Without this the child would inherit the test's open descriptors, such as the pipe's read end
  // or the X connection's socket.
  for (int fd = 3; fd < 256; ++fd)
    if (fd != keepFd) close(fd);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  // Reached only when execvp fails; _exit skips the exit handlers and buffered output copied from
  // the test process.
  _exit(127);
}

// The guard matters: kill with -1 would signal every process it may reach. Waiting reaps the
// child, and the reset to -1 makes a second call do nothing.
void end(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// Whether a client redirects the root window's configuration: a window manager runs.
bool managed(Display* d) {
  XWindowAttributes a{};
  // `all_event_masks` joins the selections of all clients, so the manager's shows up on this
  // connection too.
  return XGetWindowAttributes(d, DefaultRootWindow(d), &a) && (a.all_event_masks & SubstructureRedirectMask);
}

}  // namespace

XServer::XServer(int width, int height, Manager manager) : width_(width), height_(height) {
  if (!installed("Xvfb")) {
    why_ = "Xvfb is not installed";
    return;
  }
  if (manager == Manager::OPENBOX && !installed("openbox")) {
    why_ = "openbox is not installed";
    return;
  }
  // The server picks a free display number and writes it to the pipe once it accepts clients.
  int fds[2];
  if (pipe(fds) != 0) {
    why_ = "no pipe";
    return;
  }
  server_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                   std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
                  fds[1]);
  // With this copy open, the read below would never see the end of the pipe if Xvfb died without
  // writing. Closed, the read returns 0 and `number` stays empty.
  close(fds[1]);
  std::string number;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    why_ = "Xvfb did not start";
    stop();
    return;
  }
  display_ = ":" + number;
  Display* d = XOpenDisplay(display_.c_str());
  if (!d) {
    why_ = "cannot connect to " + display_;
    stop();
    return;
  }
  // Set before the manager starts, so that `stop` closes the connection if the manager fails.
  connection_ = d;
  if (manager == Manager::OPENBOX) {
    // `env` sets DISPLAY for openbox alone and then becomes it, so the test's own environment is
    // untouched and `manager_` is openbox's process id.
    const std::string env = "DISPLAY=" + display_;
    manager_ = spawn({"env", env, "openbox", "--sm-disable"});
    // Until the manager has taken the screen (a generous limit for a loaded machine).
    for (int i = 0; i < 6000 && !managed(d); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A window of its own mapped until it shows: then the manager answers requests (one made while
    // it starts up may go unanswered, so the probe asks again now and then).
    const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 16, 16, 0, 0, 0);
    bool shown = false;
    // Skipped when the wait above ran out, which leaves `shown` false and ends in the failure
    // below.
    for (int i = 0; i < 6000 && managed(d) && !shown; ++i) {
      // Asks at round 0 and then every 200 rounds, about 2 s apart. Unmapping first matters
      // because mapping an already mapped window does nothing.
      if (i % 200 == 0) {
        XUnmapWindow(d, probe);
        XMapWindow(d, probe);
      }
      XWindowAttributes a{};
      // IsViewable needs every ancestor mapped as well, so a probe inside a frame not yet mapped
      // doesn't count.
      shown = XGetWindowAttributes(d, probe, &a) && a.map_state == IsViewable;
      if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XDestroyWindow(d, probe);
    XSync(d, False);
    if (!shown) {
      why_ = "openbox did not take the screen";
      stop();
      return;
    }
  }
}

// `server_` and `manager_` stay -1 here, which is why `stop` ends no process for a joined server.
XServer::XServer(const std::string& display) : width_(0), height_(0), display_(display) {
  Display* d = XOpenDisplay(display.empty() ? nullptr : display.c_str());
  if (!d) {
    why_ = "cannot connect to " + (display.empty() ? std::string("$DISPLAY") : display);
    return;
  }
  connection_ = d;
  width_ = DisplayWidth(d, DefaultScreen(d));
  height_ = DisplayHeight(d, DefaultScreen(d));
}

XServer::~XServer() { stop(); }

// Connections close while the server still lives, and the manager ends before the server it
// depends on. Each handle is reset, so the destructor may call this again after a failed
// constructor did.
void XServer::stop() {
  if (connection_) XCloseDisplay(static_cast<Display*>(connection_));
  connection_ = nullptr;
  if (asking_) xcb_disconnect(static_cast<xcb_connection_t*>(asking_));
  asking_ = nullptr;
  end(manager_);
  end(server_);
}

// The point must lie on the screen: nothing is clipped here, unlike in `pixels`. A result of 0
// means black or a failed read alike.
uint32_t XServer::pixel(int x, int y) const {
  if (!connection_) return 0;
  Display* d = static_cast<Display*>(connection_);
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  const uint32_t p = uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFF;
  XDestroyImage(image);
  return p;
}

// Returns the first window whose name equals the title exactly, testing a parent before its
// children. Without a connection it returns 0, so callers that check the result need no check of
// their own.
unsigned long XServer::findWindow(const std::string& title) const {
  if (!connection_) return 0;
  Display* d = static_cast<Display*>(connection_);
  // Depth first from the root: a manager puts the window inside a frame of its own.
  std::vector<Window> todo{DefaultRootWindow(d)};
  while (!todo.empty()) {
    const Window w = todo.back();
    todo.pop_back();
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
      const bool match = title == name;
      XFree(name);
      if (match) return w;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
      // The server lists children bottom to top and the last one pushed is popped first, so among
      // equal titles the topmost sibling's branch wins.
      for (unsigned i = 0; i < count; ++i) todo.push_back(children[i]);
      if (children) XFree(children);
    }
  }
  return 0;
}

void XServer::windowSize(const std::string& title, int& width, int& height) const {
  width = height = 0;
  const Window w = findWindow(title);
  XWindowAttributes a{};
  if (w && XGetWindowAttributes(static_cast<Display*>(connection_), w, &a)) width = a.width, height = a.height;
}

// True means the server has processed the request, not that the size changed: a manager may
// receive it instead and decide. Sizes below 1 are refused because X allows no empty window.
bool XServer::resizeWindow(const std::string& title, int width, int height) const {
  const Window w = findWindow(title);
  if (!w || width <= 0 || height <= 0) return false;
  Display* d = static_cast<Display*>(connection_);
  XResizeWindow(d, w, unsigned(width), unsigned(height));
  XSync(d, False);
  return true;
}

bool XServer::windowPlace(const std::string& title, Rect& area, Rect& outer) const {
  const Window w = findWindow(title);
  if (!w) return false;
  Display* d = static_cast<Display*>(connection_);
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, w, &a)) return false;
  const Window root = DefaultRootWindow(d);
  Window child = 0;
  int x = 0, y = 0;
  XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &child);
  area = Rect{x, y, a.width, a.height};
  // The top-level ancestor: the root's child that holds the window.
  Window top = w;
  // With a frame F around w, the first round moves `top` to F and the second stops because F's
  // parent is the root. Without a frame, `top` stays w.
  for (;;) {
    Window r = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, top, &r, &parent, &children, &count)) break;
    if (children) XFree(children);
    if (parent == root || parent == 0) break;
    top = parent;
  }
  XWindowAttributes t{};
  if (!XGetWindowAttributes(d, top, &t)) return false;
  // X reports width without the border but x and y at the border's outer corner: width 640 with
  // border 1 gives 642.
  outer = Rect{t.x, t.y, t.width + 2 * t.border_width, t.height + 2 * t.border_width};
  return true;
}

// Rows run top to bottom, packed at the clipped width. On a 640 × 360 screen, {-10, 0, 30, 5}
// keeps x from 0 to 19 and returns 100 values.
std::vector<uint32_t> XServer::pixels(const Rect& r) const {
  std::vector<uint32_t> out;
  if (!connection_) return out;
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.width, width_), y1 = std::min(r.y + r.height, height_);
  if (x1 <= x0 || y1 <= y0) return out;
  Display* d = static_cast<Display*>(connection_);
  XImage* image = XGetImage(d, DefaultRootWindow(d), x0, y0, unsigned(x1 - x0), unsigned(y1 - y0), AllPlanes, ZPixmap);
  if (!image) return out;
  out.reserve(size_t(x1 - x0) * size_t(y1 - y0));
  // In this layout a little-endian host can copy the four bytes as the value, sparing an XGetPixel
  // call per pixel.
  const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;  // Xvfb's 24-bit screens
  for (int y = 0; y < y1 - y0; ++y) {
    const char* row = image->data + size_t(y) * size_t(image->bytes_per_line);
    for (int x = 0; x < x1 - x0; ++x) {
      uint32_t p = 0;
      if (direct) std::memcpy(&p, row + size_t(x) * 4, 4);
      else p = uint32_t(XGetPixel(image, x, y));
      out.push_back(p & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return out;
}

void XServer::holdServer(bool hold) const {
  if (!connection_) return;
  Display* d = static_cast<Display*>(connection_);
  if (hold) XGrabServer(d);
  else XUngrabServer(d);
  // Grab and ungrab are only queued until now; after the sync the change is in force.
  XSync(d, False);
}

// Make the first call before any hold, because the connection setup itself isn't bounded by
// `timeoutMs`.
bool XServer::answers(int timeoutMs) const {
  if (!asking_) asking_ = xcb_connect(display_.c_str(), nullptr);
  xcb_connection_t* c = static_cast<xcb_connection_t*>(asking_);
  bool answered = false;
  if (!xcb_connection_has_error(c)) {
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(c);
    // Polling for a reply doesn't send the request, so it must be flushed first.
    xcb_flush(c);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      void* reply = nullptr;
      xcb_generic_error_t* error = nullptr;
      if (xcb_poll_for_reply(c, cookie.sequence, &reply, &error)) {
        // An X error also completes the request, but with a null reply, and counts as no answer.
        answered = reply != nullptr;
        std::free(reply);
        std::free(error);
        break;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || xcb_connection_has_error(c)) {
        xcb_discard_reply(c, cookie.sequence);  // comes when the hold ends, unread
        break;
      }
      pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
      // Sleeps until data arrives, at most 100 ms at a time: with 250 ms left and silence, about
      // 100, 100 and 50.
      poll(&p, 1, int(std::min<int64_t>(left.count(), 100)));
    }
  }
  return answered;
}

// Of the object it reads only `display_`. No connection gives zero rounds, so check `rounds`
// before trusting the other figures.
XServer::Waits XServer::drawAndWait(double seconds, double overMs, const std::string& stopFile) const {
  Waits waits;
  xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return waits;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t window = xcb_generate_id(c);
  // The values must follow the order of their mask bits, background pixel before
  // override-redirect.
  const uint32_t values[] = {screen->black_pixel, 1};  // background, override-redirect: no manager's frame
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 64, 64, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(c, window);
  const xcb_gcontext_t gc = xcb_generate_id(c);
  uint32_t colour = 0x204080;
  xcb_create_gc(c, gc, window, XCB_GC_FOREGROUND, &colour);
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::microseconds(int64_t(seconds * 1e6));
  // Checked once per round, so a round stalled by a hold can run past `seconds`.
  while (Clock::now() < end && (stopFile.empty() || access(stopFile.c_str(), F_OK) != 0)) {
    // Flips between 0x204080 and 0x20BF80, so each fill changes the window.
    colour = colour ^ 0x00FF00;
    xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
    const xcb_rectangle_t all{0, 0, 64, 64};
    xcb_poly_fill_rectangle(c, window, gc, 1, &all);
    const auto start = Clock::now();
    // The server handles one client's requests in order, so this reply comes only after the fill
    // was processed.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // waits for the server
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // A wait cut short by a lost connection isn't counted.
    if (xcb_connection_has_error(c)) break;
    waits.longestMs = std::max(waits.longestMs, ms);
    waits.over += ms > overMs;
    ++waits.rounds;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  xcb_disconnect(c);
  return waits;
}

}  // namespace testsupport
