// pngdiff: compares two PNG images pixel by pixel, for the end-to-end screenshot checks.
//
//   pngdiff ACTUAL EXPECTED [--tolerance N] [--max-pixels M] [--mask X,Y,W,H]... [--diff OUT.png]
//
// A pixel differs when one of its four channels differs by more than N (default 0). Pixels inside
// a mask rectangle (X, Y its top left corner, W by H pixels; repeatable) are not compared: parts of
// a picture that run on a clock of their own (a random flicker, a stage's animation). Exits with 0
// when the sizes match and at most M pixels (default 0) differ, 1 when they do not (with a line
// saying how they differ, and the differing pixels painted red over a dimmed copy of ACTUAL in
// OUT.png when asked), 2 on bad arguments or unreadable images.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "../common/Files.h"
#include "../common/Image.h"

namespace {

int channelDiff(content::Argb a, content::Argb b) {
  int worst = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    int d = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    if (d > worst) worst = d;
  }
  return worst;
}

int usage() {
  std::fprintf(stderr, "usage: pngdiff ACTUAL EXPECTED [--tolerance N] [--max-pixels M] [--mask X,Y,W,H]... [--diff OUT.png]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string actualPath, expectedPath, diffPath;
  long tolerance = 0, maxPixels = 0;
  struct Rect {
    long x, y, w, h;
  };
  std::vector<Rect> masks;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto number = [&](long& out) {
      if (i + 1 >= argc) return false;
      char* end = nullptr;
      out = std::strtol(argv[++i], &end, 10);
      return end && *end == 0 && out >= 0;
    };
    if (a == "--tolerance") {
      if (!number(tolerance)) return usage();
    } else if (a == "--max-pixels") {
      if (!number(maxPixels)) return usage();
    } else if (a == "--mask") {
      Rect r{};
      char extra = 0;
      if (i + 1 >= argc ||
          std::sscanf(argv[++i], "%ld,%ld,%ld,%ld%c", &r.x, &r.y, &r.w, &r.h, &extra) != 4 || r.w <= 0 || r.h <= 0)
        return usage();
      masks.push_back(r);
    } else if (a == "--diff") {
      if (i + 1 >= argc) return usage();
      diffPath = argv[++i];
    } else if (actualPath.empty()) {
      actualPath = a;
    } else if (expectedPath.empty()) {
      expectedPath = a;
    } else {
      return usage();
    }
  }
  if (expectedPath.empty()) return usage();
  content::Image actual, expected;
  try {
    actual = content::Image::readPng(actualPath);
    expected = content::Image::readPng(expectedPath);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pngdiff: %s\n", e.what());
    return 2;
  }
  if (actual.width() != expected.width() || actual.height() != expected.height()) {
    std::printf("size differs: %s is %dx%d, %s is %dx%d\n", actualPath.c_str(), actual.width(), actual.height(),
                expectedPath.c_str(), expected.width(), expected.height());
    return 1;
  }
  long differing = 0;
  int worst = 0, firstX = -1, firstY = -1;
  content::Image diff(actual.width(), actual.height());
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      content::Argb a = actual.get(x, y);
      bool masked = false;
      for (const Rect& r : masks) masked = masked || (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
      int d = masked ? 0 : channelDiff(a, expected.get(x, y));
      bool off = d > tolerance;
      if (off) {
        if (differing++ == 0) firstX = x, firstY = y;
        if (d > worst) worst = d;
      }
      auto dim = [](content::Argb c, int shift) { return ((c >> shift) & 0xFF) / 3; };
      diff.set(x, y, off ? 0xFFFF0000u : content::opaque((dim(a, 16) << 16) | (dim(a, 8) << 8) | dim(a, 0)));
    }
  }
  if (differing <= maxPixels) return 0;
  std::printf("%ld pixels differ (allowed %ld, tolerance %ld); first at (%d, %d), largest channel difference %d\n",
              differing, maxPixels, tolerance, firstX, firstY, worst);
  if (!diffPath.empty()) {
    try {
      content::writeFileAtomic(diffPath, diff.encodePng());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "pngdiff: %s\n", e.what());
    }
  }
  return 1;
}
