/*
 * Exercises a 32-bit ARGB bitmap class through its public calls: creation, pixel access, rectangle
 * copies, colour changes, disposal and PNG input and output. Most tests build small bitmaps with
 * known colours, make one call and probe single pixels, using the modification counter to tell a
 * call that did nothing from one that wrote. The PNG tests assemble files in memory from length,
 * type, data and checksum, so a file can break one chosen rule while its checksums stay right.
 * Tests that save to disk use a fixed name of their own in the build directory and remove the file
 * after reading it back.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "TestDirs.h"
#include "core/Error.h"
#include "platform/BoundedRun.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngHeader.h"

using namespace platform;

namespace {

// Gives each pixel a value that tells where it came from: (2, 1) holds 0xFF000012, since 1·16 + 2
// = 18. Values stay distinct only while w is at most 16; beyond that, (16, 0) and (0, 1) would
// share one.
pm::Ref<BitmapData> numbered(int w, int h) {
  auto bd = BitmapData::create(w, h, true, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bd->setPixel32(x, y, 0xFF000000u | uint32_t(y * 16 + x));
  return bd;
}

// Appends the most significant byte first, the order PNG uses for its integers: 258 becomes 00 00
// 01 02.
void putBig32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}

// One PNG chunk with its length and a correct CRC.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  // The length counts the data alone, not the type or the checksum, so an empty chunk writes 0
  // here and still takes 12 bytes.
  putBig32(out, uint32_t(data.size()));
  // Reads exactly four characters, so `type` must have at least that many. Type and data are
  // joined because the checksum covers both, but not the length before them.
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  putBig32(out, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

// A well-formed grey-scale PNG whose header claims width × height, with a few compressed rows.
std::vector<uint8_t> pngClaiming(uint32_t width, uint32_t height) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  putBig32(ihdr, width);
  putBig32(ihdr, height);
  // Bit depth 8 and colour type 0 (grey), then compression, filter and interlace methods, all 0.
  // With the two sizes this makes the 13 bytes an IHDR must have.
  ihdr.insert(ihdr.end(), {8, 0, 0, 0, 0});
  chunk(out, "IHDR", ihdr);
  // Four rows, each a filter byte plus at most 64 pixels, whatever the height claims. For 64 x 4
  // that is 4·65 = 260 bytes, a complete image; for 9000 x 9000 the data stays tiny while the
  // header promises 81 million pixels.
  std::vector<uint8_t> raw(4 * (size_t(std::min(width, 64u)) + 1), 0);
  std::vector<uint8_t> z(compressBound(uLong(raw.size())));
  // `zlen` goes in as the room available and comes back as the bytes used, so the buffer must be
  // cut to it before it becomes chunk data.
  uLongf zlen = uLongf(z.size());
  compress(z.data(), &zlen, raw.data(), uLong(raw.size()));
  z.resize(zlen);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  return out;
}

// A file that cannot be opened gives an empty vector rather than an error, so callers check the
// size before they rely on the bytes.
std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(BitmapData, DefaultsAndConstruction) {
  auto bd = pm::make<BitmapData>(3, 2);
  EXPECT_EQ(bd->width(), 3);
  EXPECT_EQ(bd->height(), 2);
  EXPECT_TRUE(bd->transparent());
  // With no colour given, a bitmap starts out opaque white.
  EXPECT_EQ(bd->getPixel32(2, 1), 0xFFFFFFFFu);
  EXPECT_EQ(bd->rect(), Rectangle(0, 0, 3, 2));
  // An opaque bitmap forces alpha to 0xFF both in its fill colour and in later writes, so
  // 0x00123456 reads back as 0xFF123456.
  auto opaque = BitmapData::create(2, 2, false, 0x00123456);
  EXPECT_EQ(opaque->getPixel32(0, 0), 0xFF123456u);
  opaque->setPixel32(1, 1, 0x00ABCDEF);
  EXPECT_EQ(opaque->getPixel32(1, 1), 0xFFABCDEFu);
  EXPECT_THROW(BitmapData::create(-1, 5), pm::Error);
  // The product, 10,000,000,000, does not fit in 32 bits, so the size check has to refuse this
  // without trusting a wrapped product.
  EXPECT_THROW(BitmapData::create(100000, 100000), pm::Error);
  // Zero sizes are valid, unlike negative ones.
  EXPECT_EQ(BitmapData::create(0, 0)->width(), 0);
}

// A bitmap made for its size only keeps no pixels until they are written or their store is asked
// for; before and after, it shows the same pixels (all 0).
TEST(BitmapData, UnstoredBitmapsKeepNoPixelsUntilTouched) {
  // Stored, this would be 67,108,864 pixels, or 256 MiB at four bytes each. Reading one pixel and
  // cloning must both leave it unstored, which the checks below confirm after those calls.
  auto huge = BitmapData::createUnstored(8192, 8192);
  EXPECT_EQ(huge->width(), 8192);
  EXPECT_EQ(huge->height(), 8192);
  EXPECT_TRUE(huge->transparent());
  EXPECT_EQ(huge->getPixel32(8191, 8191), 0u);
  auto copy = huge->clone();
  EXPECT_FALSE(huge->pixelsStored());
  EXPECT_FALSE(copy->pixelsStored());
  EXPECT_EQ(copy->width(), 8192);
  huge->dispose();
  EXPECT_EQ(huge->width(), 0);
  EXPECT_THROW(BitmapData::createUnstored(-1, 4), pm::Error);
  // 16384 x 16384 is four times the area accepted above. The size limit holds even though no
  // pixels would be allocated yet.
  EXPECT_THROW(BitmapData::createUnstored(1 << 14, 1 << 14), pm::Error);
  // Each entry is one way of making the bitmap store its pixels, run on a fresh bitmap. The
  // reading entries go through const access or use the bitmap as a source, so they show that a
  // mere read can also create the store.
  struct Touch {
    const char* what;
    std::function<void(BitmapData&)> touch;
    uint32_t at00;  // the pixel at (0, 0) afterwards; every other pixel stays 0
  } touches[] = {
      {"a pixel written", [](BitmapData& b) { b.setPixel32(0, 0, 0x11223344); }, 0x11223344},
      {"a rectangle filled", [](BitmapData& b) { b.fillRect(Rectangle(0, 0, 1, 1), 0x55667788); }, 0x55667788},
      {"the store asked for", [](BitmapData& b) { std::as_const(b).pixels(); }, 0},
      {"read as a source", [](BitmapData& b) {
         // Starts white so that the zeros copied from the unstored bitmap are visible: a copy that
         // skipped an unstored source would leave 0xFFFFFFFF at (3, 3).
         auto white = BitmapData::create(4, 4, true, 0xFFFFFFFF);
         white->copyPixels(b, Rectangle(0, 0, 4, 4), Point(0, 0));
         EXPECT_EQ(white->getPixel32(3, 3), 0u);
       }, 0},
      {"its bytes read", [](BitmapData& b) { EXPECT_EQ(b.getPixels(Rectangle(0, 0, 2, 1)), std::vector<uint8_t>(8, 0)); }, 0},
  };
  for (const Touch& t : touches) {
    auto b = BitmapData::createUnstored(64, 48);
    // Taken before the touch, so that the reading entries can be shown to leave the counter alone.
    const uint64_t stamp = b->modificationCount();
    t.touch(*b);
    EXPECT_TRUE(b->pixelsStored()) << t.what;
    EXPECT_EQ(b->getPixel32(0, 0), t.at00) << t.what;
    // Counts zeros straight from the store, which catches leftover memory that single probes would
    // miss: all 3072 pixels after a read, 3071 after a write to (0, 0).
    const uint32_t* p = std::as_const(*b).pixels();
    EXPECT_EQ(std::count(p, p + 64 * 48, 0u), 64 * 48 - (t.at00 ? 1 : 0)) << t.what;
    if (!t.at00) {
      EXPECT_EQ(b->modificationCount(), stamp) << t.what;  // storing changes no pixel
    }
  }
}

TEST(BitmapData, SetGetRoundTripsEveryBitIncludingAlphaZero) {
  auto bd = BitmapData::create(4, 4, true, 0);
  // Several colours have alpha 0 or a low alpha with non-zero colour bits. Storage that multiplied
  // colour by alpha would lose them: 0x00FFFFFF would come back as 0.
  const uint32_t colours[] = {0x00000000, 0x00FFFFFF, 0x00123456, 0x01020304, 0x80FF0000, 0xFF00FF00, 0x7F7F7F7F};
  int i = 0;
  for (uint32_t c : colours) {
    bd->setPixel32(i % 4, i / 4, c);
    EXPECT_EQ(bd->getPixel32(i % 4, i / 4), c) << std::hex << c;
    EXPECT_EQ(bd->getPixel(i % 4, i / 4), c & 0xFFFFFF);
    ++i;
  }
  // Pixel (0, 0) received the first colour, 0x00000000, so the alpha kept here is 0 and the new
  // colour sits under it.
  bd->setPixel(0, 0, 0xABCDEF);  // keeps alpha
  EXPECT_EQ(bd->getPixel32(0, 0), 0x00ABCDEFu);
  // Outside: reads 0, writes ignored.
  uint64_t mods = bd->modificationCount();
  // Ignored writes must not raise the counter either, as no pixel changed.
  bd->setPixel32(-1, 0, 0xFFFFFFFF);
  bd->setPixel32(4, 0, 0xFFFFFFFF);
  EXPECT_EQ(bd->modificationCount(), mods);
  EXPECT_EQ(bd->getPixel32(-1, 0), 0u);
  EXPECT_EQ(bd->getPixel32(0, 4), 0u);
  EXPECT_EQ(bd->getPixel(100, 100), 0u);
}

TEST(BitmapData, FillRectReplacesAndClips) {
  auto bd = BitmapData::create(4, 4, true, 0xFFFFFFFF);
  // Columns -2 to 1 and rows 1 to 10 clip to columns 0 to 1 and rows 1 to 3. The half-transparent
  // colour replaces the white instead of blending with it.
  bd->fillRect(Rectangle(-2, 1, 4, 10), 0x80102030);
  EXPECT_EQ(bd->getPixel32(0, 1), 0x80102030u);
  EXPECT_EQ(bd->getPixel32(1, 3), 0x80102030u);
  EXPECT_EQ(bd->getPixel32(2, 1), 0xFFFFFFFFu);
  EXPECT_EQ(bd->getPixel32(0, 0), 0xFFFFFFFFu);
  // Position and size are truncated separately. Truncating the right edge instead (1.9 + 1.9 =
  // 3.8, so 3) would also fill column 2, which the check on (2, 0) rules out.
  bd->fillRect(Rectangle(1.9, 0.9, 1.9, 1.2), 0);  // truncated to (1, 0, 1, 1)
  EXPECT_EQ(bd->getPixel32(1, 0), 0u);
  EXPECT_EQ(bd->getPixel32(2, 0), 0xFFFFFFFFu);
  EXPECT_EQ(bd->getPixel32(1, 1), 0x80102030u);
}

// Clipping table for copyPixels, copyChannel and colorTransform: source rectangle, destination
// point, and the expected destination pixel (or untouched) at probe points.
struct ClipCase {
  const char* name;
  Rectangle src;
  Point dest;
  // A position in the destination; the next pair names the source pixel expected there.
  int probeX, probeY;
  int expectSrcX, expectSrcY;  // -1: untouched
};

TEST(BitmapData, CopyPixelsClippingTable) {
  // Clipping the source's left or top must move the destination by the same amount. For source x =
  // -2 and width 4, columns 0 and 1 survive and land at x = 2 and 3, so (2, 0) shows source (0, 0)
  // and (0, 0) stays untouched. For destination x = -3, the first three source columns fall off
  // and source column 3 lands at x = 0.
  const ClipCase cases[] = {
      {"inside", Rectangle(1, 1, 2, 2), Point(0, 0), 0, 0, 1, 1},
      {"inside far corner", Rectangle(1, 1, 2, 2), Point(0, 0), 1, 1, 2, 2},
      {"outside the copied block", Rectangle(1, 1, 2, 2), Point(0, 0), 2, 2, -1, -1},
      {"source reaching left of the source", Rectangle(-2, 0, 4, 1), Point(0, 0), 2, 0, 0, 0},
      {"source reaching left: skipped part untouched", Rectangle(-2, 0, 4, 1), Point(0, 0), 0, 0, -1, -1},
      {"source taller than the source", Rectangle(0, 3, 1, 5), Point(5, 0), 5, 0, 0, 3},
      {"rows past the source are not copied", Rectangle(0, 3, 1, 5), Point(5, 0), 5, 1, -1, -1},
      {"destination left of the bitmap", Rectangle(0, 0, 4, 1), Point(-3, 2), 0, 2, 3, 0},
      {"destination past the right edge", Rectangle(0, 0, 4, 4), Point(6, 6), 7, 7, 1, 1},
      {"fractional coordinates truncate", Rectangle(1.7, 0.2, 1.9, 1.9), Point(2.9, 3.99), 2, 3, 1, 0},
      {"empty rectangle", Rectangle(0, 0, 0, 3), Point(0, 0), 0, 0, -1, -1},
      {"entirely outside", Rectangle(10, 10, 2, 2), Point(0, 0), 0, 0, -1, -1},
  };
  for (const auto& c : cases) {
    auto src = numbered(4, 4);
    auto dst = BitmapData::create(8, 8, true, 0x11111111);
    dst->copyPixels(*src, c.src, c.dest);
    // An untouched probe must still hold the fill colour 0x11111111, which no pixel of the
    // numbered source equals.
    uint32_t expect = c.expectSrcX < 0 ? 0x11111111u : src->getPixel32(c.expectSrcX, c.expectSrcY);
    EXPECT_EQ(dst->getPixel32(c.probeX, c.probeY), expect) << c.name;

    // copyChannel (alpha to red) uses the same clipping.
    auto dst2 = BitmapData::create(8, 8, true, 0x11111111);
    auto alphaSrc = numbered(4, 4);
    alphaSrc->colorTransform(alphaSrc->rect(), ColorTransform(1, 1, 1, 0, 0, 0, 0, 0));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) alphaSrc->setPixel32(x, y, uint32_t(y * 16 + x + 1) << 24);
    // Source alphas run from 1 to 52, the added 1 keeping them off zero. Only the red byte of the
    // destination may change: source (1, 1) has alpha 18, so its target becomes 0x11121111.
    dst2->copyChannel(*alphaSrc, c.src, c.dest, BitmapDataChannel::ALPHA, BitmapDataChannel::RED);
    uint32_t expect2 = c.expectSrcX < 0 ? 0x11111111u
                                        : (0x11001111u | (uint32_t(c.expectSrcY * 16 + c.expectSrcX + 1) << 16));
    EXPECT_EQ(dst2->getPixel32(c.probeX, c.probeY), expect2) << "copyChannel " << c.name;
  }
}

TEST(BitmapData, CopyPixelsReplacesAlphaOrMerges) {
  auto src = BitmapData::create(1, 1, true, 0x80FF0000);
  auto dst = BitmapData::create(2, 1, true, 0xFF0000FF);
  dst->copyPixels(*src, src->rect(), Point(0, 0));
  EXPECT_EQ(dst->getPixel32(0, 0), 0x80FF0000u);  // replaced, alpha included
  // Merging blends source over destination. With alpha 128 of 255, red gives 128 (0x80), the blue
  // beneath keeps 127 (0x7F), and the result stays opaque.
  dst->copyPixels(*src, src->rect(), Point(1, 0), nullptr, nullptr, true);
  EXPECT_EQ(dst->getPixel32(1, 0), 0xFF80007Fu);  // half red over opaque blue
  auto clear = BitmapData::create(1, 1, true, 0);
  clear->copyPixels(*src, src->rect(), Point(0, 0), nullptr, nullptr, true);
  EXPECT_EQ(clear->getPixel32(0, 0), 0x80FF0000u);  // straight alpha over transparent keeps the colour
}

TEST(BitmapData, CopyPixelsInsideOneBitmap) {
  // Doubling runs: copy a filled run onto the space right after it (no overlap).
  auto bd = BitmapData::create(8, 1, true, 0);
  bd->setPixel32(0, 0, 0xFF000001);
  bd->setPixel32(1, 0, 0xFF000002);
  // The filled run grows from 2 to 4 and then to 8 pixels, so the second copy depends on the
  // first. The two colours must alternate along the whole row.
  bd->copyPixels(*bd, Rectangle(0, 0, 2, 1), Point(2, 0));
  bd->copyPixels(*bd, Rectangle(0, 0, 4, 1), Point(4, 0));
  for (int x = 0; x < 8; ++x) EXPECT_EQ(bd->getPixel32(x, 0), 0xFF000001u + (x % 2)) << x;
  // Overlapping: a shift right by one reads the pixels as they were.
  auto o = numbered(4, 1);
  // A plain left-to-right copy in place would read pixels it had just overwritten and spread pixel
  // 0 across the row.
  o->copyPixels(*o, Rectangle(0, 0, 3, 1), Point(1, 0));
  EXPECT_EQ(o->getPixel32(1, 0), 0xFF000000u);
  EXPECT_EQ(o->getPixel32(2, 0), 0xFF000001u);
  EXPECT_EQ(o->getPixel32(3, 0), 0xFF000002u);
}

TEST(BitmapData, CopyChannelAlphaToAlphaLeavesColour) {
  auto mask = BitmapData::create(2, 1, true, 0);
  mask->setPixel32(0, 0, 0x40FFFFFF);
  mask->setPixel32(1, 0, 0x00FFFFFF);
  auto bd = BitmapData::create(2, 1, true, 0xFF336699);
  // Alpha is replaced, not multiplied, and the colour survives even at alpha 0: 0xFF336699 becomes
  // 0x00336699.
  bd->copyChannel(*mask, mask->rect(), Point(0, 0), BitmapDataChannel::ALPHA, BitmapDataChannel::ALPHA);
  EXPECT_EQ(bd->getPixel32(0, 0), 0x40336699u);
  EXPECT_EQ(bd->getPixel32(1, 0), 0x00336699u);
  uint64_t mods = bd->modificationCount();
  bd->copyChannel(*mask, mask->rect(), Point(0, 0), 3, BitmapDataChannel::ALPHA);  // not a channel
  EXPECT_EQ(bd->modificationCount(), mods);
}

TEST(BitmapData, ColorTransformClippingTable) {
  // Each rectangle is probed at one point, with neighbours on both sides of its edge.
  // Rectangle(-5, -5, 6, 6) ends after column and row 0, so (0, 0) changes and (1, 1) does not;
  // width 1.2 at x = 1.9 truncates to column 1 alone.
  const struct {
    Rectangle r;
    int x, y;
    bool changed;
  } cases[] = {
      {Rectangle(1, 1, 2, 2), 1, 1, true},   {Rectangle(1, 1, 2, 2), 2, 2, true},
      {Rectangle(1, 1, 2, 2), 3, 3, false},  {Rectangle(1, 1, 2, 2), 0, 1, false},
      {Rectangle(-5, -5, 6, 6), 0, 0, true}, {Rectangle(-5, -5, 6, 6), 1, 1, false},
      {Rectangle(3, 0, 10, 1), 3, 0, true},  {Rectangle(1.9, 0, 1.2, 1), 1, 0, true},
      {Rectangle(1.9, 0, 1.2, 1), 2, 0, false}, {Rectangle(0, 0, 0, 4), 0, 0, false},
      {Rectangle(4, 4, 2, 2), 3, 3, false},
  };
  for (const auto& c : cases) {
    auto bd = BitmapData::create(4, 4, true, 0xFF808080);
    // Multiplies red by 0 and leaves the other channels, so a changed pixel goes from 0xFF808080
    // to 0xFF008080.
    bd->colorTransform(c.r, ColorTransform(0, 1, 1, 1));
    EXPECT_EQ(bd->getPixel32(c.x, c.y), c.changed ? 0xFF008080u : 0xFF808080u)
        << c.r.x << "," << c.r.y << " " << c.r.width << "x" << c.r.height << " at " << c.x << "," << c.y;
  }
}

TEST(BitmapData, ColorTransformClampsPerChannelAndClips) {
  auto bd = BitmapData::create(3, 1, true, 0x80402010);
  // The arguments are the red, green, blue and alpha multipliers, then the offsets in the same
  // order. The rectangle starts above the bitmap and ends past it, so only columns 1 and 2 of the
  // single row change.
  bd->colorTransform(Rectangle(1, -5, 10, 10), ColorTransform(2, 0.5, 1, 0.5, 0, 0, 250, 10));
  EXPECT_EQ(bd->getPixel32(0, 0), 0x80402010u);  // outside the rectangle
  // a = 128·0.5 + 10 = 74; r = 64·2 = 128; g = 32·0.5 = 16; b = 16 + 250 → 255.
  EXPECT_EQ(bd->getPixel32(1, 0), 0x4A8010FFu);
  EXPECT_EQ(bd->getPixel32(2, 0), 0x4A8010FFu);
}

TEST(BitmapData, CloneDisposeAndModificationCounter) {
  auto bd = numbered(3, 3);
  auto c = bd->clone();
  EXPECT_NE(c.get(), bd.get());
  EXPECT_EQ(c->getPixel32(2, 2), bd->getPixel32(2, 2));
  // Writing to the clone must not reach the original, so the two cannot share writable pixels.
  c->setPixel32(0, 0, 0);
  EXPECT_NE(bd->getPixel32(0, 0), 0u);
  uint64_t before = bd->modificationCount();
  bd->fillRect(bd->rect(), 1);
  // Only growth is checked, so callers may compare counts but not assume a step of one.
  EXPECT_GT(bd->modificationCount(), before);
  bd->dispose();
  EXPECT_TRUE(bd->disposed());
  EXPECT_EQ(bd->width(), 0);
  EXPECT_EQ(bd->getPixel32(0, 0), 0u);
  bd->dispose();  // a second dispose does nothing
  // Drawing on a disposed bitmap is ignored rather than an error, and must not bring its size
  // back.
  bd->fillRect(Rectangle(0, 0, 5, 5), 0xFFFFFFFF);
  bd->copyPixels(*c, c->rect(), Point(0, 0));
  EXPECT_EQ(bd->width(), 0);
}

TEST(BitmapData, ThresholdEqualsClearsMatchingPixels) {
  auto bd = BitmapData::create(3, 1, true, 0xFFFF00FF);
  bd->setPixel32(1, 0, 0xFFFFFFFF);
  // Source and destination are the same bitmap. Pixels equal to 0xFFFF00FF become 0, and the
  // return value counts the matches: two of three, as the middle one was made white.
  uint32_t n = bd->threshold(*bd, bd->rect(), Point(0, 0), "==", 0xFFFF00FF, 0, 0xFFFFFFFF, false);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(bd->getPixel32(0, 0), 0u);
  EXPECT_EQ(bd->getPixel32(1, 0), 0xFFFFFFFFu);
  // An unknown operator matches nothing and returns 0 instead of throwing.
  EXPECT_EQ(bd->threshold(*bd, bd->rect(), Point(0, 0), "~", 0, 0), 0u);
}

TEST(BitmapData, GetPixelsIsArgbBytesRowByRow) {
  auto bd = BitmapData::create(2, 2, true, 0);
  bd->setPixel32(1, 0, 0x01020304);
  bd->setPixel32(0, 1, 0xA0B0C0D0);
  // Two rows of one pixel give 8 bytes, alpha first. Byte 4 is the alpha of (1, 1), which is 0;
  // reading column 0 by mistake would give 0xA0 from (0, 1).
  auto bytes = bd->getPixels(Rectangle(1, 0, 5, 5));  // clipped to column 1
  ASSERT_EQ(bytes.size(), 8u);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[3], 4);
  EXPECT_EQ(bytes[4], 0);
}

TEST(BitmapData, PngSaveAndLoadRoundTrip) {
  auto bd = BitmapData::create(3, 2, true, 0);
  bd->setPixel32(0, 0, 0xFF102030);
  bd->setPixel32(2, 1, 0x80FFFFFF);
  bd->setPixel32(1, 1, 0xFF000000);
  std::string path = std::string(GLURB_BINARY_DIR) + "/bitmapdata_roundtrip.png";
  bd->savePng(path);
  auto back = BitmapData::loadFile(path);
  ASSERT_EQ(back->width(), 3);
  ASSERT_EQ(back->height(), 2);
  // Compares all pixels, including the half-transparent white and the untouched zeros, so alpha
  // has to survive the file as well as colour.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(back->getPixel32(x, y), bd->getPixel32(x, y)) << x << "," << y;
  std::remove(path.c_str());
  EXPECT_THROW(BitmapData::loadFile("no/such/file.png"), pm::Error);
  EXPECT_THROW(BitmapData::decode(std::vector<uint8_t>{1, 2, 3}, "junk"), pm::Error);
}

TEST(BitmapData, CopyPixelsWithAnAlphaBitmap) {
  auto src = BitmapData::create(2, 1, true, 0xFF112233);
  auto mask = BitmapData::create(3, 1, true, 0);
  mask->setPixel32(1, 0, 0x80000000);
  mask->setPixel32(2, 0, 0xFF000000);
  auto dst = BitmapData::create(2, 1, true, 0);
  // This point in the mask lines up with the top left of the source rectangle, so source x = 0
  // uses mask x = 1 (alpha 0x80) and x = 1 uses mask x = 2 (alpha 0xFF). Mask column 0 is not
  // used.
  Point at(1, 0);
  dst->copyPixels(*src, src->rect(), Point(0, 0), mask.get(), &at);
  EXPECT_EQ(dst->getPixel32(0, 0), 0x80112233u);
  EXPECT_EQ(dst->getPixel32(1, 0), 0xFF112233u);
  // One above the lowest 32-bit integer, so mask coordinates are worked out at the edge of the
  // range. The pixels are still written: alpha becomes 0 while the colour stays.
  Point far(-2147483647.0, 0);
  dst->copyPixels(*src, src->rect(), Point(0, 0), mask.get(), &far);  // reads outside the mask: alpha 0
  EXPECT_EQ(dst->getPixel32(0, 0), 0x00112233u);
}

// Files that only claim to be huge are refused from their first bytes: each case runs in a child
// limited to 20 s and 1 GB, and must fail with the error that names the reason (not an
// out-of-memory failure after a huge allocation).
TEST(BitmapData, ImageBombsAreRefusedBeforeDecoding) {
  auto one = BitmapData::create(1, 1, true, 0xFF336699);
  const std::string path = std::string(GLURB_BINARY_DIR) + "/bitmapdata_one.png";
  one->savePng(path);
  auto valid = readBytes(path);
  std::remove(path.c_str());
  // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, checksum 4), so
  // more than 33 means another chunk follows.
  ASSERT_GT(valid.size(), 33u);
  // The IDAT that follows the IHDR claims 1,014,199,911 bytes.
  auto longChunk = valid;
  size_t idat = 8 + 25;
  // Walks from chunk to chunk, adding 12 bytes of framing to the length read from each, because
  // the saved file may hold other chunks before its IDAT.
  while (idat + 8 <= longChunk.size() && std::string(longChunk.begin() + long(idat) + 4, longChunk.begin() + long(idat) + 8) != "IDAT")
    idat += 12 + ((size_t(longChunk[idat]) << 24) | (size_t(longChunk[idat + 1]) << 16) | (size_t(longChunk[idat + 2]) << 8) | longChunk[idat + 3]);
  // Tells a found IDAT from a walk that ran off the end, before the bytes at that offset are
  // overwritten.
  ASSERT_LT(idat + 8, longChunk.size());
  const uint32_t huge = 1014199911u;
  // Overwrites only the big-endian length. The checksum does not cover it, so the length itself is
  // what has to be refused.
  for (int i = 0; i < 4; ++i) longChunk[idat + size_t(i)] = uint8_t(huge >> (8 * (3 - i)));

  // The explicit length of 17 keeps the closing zero byte, at which a plain C string would end.
  const std::string pnm = std::string("P177777777P111\xff\xff\x00", 17);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    // Part of the message that must appear, so that a refusal for some other reason fails the
    // case.
    const char* error;
  };
  const std::vector<Case> cases = {
      {"PNM header with absurd size", std::vector<uint8_t>(pnm.begin(), pnm.end()), "not a PNG file"},
      {"XCF header", std::vector<uint8_t>({'g', 'i', 'm', 'p', ' ', 'x', 'c', 'f', ' ', 'v', '0', '1', '1', 0, 0x7F,
                                           0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}),
       "not a PNG file"},
      {"SVG", std::vector<uint8_t>({'<', 's', 'v', 'g'}), "not a PNG file"},
      {"23000 x 23000 PNG", pngClaiming(23000, 23000), "unsupported image size 23000x23000"},
      {"9000 x 9000 PNG", pngClaiming(9000, 9000), "unsupported image size 9000x9000"},
      {"zero-width PNG", pngClaiming(0, 4), "unsupported image size 0x4"},
      {"chunk longer than the file", longChunk, "PNG chunk longer than the file"},
      {"cut after the header", std::vector<uint8_t>(valid.begin(), valid.begin() + 40), "PNG chunk"},
  };
  for (const auto& c : cases) {
    const std::string result = testsupport::boundedRun([&] {
      try {
        BitmapData::decode(c.bytes, "bomb.png");
      } catch (const pm::Error& e) {
        const std::string msg = e.what();
        // The message must also start with the name given to decode. Returning true here is the
        // only way to pass: an accepted image reaches the false below, and other kinds of
        // exception are not caught here.
        return msg.find("Cannot decode bomb.png") == 0 && msg.find(c.error) != std::string::npos;
      }
      return false;
    });
    EXPECT_EQ(result, "ok") << c.name;
  }
  // A PNG just inside the limits still decodes.
  auto wide = BitmapData::decode(pngClaiming(64, 4), "wide.png");
  EXPECT_EQ(wide->width(), 64);
  EXPECT_EQ(wide->height(), 4);
  EXPECT_EQ(wide->getPixel32(10, 2), 0xFF000000u);
}

namespace {

// A PNG from its chunks, each given a correct checksum.
std::vector<uint8_t> pngOf(const std::vector<std::pair<const char*, std::vector<uint8_t>>>& chunks) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const auto& [type, data] : chunks) chunk(out, type, data);
  return out;
}

// The 13 bytes of an IHDR, with compression and filter methods fixed at 0. Values are not checked,
// which lets the cases below pass depths, colour types and interlace methods that PNG does not
// allow.
std::vector<uint8_t> header(uint32_t w, uint32_t h, uint8_t depth, uint8_t colour, uint8_t interlace = 0) {
  std::vector<uint8_t> d;
  putBig32(d, w);
  putBig32(d, h);
  d.insert(d.end(), {depth, colour, 0, 0, interlace});
  return d;
}

// Rows of zero bytes (filter 0) for an image of `rowBytes` bytes a row, compressed.
std::vector<uint8_t> rows(size_t rowBytes, size_t height) {
  // Each row has one filter byte before its pixels, so 7 x 2 at one byte a pixel needs 16 bytes.
  std::vector<uint8_t> raw((rowBytes + 1) * height, 0);
  std::vector<uint8_t> z(compressBound(uLong(raw.size())));
  uLongf zlen = uLongf(z.size());
  compress(z.data(), &zlen, raw.data(), uLong(raw.size()));
  z.resize(zlen);
  return z;
}

}  // namespace

// The size of a PNG read from its header (no pixel decoded) is the size decode gives, for every
// colour type; a file damaged anywhere (each byte flipped in turn, cut at every length) or whose
// chunks break the format's rules gives none, so a reader of sizes decodes it for its error. The
// one thing the header cannot tell is pixel data that inflates wrong under a right checksum.
TEST(BitmapData, PngSizeFromTheHeaderAgreesWithDecoding) {
  auto saved = BitmapData::create(5, 3, true, 0x80336699);
  const std::string path = std::string(GLURB_BINARY_DIR) + "/bitmapdata_size.png";
  saved->savePng(path);
  const auto rgba = readBytes(path);
  std::remove(path.c_str());
  const std::vector<uint8_t> grey = pngOf({{"IHDR", header(7, 2, 8, 0)}, {"IDAT", rows(7, 2)}, {"IEND", {}}});
  // Every pixel is index 0, since the rows are all zero; the palette has two colours and the tRNS
  // chunk gives the first an alpha of 0x80.
  const std::vector<uint8_t> palette = pngOf({{"IHDR", header(4, 4, 8, 3)}, {"PLTE", {1, 2, 3, 4, 5, 6}},
                                              {"tRNS", {0x80}}, {"IDAT", rows(4, 4)}, {"IEND", {}}});
  // Four channels of 16 bits take 8 bytes a pixel, hence 72 bytes a row.
  const std::vector<uint8_t> deep = pngOf({{"IHDR", header(9, 9, 16, 6)}, {"IDAT", rows(9 * 8, 9)}, {"IEND", {}}});
  // An 8 x 8 grey image interlaced: its seven passes hold 79 bytes of rows.
  const std::vector<uint8_t> interlaced = pngOf({{"IHDR", header(8, 8, 8, 0, 1)}, {"IDAT", rows(78, 1)}, {"IEND", {}}});
  struct Good {
    const char* name;
    std::vector<uint8_t> bytes;
    // A width of 0 means no fixed size is expected; the header's size is then compared with the
    // decoded one only.
    int w, h;
  };
  const std::vector<Good> good = {{"saved RGBA", rgba, 5, 3},
                                  {"grey", grey, 7, 2},
                                  {"palette", palette, 4, 4},
                                  {"16-bit RGBA", deep, 9, 9},
                                  {"interlaced", interlaced, 8, 8},
                                  {"cursor", readBytes(std::string(GLURB_SOURCE_DIR) + "/fuzz/corpus/image/cursor.png"), 0, 0}};
  for (const auto& g : good) {
    // Also catches a missing corpus file, which reads as empty.
    ASSERT_FALSE(g.bytes.empty()) << g.name;
    auto decoded = BitmapData::decode(g.bytes, g.name);
    auto size = PngHeader::size(g.bytes);
    ASSERT_TRUE(size.has_value()) << g.name;
    EXPECT_EQ(size->first, decoded->width()) << g.name;
    EXPECT_EQ(size->second, decoded->height()) << g.name;
    if (g.w) {
      EXPECT_EQ(*size, std::make_pair(g.w, g.h)) << g.name;
    }
  }
  // Damage anywhere: no size; or, where the damage does not matter, a decode of that size.
  for (const auto& g : good) {
    // The loops below scan the file again for every byte in it, so the work grows with the square
    // of its size.
    if (g.bytes.size() > 4096) continue;
    // Giving no size passes, since the caller then decodes. Giving a size is a promise: decode
    // must succeed with the same width and height, so an exception counts as disagreement.
    auto agrees = [&](const std::vector<uint8_t>& bytes) {
      auto size = PngHeader::size(bytes);
      if (!size) return true;
      try {
        auto decoded = BitmapData::decode(bytes, "damaged");
        return decoded->width() == size->first && decoded->height() == size->second;
      } catch (const pm::Error&) {
        return false;
      }
    };
    for (size_t i = 0; i < g.bytes.size(); ++i) {
      auto flipped = g.bytes;
      // Changes a single bit, which a CRC-32 detects wherever the checksum covers it. In a length
      // field it moves the chunk's end by 4 bytes when it is the lowest byte.
      flipped[i] ^= 0x04;
      EXPECT_TRUE(agrees(flipped)) << g.name << " with byte " << i << " flipped";
      // The cut keeps the first i bytes, from none to all but the last, and none of these may give
      // a size. Even losing only the last byte leaves the IEND checksum incomplete.
      EXPECT_FALSE(PngHeader::size(std::vector<uint8_t>(g.bytes.begin(), g.bytes.begin() + long(i))))
          << g.name << " cut at " << i;
    }
  }
  struct Bad {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The chunks here carry correct checksums, so a refusal has to come from the format rules or
  // size limits. The 1,000,001 x 1 case has far fewer pixels than an accepted 8192 x 8192 bitmap,
  // so a limit on area alone would let it through.
  const std::vector<Bad> bad = {
      {"palette image without a palette", pngOf({{"IHDR", header(4, 4, 8, 3)}, {"IDAT", rows(4, 4)}, {"IEND", {}}})},
      {"palette after the data", pngOf({{"IHDR", header(4, 4, 8, 3)}, {"IDAT", rows(4, 4)}, {"PLTE", {1, 2, 3}}, {"IEND", {}}})},
      {"palette in a grey image", pngOf({{"IHDR", header(7, 2, 8, 0)}, {"PLTE", {1, 2, 3}}, {"IDAT", rows(7, 2)}, {"IEND", {}}})},
      {"data split by another chunk",
       pngOf({{"IHDR", header(7, 2, 8, 0)}, {"IDAT", rows(7, 2)}, {"tEXt", {'a', 0, 'b'}}, {"IDAT", {}}, {"IEND", {}}})},
      {"no data", pngOf({{"IHDR", header(7, 2, 8, 0)}, {"IEND", {}}})},
      {"no end", pngOf({{"IHDR", header(7, 2, 8, 0)}, {"IDAT", rows(7, 2)}})},
      {"bytes after the end", [&] {
         auto b = grey;
         b.push_back(0);
         return b;
       }()},
      {"unknown critical chunk", pngOf({{"IHDR", header(7, 2, 8, 0)}, {"ZZZZ", {}}, {"IDAT", rows(7, 2)}, {"IEND", {}}})},
      {"two headers", pngOf({{"IHDR", header(7, 2, 8, 0)}, {"IHDR", header(7, 2, 8, 0)}, {"IDAT", rows(7, 2)}, {"IEND", {}}})},
      {"RGB at 4 bits", pngOf({{"IHDR", header(7, 2, 4, 2)}, {"IDAT", rows(7, 2)}, {"IEND", {}}})},
      {"colour type 5", pngOf({{"IHDR", header(7, 2, 8, 5)}, {"IDAT", rows(7, 2)}, {"IEND", {}}})},
      {"interlace method 2", pngOf({{"IHDR", header(7, 2, 8, 0, 2)}, {"IDAT", rows(7, 2)}, {"IEND", {}}})},
      {"zero width", pngOf({{"IHDR", header(0, 2, 8, 0)}, {"IDAT", rows(7, 2)}, {"IEND", {}}})},
      {"over the bitmap limit", pngClaiming(9000, 9000)},
      {"wider than the decoder takes", pngOf({{"IHDR", header(1000001, 1, 8, 0)}, {"IDAT", rows(7, 2)}, {"IEND", {}}})},
      {"not a PNG", std::vector<uint8_t>{1, 2, 3}},
  };
  for (const auto& b : bad) EXPECT_FALSE(PngHeader::size(b.bytes)) << b.name;
}
