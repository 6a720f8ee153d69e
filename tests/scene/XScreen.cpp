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
#include <string>
#include <vector>

#include "platform/XServer.h"
#include "platform/display/BitmapData.h"

using testsupport::XServer;

namespace {

int usage() {
  std::fprintf(stderr, "usage: x_screen OUT.png [--outside X,Y,W,H] [--window TITLE]\n");
  return 2;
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
  auto shot = platform::BitmapData::create(sw, sh, false, 0xFF000000u);
  int inside = 0, beyond = 0;
  for (int y = 0; y < sh; ++y)
    for (int xx = 0; xx < sw; ++xx) {
      const uint32_t p = pixels[size_t(y) * size_t(sw) + size_t(xx)];
      shot->setPixel32(xx, y, 0xFF000000u | p);
      const int bright = std::max({int(p >> 16), int((p >> 8) & 0xFF), int(p & 0xFF)});
      int& brightest = xx >= rx && xx < rx + rw && y >= ry && y < ry + rh ? inside : beyond;
      brightest = std::max(brightest, bright);
    }
  shot->savePng(out);
  std::printf("screen: %dx%d\n", sw, sh);
  if (outside) std::printf("brightest outside: %d\nbrightest inside: %d\n", beyond, inside);
  if (!title.empty()) {
    if (!placed) {
      std::fprintf(stderr, "x_screen: no window titled %s\n", title.c_str());
      return 1;
    }
    std::printf("window: %d,%d %dx%d outer: %d,%d %dx%d\n", area.x, area.y, area.width, area.height, outer.x, outer.y,
                outer.width, outer.height);
  }
  return 0;
}
