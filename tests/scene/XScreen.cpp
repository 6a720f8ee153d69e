// x_screen: what the X screen of $DISPLAY shows, read from the server itself (not from a program's
// own picture), for the end-to-end checks of windows and full screen.
//
//   x_screen OUT.png [--outside X,Y,W,H] [--window TITLE [--picture SHOT.png]]
//   x_screen - --waits SECONDS [STOPFILE]
//
// Writes the whole screen to OUT.png (none for "-"). --outside prints the brightest channel of the
// screen outside that rectangle ("brightest outside: N") and of the pixels inside it ("brightest inside: N").
// --window prints where the top-level window titled TITLE shows its drawing area and where its
// whole window (a manager's frame around it) stands ("window: X,Y WxH outer: X,Y WxH"), and how
// many rows and columns of the drawing area's part on the screen are wholly white (a window's
// background) or wholly black (unpainted) ("blank rows: N columns: M"). --picture compares that part
// with a picture of the drawing area (the program's own screenshot of the frame it shows):
// "picture: WxH" and "differing: N" (pixels of the part that are not the picture's at the same
// place, the first named as "at X,Y screen RRGGBB picture RRGGBB", X,Y in the drawing area). The
// screen, the window's place and its pixels are read while the server holds every other client:
// all of one moment. --waits is another client beside the others instead: for SECONDS (or until
// STOPFILE exists) it fills a small window of its own and waits for the server's answer about every
// millisecond, then prints
// "longest wait: N ms, over 100 ms: K of R" (what a program sharing the screen waits, as while a
// window holds the server). Exits 0, 1 when the screen, the window or the picture cannot be read, 2
// on bad arguments.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "platform/XServer.h"
#include "platform/display/BitmapData.h"

using testsupport::XServer;

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: x_screen OUT.png [--outside X,Y,W,H] [--window TITLE [--picture SHOT.png]]\n"
               "       x_screen - --waits SECONDS [STOPFILE]\n");
  return 2;
}

// Rows and columns of the drawing area's visible part (vw × vh pixels at (x0, y0) on a screen sw
// wide) that are wholly white or wholly black.
void countBlank(const std::vector<uint32_t>& screen, int sw, int x0, int y0, int vw, int vh, int& rows, int& columns) {
  auto at = [&](int x, int y) { return screen[size_t(y0 + y) * size_t(sw) + size_t(x0 + x)]; };
  auto blank = [](uint32_t p) { return p == 0xFFFFFFu || p == 0u; };
  rows = columns = 0;
  for (int y = 0; y < vh; ++y) {
    bool same = blank(at(0, y));
    for (int x = 1; x < vw && same; ++x) same = at(x, y) == at(0, y);
    rows += same;
  }
  for (int x = 0; x < vw; ++x) {
    bool same = blank(at(x, 0));
    for (int y = 1; y < vh && same; ++y) same = at(x, y) == at(x, 0);
    columns += same;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string out = argv[1];
  if ((argc == 4 || argc == 5) && out == "-" && std::string(argv[2]) == "--waits") {
    const double seconds = std::atof(argv[3]);
    if (!(seconds > 0 && seconds <= 3600)) return usage();
    const XServer x("");
    if (!x.running()) {
      std::fprintf(stderr, "x_screen: %s\n", x.why().c_str());
      return 1;
    }
    const XServer::Waits w = x.drawAndWait(seconds, 100, argc == 5 ? argv[4] : "");
    if (w.rounds == 0) {
      std::fprintf(stderr, "x_screen: the server did not answer\n");
      return 1;
    }
    std::printf("longest wait: %.0f ms, over 100 ms: %d of %d\n", w.longestMs, w.over, w.rounds);
    return 0;
  }
  bool outside = false;
  int rx = 0, ry = 0, rw = 0, rh = 0;
  std::string title, picturePath;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--outside" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%d,%d,%d,%d", &rx, &ry, &rw, &rh) != 4) return usage();
      outside = true;
    } else if (a == "--window" && i + 1 < argc) {
      title = argv[++i];
    } else if (a == "--picture" && i + 1 < argc) {
      picturePath = argv[++i];
    } else {
      return usage();
    }
  }
  if (!picturePath.empty() && title.empty()) return usage();
  pm::Ref<platform::BitmapData> picture;
  if (!picturePath.empty()) {
    try {
      picture = platform::BitmapData::loadFile(picturePath);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "x_screen: %s\n", e.what());
      return 1;
    }
  }
  const XServer x("");
  if (!x.running()) {
    std::fprintf(stderr, "x_screen: %s\n", x.why().c_str());
    return 1;
  }
  const int sw = x.width(), sh = x.height();
  // The screen and the window's place read while the server holds every other client.
  x.holdServer(true);
  const std::vector<uint32_t> pixels = x.pixels(XServer::Rect{0, 0, sw, sh});
  XServer::Rect area, outer;
  const bool placed = !title.empty() && x.windowPlace(title, area, outer);
  x.holdServer(false);
  if (pixels.size() != size_t(sw) * size_t(sh)) {
    std::fprintf(stderr, "x_screen: cannot read the screen\n");
    return 1;
  }
  pm::Ref<platform::BitmapData> shot;
  if (out != "-") shot = platform::BitmapData::create(sw, sh, false, 0xFF000000u);
  int inside = 0, beyond = 0;
  for (int y = 0; y < sh; ++y)
    for (int xx = 0; xx < sw; ++xx) {
      const uint32_t p = pixels[size_t(y) * size_t(sw) + size_t(xx)];
      if (shot) shot->setPixel32(xx, y, 0xFF000000u | p);
      const int bright = std::max({int(p >> 16), int((p >> 8) & 0xFF), int(p & 0xFF)});
      int& brightest = xx >= rx && xx < rx + rw && y >= ry && y < ry + rh ? inside : beyond;
      brightest = std::max(brightest, bright);
    }
  if (shot) shot->savePng(out);
  std::printf("screen: %dx%d\n", sw, sh);
  if (outside) std::printf("brightest outside: %d\nbrightest inside: %d\n", beyond, inside);
  if (title.empty()) return 0;
  if (!placed) {
    std::fprintf(stderr, "x_screen: no window titled %s\n", title.c_str());
    return 1;
  }
  std::printf("window: %d,%d %dx%d outer: %d,%d %dx%d\n", area.x, area.y, area.width, area.height, outer.x, outer.y,
              outer.width, outer.height);
  // The part of the drawing area on the screen.
  const int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
  const int vw = std::max(std::min(area.x + area.width, sw) - x0, 0);
  const int vh = std::max(std::min(area.y + area.height, sh) - y0, 0);
  int rows = 0, columns = 0;
  if (vw > 0 && vh > 0) countBlank(pixels, sw, x0, y0, vw, vh, rows, columns);
  std::printf("blank rows: %d columns: %d\n", rows, columns);
  if (!picture) return 0;
  std::printf("picture: %dx%d\n", picture->width(), picture->height());
  long differing = 0;
  char first[96] = "";
  for (int y = 0; y < vh; ++y)
    for (int xx = 0; xx < vw; ++xx) {
      // The pixel's place in the drawing area, and so in the picture.
      const int px = x0 - area.x + xx, py = y0 - area.y + y;
      const uint32_t seen = pixels[size_t(y0 + y) * size_t(sw) + size_t(x0 + xx)];
      const bool in = px < picture->width() && py < picture->height();
      const uint32_t wanted = in ? picture->getPixel32(px, py) & 0xFFFFFFu : 0;
      if (in && seen == wanted) continue;
      if (differing++ != 0) continue;
      if (in) std::snprintf(first, sizeof first, " at %d,%d screen %06X picture %06X", px, py, unsigned(seen), unsigned(wanted));
      else std::snprintf(first, sizeof first, " at %d,%d screen %06X picture none", px, py, unsigned(seen));
    }
  std::printf("differing: %ld%s\n", differing, first);
  return 0;
}
