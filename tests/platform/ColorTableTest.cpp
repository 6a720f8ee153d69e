// The rasteriser's cheap paths for images under a colour transform, an alpha or a blend mode (the
// per-channel ColorTable, composition over opaque pixels by a constant divisor, the drawing loops)
// give every byte the per-pixel formulas give. The formulas are kept here, as they were written
// before those paths, as the reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/display/ColorTable.h"
#include "platform/display/Raster.h"

using namespace platform;

namespace {

uint32_t referenceClampByte(double v) {
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<uint32_t>(v + 0.5);
}

uint32_t referenceTransform(uint32_t c, const ColorTransform& ct) {
  uint32_t a = referenceClampByte(double(c >> 24) * ct.alphaMultiplier + ct.alphaOffset);
  uint32_t r = referenceClampByte(double((c >> 16) & 0xFF) * ct.redMultiplier + ct.redOffset);
  uint32_t g = referenceClampByte(double((c >> 8) & 0xFF) * ct.greenMultiplier + ct.greenOffset);
  uint32_t b = referenceClampByte(double(c & 0xFF) * ct.blueMultiplier + ct.blueOffset);
  return (a << 24) | (r << 16) | (g << 8) | b;
}

uint32_t referenceMix(uint32_t s, uint32_t d, BlendMode mode) {
  switch (mode) {
    case BlendMode::ADD: return std::min<uint32_t>(255, s + d);
    case BlendMode::MULTIPLY: return (s * d + 127) / 255;
    case BlendMode::SCREEN: return 255 - ((255 - s) * (255 - d) + 127) / 255;
    case BlendMode::SUBTRACT: return d > s ? d - s : 0;
    default: return s;
  }
}

uint32_t referenceBlend(uint32_t dst, uint32_t src, BlendMode mode, bool opaque) {
  uint32_t sa = src >> 24;
  if (sa == 0) return dst;
  uint32_t sr = (src >> 16) & 0xFF, sg = (src >> 8) & 0xFF, sb = src & 0xFF;
  uint32_t da = dst >> 24;
  uint32_t dr = (dst >> 16) & 0xFF, dg = (dst >> 8) & 0xFF, db = dst & 0xFF;
  bool mixing = mode == BlendMode::ADD || mode == BlendMode::MULTIPLY || mode == BlendMode::SCREEN ||
                mode == BlendMode::SUBTRACT;
  if (mixing && da != 0) {
    sr = referenceMix(sr, dr, mode);
    sg = referenceMix(sg, dg, mode);
    sb = referenceMix(sb, db, mode);
  }
  if (sa == 255 || da == 0) {
    uint32_t a = opaque ? 255 : sa;
    return (a << 24) | (sr << 16) | (sg << 8) | sb;
  }
  uint32_t k = da * (255 - sa);
  uint32_t outA255 = sa * 255 + k;
  uint32_t half = outA255 / 2;
  uint32_t r = (sr * sa * 255 + dr * k + half) / outA255;
  uint32_t g = (sg * sa * 255 + dg * k + half) / outA255;
  uint32_t b = (sb * sa * 255 + db * k + half) / outA255;
  uint32_t a = opaque ? 255 : (outA255 + 127) / 255;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Transforms the drawing tests and the table test run through: fades, tints, offsets past either
// end, negative multipliers, exact halves (ties of the rounding), and values no channel survives.
const ColorTransform kTransforms[] = {
    ColorTransform(1, 1, 1, 0.5),
    ColorTransform(1, 1, 1, 0.37),
    ColorTransform(0.5, 0.5, 0.5, 1),
    ColorTransform(1, 1, 1, 1, 40, -40, 255, 0),
    ColorTransform(0, 0, 0, 1, 255, 128, 0, 0),
    ColorTransform(1.5, 0.25, 3.0, 0.8, -12.5, 0.5, 7.25, 20),
    ColorTransform(-1, -0.5, 2, 1, 255, 200, -255, -30),
    ColorTransform(1.0 / 3, 2.0 / 3, 0.1, 0.9, 0.5, -0.5, 0.49999999999999994, 0.5),
    ColorTransform(1e300, -1e300, 1e-300, 1, 0, 0, 0, 300),
    ColorTransform(1, 1, 1, 1, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity(), 0),
    ColorTransform(0.6, 0.8, 1.2, 0.004, 3, 2, 1, 0.3),
};

const BlendMode kModes[] = {BlendMode::NORMAL, BlendMode::ADD,     BlendMode::MULTIPLY,
                            BlendMode::SCREEN, BlendMode::SUBTRACT, BlendMode::LAYER};

}  // namespace

TEST(ColorTable, EveryValueOfEveryChannelAsTheFormula) {
  for (const ColorTransform& ct : kTransforms) {
    const ColorTable table(ct);
    // Channels are transformed apart: v in every channel at once covers each channel's 256 values.
    for (uint32_t v = 0; v < 256; ++v) {
      uint32_t c = v * 0x01010101u;
      ASSERT_EQ(table.apply(c), referenceTransform(c, ct)) << "value " << v;
      ASSERT_EQ(raster::transformColor(c, ct), referenceTransform(c, ct)) << "value " << v;
    }
  }
}

TEST(ColorTable, CompositionAsTheFormula) {
  // Over an opaque destination (the stage's frame): every source alpha and every pair of source and
  // destination values of a channel (three pairs a colour, one in each channel), for both kinds of
  // target.
  for (bool opaque : {false, true})
    for (uint32_t sa = 0; sa < 256; ++sa)
      for (uint32_t pair = 0; pair < 65536; pair += 3) {
        auto s = [&](uint32_t k) { return ((pair + k) & 0xFFFF) >> 8; };
        auto d = [&](uint32_t k) { return (pair + k) & 0xFF; };
        uint32_t src = (sa << 24) | (s(0) << 16) | (s(1) << 8) | s(2);
        uint32_t dst = 0xFF000000u | (d(0) << 16) | (d(1) << 8) | d(2);
        uint32_t got = raster::blendPixel(dst, src, BlendMode::NORMAL, opaque);
        if (got != referenceBlend(dst, src, BlendMode::NORMAL, opaque))
          FAIL() << std::hex << "src " << src << " dst " << dst << " opaque " << opaque;
      }
  // Every mode over destinations of any alpha, on a grid of values.
  for (BlendMode mode : kModes)
    for (bool opaque : {false, true})
      for (uint32_t sa = 0; sa < 256; ++sa)
        for (uint32_t da : {0u, 1u, 77u, 128u, 254u, 255u})
          for (uint32_t s = 0; s < 256; s += 15)
            for (uint32_t d = 0; d < 256; d += 17) {
              uint32_t src = (sa << 24) | (s << 16) | ((255 - s) << 8) | ((s * 91) & 0xFF);
              uint32_t dst = (da << 24) | (d << 16) | ((d * 13) & 0xFF) << 8 | (255 - d);
              uint32_t got = raster::blendPixel(dst, src, mode, opaque);
              if (got != referenceBlend(dst, src, mode, opaque))
                FAIL() << std::hex << "src " << src << " dst " << dst << " mode " << int(mode);
            }
}

namespace {

// A 256 × 256 image holding every alpha and every value of each colour channel.
std::vector<uint32_t> everyValueImage() {
  std::vector<uint32_t> px(256 * 256);
  for (uint32_t y = 0; y < 256; ++y)
    for (uint32_t x = 0; x < 256; ++x)
      px[y * 256 + x] = (x << 24) | (y << 16) | ((x ^ y) << 8) | ((x + 3 * y) & 0xFF);
  return px;
}

// A destination of n × n pixels: on an opaque target every alpha is 255, otherwise any.
std::vector<uint32_t> destinationPixels(int n, bool opaque) {
  std::vector<uint32_t> px(size_t(n) * n);
  for (int i = 0; i < n * n; ++i) {
    uint32_t v = uint32_t(i) * 2654435761u;
    px[size_t(i)] = opaque ? (v | 0xFF000000u) : v;
  }
  return px;
}

}  // namespace

TEST(ColorTable, DrawnImagesAsTheFormula) {
  const std::vector<uint32_t> image = everyValueImage();
  const RasterImage img{image.data(), 256, 256, 256};
  for (bool opaque : {true, false})
    for (BlendMode mode : kModes)
      for (size_t i = 0; i <= std::size(kTransforms); ++i) {
        const ColorTransform* ct = i < std::size(kTransforms) ? &kTransforms[i] : nullptr;
        // The image drawn where it stands, pixel for pixel: each pixel is its own reference.
        std::vector<uint32_t> got = destinationPixels(256, opaque);
        const std::vector<uint32_t> before = got;
        raster::drawImage(RasterTarget(got.data(), 256, 256, opaque), IntRect{0, 0, 256, 256}, img, Matrix(), ct,
                          mode, false);
        for (size_t p = 0; p < got.size(); ++p) {
          uint32_t src = ct ? referenceTransform(image[p], *ct) : image[p];
          if (got[p] != referenceBlend(before[p], src, mode, opaque))
            FAIL() << "pixel " << p << " transform " << i << " mode " << int(mode) << " opaque " << opaque;
        }
        // Scaled by three and by 8/3 (each texel a run of pixels, each texel row several rows),
        // mirrored, and turned a quarter (the general path), and
        // as a fill of contours: as the image transformed first by the formula, then drawn plainly
        // (the nearest texel's colour is the same either way).
        std::vector<uint32_t> pre(image.size());
        for (size_t p = 0; p < image.size(); ++p) pre[p] = ct ? referenceTransform(image[p], *ct) : image[p];
        const RasterImage preImg{pre.data(), 256, 256, 256};
        // One mode that mixes and one that does not are enough for the placements (the loops differ
        // by that alone).
        if (mode != BlendMode::NORMAL && mode != BlendMode::SCREEN) continue;
        const Matrix placements[] = {Matrix(3, 0, 0, 3, -100, -50), Matrix(8.0 / 3, 0, 0, 8.0 / 3, -7.5, -20),
                                     Matrix(-1.25, 0, 0, 0.75, 290, 10), Matrix(0, 1, -1, 0, 250, 3)};
        for (const Matrix& m : placements) {
          constexpr int kSide = 200;
          std::vector<uint32_t> a = destinationPixels(kSide, opaque), b = a;
          const IntRect all{0, 0, kSide, kSide};
          raster::drawImage(RasterTarget(a.data(), kSide, kSide, opaque), all, img, m, ct, mode, false);
          raster::drawImage(RasterTarget(b.data(), kSide, kSide, opaque), all, preImg, m, nullptr, mode, false);
          ASSERT_TRUE(a == b) << "transform " << i << " mode " << int(mode) << " opaque " << opaque;
          std::vector<std::vector<Point>> area{{Point(5, 5), Point(195, 15), Point(130, 190)}};
          raster::fillContoursWithImage(RasterTarget(a.data(), kSide, kSide, opaque), all, area, img, m, ct, mode,
                                        false, true);
          raster::fillContoursWithImage(RasterTarget(b.data(), kSide, kSide, opaque), all, area, preImg, m, nullptr,
                                        mode, false, true);
          ASSERT_TRUE(a == b) << "fill, transform " << i << " mode " << int(mode) << " opaque " << opaque;
        }
      }
}

TEST(ColorTable, RowsComposedAsEachPixel) {
  // Rows of every length up to 4 groups of four and a tail, at every alignment, where a group of four
  // sources is all transparent, all opaque or mixed, over destinations all opaque or with one pixel
  // of another alpha among them (which an opaque target can hold where something else wrote it).
  const uint32_t alphas[] = {0, 255, 1, 128, 254, 77};
  for (bool opaque : {true, false})
    for (int pattern = 0; pattern < 4; ++pattern)
      for (size_t n = 0; n <= 19; ++n)
        for (size_t offset = 0; offset < 4; ++offset) {
          std::vector<uint32_t> src(n + offset), dst(n + offset);
          for (size_t i = 0; i < src.size(); ++i) {
            const uint32_t v = uint32_t(i * 2654435761u + n * 40503u + uint32_t(pattern) * 977u);
            const size_t group = i / 4;
            uint32_t sa = alphas[(v >> 7) % std::size(alphas)];
            if (pattern == 1) sa = group % 2 ? 255 : 0;   // whole groups transparent or opaque
            if (pattern == 2 && group % 3 == 0) sa = 0;  // transparent groups among mixed ones
            src[i] = (sa << 24) | (v & 0xFFFFFF);
            uint32_t da = 255;
            if (pattern == 3 && i % 7 == 3) da = alphas[(v >> 11) % std::size(alphas)];
            dst[i] = (da << 24) | ((v * 31) & 0xFFFFFF);
          }
          std::vector<uint32_t> got = dst;
          raster::composeRow(got.data() + offset, src.data() + offset, n, opaque);
          for (size_t i = 0; i < got.size(); ++i) {
            const uint32_t want = i < offset ? dst[i] : referenceBlend(dst[i], src[i], BlendMode::NORMAL, opaque);
            ASSERT_EQ(got[i], want) << "pixel " << i << " of " << n << " after " << offset << ", pattern " << pattern
                                    << " opaque " << opaque;
          }
        }
}
