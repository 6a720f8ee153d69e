// x_screen: what the X screen of $DISPLAY shows, read from the server itself (not from a program's
// own picture), for the end-to-end checks of windows and full screen.
//
//   x_screen OUT.png [--outside X,Y,W,H] [--window TITLE]
//
// Writes the whole screen to OUT.png. --outside prints the brightest channel of the screen outside
// that rectangle ("brightest outside: N") and of the pixels inside it ("brightest inside: N").
// --window prints where the top-level window titled TITLE shows its drawing area and where its
// whole window (a manager's frame around it) stands ("window: X,Y WxH outer: X,Y WxH"). Exits 0,
// 1 when the screen or the window cannot be read, 2 on bad arguments.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"
// After the engine's headers: X11's macros (Bool, None, ...) would rename what they declare.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

int usage() {
  std::fprintf(stderr, "usage: x_screen OUT.png [--outside X,Y,W,H] [--window TITLE]\n");
  return 2;
}

Window findWindow(Display* d, const std::string& title) {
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
      for (unsigned i = 0; i < count; ++i) todo.push_back(children[i]);
      if (children) XFree(children);
    }
  }
  return 0;
}

// The window's drawing area on the screen and its top-level ancestor's rectangle.
bool place(Display* d, Window w, int (&area)[4], int (&outer)[4]) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, w, &a)) return false;
  const Window root = DefaultRootWindow(d);
  Window child = 0, top = w;
  XTranslateCoordinates(d, w, root, 0, 0, &area[0], &area[1], &child);
  area[2] = a.width, area[3] = a.height;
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
  outer[0] = t.x, outer[1] = t.y, outer[2] = t.width + 2 * t.border_width, outer[3] = t.height + 2 * t.border_width;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string out = argv[1];
  bool outside = false;
  int rx = 0, ry = 0, rw = 0, rh = 0;
  std::string title;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--outside" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%d,%d,%d,%d", &rx, &ry, &rw, &rh) != 4) return usage();
      outside = true;
    } else if (a == "--window" && i + 1 < argc) {
      title = argv[++i];
    } else {
      return usage();
    }
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "x_screen: cannot open the display\n");
    return 1;
  }
  // The screen and the window's place read while the server holds every other client.
  XGrabServer(d);
  const int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
  XImage* image = XGetImage(d, DefaultRootWindow(d), 0, 0, unsigned(sw), unsigned(sh), AllPlanes, ZPixmap);
  int area[4] = {}, outer[4] = {};
  bool placed = false;
  if (!title.empty())
    if (const Window w = findWindow(d, title)) placed = place(d, w, area, outer);
  XUngrabServer(d);
  XSync(d, False);
  if (!image) {
    std::fprintf(stderr, "x_screen: cannot read the screen\n");
    XCloseDisplay(d);
    return 1;
  }
  auto shot = platform::BitmapData::create(sw, sh, false, 0xFF000000u);
  int inside = 0, beyond = 0;
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) {
      const uint32_t p = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
      shot->setPixel32(x, y, 0xFF000000u | p);
      const int bright = std::max({int(p >> 16), int((p >> 8) & 0xFF), int(p & 0xFF)});
      const bool in = x >= rx && x < rx + rw && y >= ry && y < ry + rh;
      (in ? inside : beyond) = std::max(in ? inside : beyond, bright);
    }
  XDestroyImage(image);
  XCloseDisplay(d);
  shot->savePng(out);
  std::printf("screen: %dx%d\n", sw, sh);
  if (outside) std::printf("brightest outside: %d\nbrightest inside: %d\n", beyond, inside);
  if (!title.empty()) {
    if (!placed) {
      std::fprintf(stderr, "x_screen: no window titled %s\n", title.c_str());
      return 1;
    }
    std::printf("window: %d,%d %dx%d outer: %d,%d %dx%d\n", area[0], area[1], area[2], area[3], outer[0], outer[1],
                outer[2], outer[3]);
  }
  return 0;
}
