/*
 * Turns pixel bitmaps into a TrueType file held in memory. Each bitmap, with a generated box in
 * front as glyph 0, is traced into closed outlines, scaled to font units and serialized. The
 * totals gathered on that pass (bounding box, advances, point counts) then feed the header and
 * metrics tables. Finished tables are collected in a map keyed by tag, whose order fixes the file
 * layout, and the whole-file checksum is patched in last because it covers every other byte.
 */
#include "PixelTtf.h"

#include <algorithm>
#include <climits>
#include <map>
#include <stdexcept>

namespace content {

namespace {

// Big-endian output buffer, the byte order TrueType requires. Writers keep only the low bits of
// their argument, which is why u16 can pass v to u8 unmasked.
class Bytes {
 public:
  void u8(unsigned v) { _b.push_back(uint8_t(v)); }
  void u16(unsigned v) {
    u8(v >> 8);
    u8(v);
  }
  // Values beyond 16 bits wrap without an error. At 64 units per pixel the largest coordinate that
  // fits is 511 pixels (32704).
  void i16(int v) { u16(unsigned(uint16_t(int16_t(v)))); }
  void u32(uint32_t v) {
    u16(v >> 16);
    u16(v & 0xFFFF);
  }
  void tag(const char* t) {
    for (int i = 0; i < 4; ++i) u8(uint8_t(t[i]));
  }
  void zeros(size_t n) { _b.insert(_b.end(), n, 0); }
  void append(const std::vector<uint8_t>& o) { _b.insert(_b.end(), o.begin(), o.end()); }
  void pad4() {
    while (_b.size() % 4) u8(0);
  }
  // Overwrites four bytes already written, so at + 4 must not exceed size().
  void put32(size_t at, uint32_t v) {
    _b[at] = uint8_t(v >> 24);
    _b[at + 1] = uint8_t(v >> 16);
    _b[at + 2] = uint8_t(v >> 8);
    _b[at + 3] = uint8_t(v);
  }
  size_t size() const { return _b.size(); }
  std::vector<uint8_t>& data() { return _b; }

 private:
  std::vector<uint8_t> _b;
};

// Sums big-endian 32-bit words modulo 2^32. Missing bytes of the last word count as zero, so an
// unpadded table gives the same sum as its padded copy in the file: 01 02 03 04 05 gives
// 0x01020304 + 0x05000000 = 0x06020304.
uint32_t checksum(const std::vector<uint8_t>& b) {
  uint32_t sum = 0;
  for (size_t i = 0; i < b.size(); i += 4) {
    uint32_t w = 0;
    for (size_t k = 0; k < 4; ++k) w = (w << 8) | (i + k < b.size() ? b[i + k] : 0);
    sum += w;
  }
  return sum;
}

// A traced glyph in font units. The box means something only when there are contours; a blank
// glyph still has its advance.
struct Outline {
  std::vector<Contour> contours;
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  int advance = 0;
  bool empty() const { return contours.empty(); }
};

}  // namespace

// Collects the unit edges between ink and blank, each directed with the ink on its right, then
// links them end to start into loops. Holes come out anticlockwise by the same rule, with no
// separate case. A glyph without ink gives an empty list.
std::vector<Contour> traceGlyph(const GlyphBitmap& g) {
  // Pixel (x, row) covers x..x+1 horizontally and (top-row-1)..(top-row) vertically, y up.
  auto ink = [&](int x, int row) {
    return x >= 0 && row >= 0 && x < g.width && row < g.height && g.ink(x, row);
  };
  using P = std::pair<int, int>;
  // A multimap, because two edges start at the same point where pixels touch only diagonally.
  std::multimap<P, P> edges;  // start -> end
  for (int row = 0; row < g.height; ++row)
    for (int x = 0; x < g.width; ++x) {
      if (!ink(x, row)) continue;
      int X = g.left + x, Y = g.top - row - 1;
      if (!ink(x, row - 1)) edges.insert({{X, Y + 1}, {X + 1, Y + 1}});  // top, walking right
      if (!ink(x + 1, row)) edges.insert({{X + 1, Y + 1}, {X + 1, Y}});  // right, walking down
      if (!ink(x, row + 1)) edges.insert({{X + 1, Y}, {X, Y}});          // bottom, walking left
      if (!ink(x - 1, row)) edges.insert({{X, Y}, {X, Y + 1}});          // left, walking up
    }
  std::vector<Contour> out;
  // Each pass takes one closed loop out of the map. Edges are erased as they are walked, so none
  // is used twice and the loop ends.
  while (!edges.empty()) {
    auto first = edges.begin();
    P start = first->first, cur = first->second;
    P dir{cur.first - start.first, cur.second - start.second};
    edges.erase(first);
    Contour pts{start};
    while (cur != start) {
      pts.push_back(cur);
      auto [lo, hi] = edges.equal_range(cur);
      if (lo == hi) throw std::runtime_error("open outline while tracing a glyph");
      // Where two pixels meet only at a corner, turn right to keep them apart.
      auto pick = lo;
      int best = INT_MIN;
      for (auto it = lo; it != hi; ++it) {
        P d{it->second.first - cur.first, it->second.second - cur.second};
        // With y up, walking right (1,0) and then down (0,-1) gives a cross product of -1, a right
        // turn. Right turns score 2, straight on 1 and left turns 0.
        int cross = dir.first * d.second - dir.second * d.first;  // <0: right turn
        int dot = dir.first * d.first + dir.second * d.second;
        int score = cross < 0 ? 2 : dot > 0 ? 1 : 0;
        if (score > best) best = score, pick = it;
      }
      P next = pick->second;
      dir = {next.first - cur.first, next.second - cur.second};
      edges.erase(pick);
      cur = next;
    }
    // Keep corners only.
    Contour corners;
    size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
      P a = pts[(i + n - 1) % n], b = pts[i], c = pts[(i + 1) % n];
      // The cross product of the steps into and out of a point is zero on a straight run. A bar of
      // 3 by 1 pixels is walked through 8 points and keeps 4.
      int cross = (b.first - a.first) * (c.second - b.second) - (b.second - a.second) * (c.first - b.first);
      if (cross != 0) corners.push_back(b);
    }
    out.push_back(corners);
  }
  return out;
}

// The order of work matters: outlines first, then glyf and loca, which also gather the extremes
// that head, hhea, maxp and OS/2 need, and the table directory last. Repeated codes are rejected
// along with unsorted ones, since the cmap runs and the first and last code in OS/2 rely on strict
// order.
std::vector<uint8_t> buildPixelTtf(const PixelFontInfo& info, const std::vector<GlyphBitmap>& glyphs) {
  const int unit = 64;  // font units per pixel
  const int upem = info.pixelsPerEm * unit;
  for (size_t i = 1; i < glyphs.size(); ++i)
    if (glyphs[i].code <= glyphs[i - 1].code)
      throw std::runtime_error("glyphs must be in increasing code order");

  // Glyph 0: .notdef, a hollow box.
  std::vector<Outline> outlines;
  {
    GlyphBitmap box;
    // With the default 16 pixels per em and ascender 12 the box is 7 wide, 11 high and advances 9,
    // leaving one blank column on each side. The minimums keep it hollow for tiny fonts.
    box.width = std::max(3, info.pixelsPerEm / 2 - 1);
    box.height = std::max(4, info.ascender - 1);
    box.left = 1;
    box.top = box.height;
    box.advance = box.width + 2;
    box.coverage.assign(size_t(box.width) * box.height, 0);
    for (int y = 0; y < box.height; ++y)
      for (int x = 0; x < box.width; ++x)
        if (x == 0 || y == 0 || x == box.width - 1 || y == box.height - 1)
          box.coverage[size_t(y) * box.width + x] = 255;
    // The box goes first, so the input glyph at index i gets glyph number i + 1; the cmap below
    // counts on this.
    std::vector<GlyphBitmap> all{box};
    all.insert(all.end(), glyphs.begin(), glyphs.end());
    for (const auto& g : all) {
      Outline o;
      o.advance = g.advance * unit;
      o.contours = traceGlyph(g);
      bool firstPt = true;
      for (auto& c : o.contours)
        for (auto& p : c) {
          p.first *= unit;
          p.second *= unit;
          // The box starts from the first point, not from zero, or a glyph lying away from the
          // origin would get too large a box.
          if (firstPt) o.xMin = o.xMax = p.first, o.yMin = o.yMax = p.second, firstPt = false;
          o.xMin = std::min(o.xMin, p.first), o.xMax = std::max(o.xMax, p.first);
          o.yMin = std::min(o.yMin, p.second), o.yMax = std::max(o.yMax, p.second);
        }
      outlines.push_back(std::move(o));
    }
  }
  const unsigned numGlyphs = unsigned(outlines.size());

  // glyf + loca
  Bytes glyf;
  // Offsets into glyf, one per glyph plus a final end. A glyph's length is the difference to the
  // next offset, so a blank glyph writes nothing and simply repeats the offset.
  std::vector<uint32_t> loca;
  unsigned maxPoints = 0, maxContours = 0;
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0, advMax = 0, minRsb = INT_MAX, minLsb = INT_MAX, maxExtent = 0;
  long advSum = 0;
  for (const auto& o : outlines) {
    loca.push_back(uint32_t(glyf.size()));
    advMax = std::max(advMax, o.advance);
    advSum += o.advance;
    if (o.empty()) continue;
    xMin = std::min(xMin, o.xMin), yMin = std::min(yMin, o.yMin);
    xMax = std::max(xMax, o.xMax), yMax = std::max(yMax, o.yMax);
    minLsb = std::min(minLsb, o.xMin), minRsb = std::min(minRsb, o.advance - o.xMax);
    maxExtent = std::max(maxExtent, o.xMax);
    glyf.i16(int(o.contours.size()));
    glyf.i16(o.xMin), glyf.i16(o.yMin), glyf.i16(o.xMax), glyf.i16(o.yMax);
    unsigned pts = 0;
    for (const auto& c : o.contours) {
      pts += unsigned(c.size());
      // The format wants the index of each contour's last point, counted through the whole glyph:
      // the hollow box with 4 + 4 corners writes 3 and 7.
      glyf.u16(pts - 1);
    }
    maxPoints = std::max(maxPoints, pts);
    maxContours = std::max(maxContours, unsigned(o.contours.size()));
    glyf.u16(0);                                       // no instructions
    for (unsigned i = 0; i < pts; ++i) glyf.u8(0x01);  // on-curve, 16-bit deltas
    // Coordinates are stored as differences from the previous point, all x before all y. The
    // previous point carries over from one contour to the next, so px and py must not be reset in
    // between.
    int px = 0;
    for (const auto& c : o.contours)
      for (const auto& p : c) glyf.i16(p.first - px), px = p.first;
    int py = 0;
    for (const auto& c : o.contours)
      for (const auto& p : c) glyf.i16(p.second - py), py = p.second;
    glyf.pad4();
  }
  loca.push_back(uint32_t(glyf.size()));
  // With no outlined glyph at all the minimums would still hold INT_MAX.
  if (minLsb == INT_MAX) minLsb = 0, minRsb = 0;

  const int asc = info.ascender * unit, desc = info.descender * unit;
  std::map<std::string, std::vector<uint8_t>> tables;

  {  // head
    Bytes t;
    // The third word, at byte 8 of the table, is the checksum adjustment. It stays zero until the
    // whole font has been assembled.
    t.u32(0x00010000), t.u32(0x00010000), t.u32(0), t.u32(0x5F0F3CF5);
    t.u16(0x000B);  // baseline at 0, lsb at 0, integer scaling
    t.u16(unsigned(upem));
    t.u32(0), t.u32(0xE0000000u), t.u32(0), t.u32(0xE0000000u);  // created, modified: fixed
    t.i16(xMin), t.i16(yMin), t.i16(xMax), t.i16(yMax);
    t.u16(info.bold ? 1 : 0);
    t.u16(unsigned(info.pixelsPerEm));
    t.i16(2), t.i16(1), t.i16(0);  // direction hint, long loca, glyph data format
    tables["head"] = t.data();
  }
  {  // hhea
    Bytes t;
    t.u32(0x00010000);
    t.i16(asc), t.i16(-desc), t.i16(0);
    t.u16(unsigned(advMax));
    t.i16(minLsb), t.i16(minRsb), t.i16(maxExtent);
    t.i16(1), t.i16(0), t.i16(0);
    t.zeros(8);
    t.i16(0);
    // Number of full advance and bearing pairs in hmtx, which writes one for every glyph; the two
    // must agree.
    t.u16(numGlyphs);
    tables["hhea"] = t.data();
  }
  {  // maxp
    Bytes t;
    t.u32(0x00010000);
    t.u16(numGlyphs), t.u16(maxPoints), t.u16(maxContours), t.u16(0), t.u16(0);
    t.u16(2);
    t.zeros(16);
    tables["maxp"] = t.data();
  }
  {  // hmtx
    Bytes t;
    for (const auto& o : outlines) t.u16(unsigned(o.advance)), t.i16(o.empty() ? 0 : o.xMin);
    tables["hmtx"] = t.data();
  }
  {  // loca
    Bytes t;
    for (uint32_t v : loca) t.u32(v);
    tables["loca"] = t.data();
  }
  tables["glyf"] = glyf.data();
  {  // cmap: format 4 for the basic plane
    struct Seg {
      unsigned start, end, glyph;
    };
    std::vector<Seg> segs;
    for (size_t i = 0; i < glyphs.size(); ++i) {
      unsigned code = unsigned(glyphs[i].code), gid = unsigned(i + 1);
      if (code > 0xFFFE) throw std::runtime_error("only the basic multilingual plane is supported");
      // Consecutive codes have consecutive glyph numbers, so one run needs a single delta. Codes
      // 32, 33, 34, 65 become the runs 32..34 from glyph 1 and 65..65 from glyph 4.
      if (!segs.empty() && segs.back().end + 1 == code) {
        segs.back().end = code;
      } else {
        segs.push_back({code, code, gid});
      }
    }
    // Format 4 must end with a segment for 0xFFFF, which is why real codes stop at 0xFFFE. Its
    // delta of 1 wraps to glyph 0.
    segs.push_back({0xFFFF, 0xFFFF, 0});
    // Binary search hints: sr is twice the largest power of two not above the segment count. Three
    // segments give segX2 6, sr 4, sel 1 and a range shift of 2.
    unsigned segX2 = unsigned(segs.size() * 2), sr = 2, sel = 0;
    while (sr * 2 <= segX2) sr *= 2, ++sel;
    Bytes sub;
    sub.u16(4), sub.u16(unsigned(16 + segs.size() * 8)), sub.u16(0);
    sub.u16(segX2), sub.u16(sr), sub.u16(sel), sub.u16(segX2 - sr);
    for (auto& s : segs) sub.u16(s.end);
    sub.u16(0);
    for (auto& s : segs) sub.u16(s.start);
    // Deltas work modulo 65536: the run from 32 at glyph 1 stores 65505, and 33 + 65505 wraps to
    // glyph 2.
    for (auto& s : segs) sub.u16(s.start == 0xFFFF ? 1 : (s.glyph - s.start) & 0xFFFF);
    for (size_t i = 0; i < segs.size(); ++i) sub.u16(0);
    Bytes t;
    t.u16(0), t.u16(1), t.u16(3), t.u16(1), t.u32(12);
    t.append(sub.data());
    tables["cmap"] = t.data();
  }
  {  // name
    std::string full = !info.fullName.empty()
                           ? info.fullName
                           : info.family + (info.style == "Regular" ? "" : " " + info.style);
    std::string ps;
    // PostScript names may not contain blanks.
    for (char c : info.family + "-" + info.style)
      if (c != ' ') ps += c;
    std::vector<std::pair<int, std::string>> names = {{0, info.copyright},
                                                      {1, info.family},
                                                      {2, info.style},
                                                      {3, info.family + " " + info.style + " 1.0"},
                                                      {4, full},
                                                      {5, "Version 1.0"},
                                                      {6, ps},
                                                      {13, info.licence}};
    Bytes strings;
    Bytes t;
    std::vector<std::pair<int, std::string>> used;
    for (auto& n : names)
      if (!n.second.empty()) used.push_back(n);
    // Each name is written for two platforms at 12 bytes a record, and the strings follow the
    // records: six names make 12 records and a string offset of 150.
    t.u16(0), t.u16(unsigned(used.size() * 2)), t.u16(unsigned(6 + used.size() * 2 * 12));
    // Macintosh Roman records first (platform 1), then Windows Unicode (platform 3), by name ID.
    for (int platform : {1, 3})
      for (auto& n : used) {
        size_t offset = strings.size();
        if (platform == 1) {
          // Works byte by byte, so a character outside ASCII becomes one question mark for each of
          // its UTF-8 bytes.
          for (char c : n.second) strings.u8(uint8_t(c) < 0x80 ? uint8_t(c) : '?');
        } else {
          for (char c : n.second) strings.u16(uint8_t(c) < 0x80 ? uint8_t(c) : '?');
        }
        t.u16(unsigned(platform)), t.u16(platform == 1 ? 0 : 1), t.u16(platform == 1 ? 0 : 0x409);
        t.u16(unsigned(n.first)), t.u16(unsigned(strings.size() - offset)), t.u16(unsigned(offset));
      }
    t.append(strings.data());
    tables["name"] = t.data();
  }
  {  // OS/2 version 4
    Bytes t;
    t.u16(4);
    t.i16(int(advSum / long(numGlyphs)));
    t.u16(info.bold ? 700 : 400), t.u16(5), t.u16(0);
    int em = upem;
    t.i16(em * 65 / 100), t.i16(em * 70 / 100), t.i16(0), t.i16(em * 14 / 100);  // subscript
    t.i16(em * 65 / 100), t.i16(em * 70 / 100), t.i16(0), t.i16(em * 48 / 100);  // superscript
    t.i16(unit), t.i16(asc / 3);                                                 // strikeout
    t.i16(0);
    t.u8(2), t.u8(11), t.u8(info.bold ? 8 : 5), t.u8(info.monospace ? 9 : 2);
    t.zeros(6);  // panose rest
    t.u32(0x00000203), t.u32(0), t.u32(0),
        t.u32(0);  // Basic Latin, Latin-1, Latin Extended-A, Cyrillic (bit 9)
    t.tag("PBMT");
    // Bold is also stated in head, in the weight class and in the panose bytes above; change them
    // together.
    t.u16(info.bold ? 0x20 : 0x40);
    t.u16(glyphs.empty() ? 0 : unsigned(std::min<char32_t>(glyphs.front().code, 0xFFFF)));
    t.u16(glyphs.empty() ? 0 : unsigned(std::min<char32_t>(glyphs.back().code, 0xFFFF)));
    t.i16(asc), t.i16(-desc), t.i16(0);
    // Windows may clip at these two heights, so ink beyond the nominal ascender or descender
    // extends them. Both are positive distances from the baseline.
    t.u16(unsigned(std::max(asc, yMax))), t.u16(unsigned(std::max(desc, -yMin)));
    t.u32(0x00000007), t.u32(0);  // code pages: Latin 1, Latin 2, Cyrillic
    t.i16(asc / 2), t.i16(asc * 3 / 4), t.u16(0), t.u16(32), t.u16(1);
    tables["OS/2"] = t.data();
  }
  {  // post version 3
    Bytes t;
    t.u32(0x00030000), t.u32(0), t.i16(-unit), t.i16(unit), t.u32(info.monospace ? 1 : 0);
    t.zeros(16);
    tables["post"] = t.data();
  }

  // Assemble: table directory sorted by tag, tables 4-byte aligned.
  Bytes font;
  unsigned n = unsigned(tables.size()), sr = 1, sel = 0;
  while (sr * 2 <= n) sr *= 2, ++sel;
  // The ten tables give sr 8 and sel 3, hence the values 128, 3 and 32. The first table starts at
  // 12 + 160 = 172.
  font.u32(0x00010000), font.u16(n), font.u16(sr * 16), font.u16(sel), font.u16(n * 16 - sr * 16);
  size_t offset = 12 + n * 16;
  size_t headOffset = 0;
  for (auto& [tag, data] : tables) {
    font.tag(tag.c_str());
    // The directory records the unpadded length, while the offset advances by the padded one. The
    // second loop walks the same map and pads alike, so data lands where the directory says.
    font.u32(checksum(data)), font.u32(uint32_t(offset)), font.u32(uint32_t(data.size()));
    if (tag == "head") headOffset = offset;
    offset += (data.size() + 3) / 4 * 4;
  }
  for (auto& [tag, data] : tables) {
    font.append(data);
    font.pad4();
  }
  // The adjustment makes the sum over the finished file equal the constant. It must be computed
  // while the field is still zero, after all other bytes are in place.
  font.put32(headOffset + 8, 0xB1B0AFBAu - checksum(font.data()));
  return font.data();
}

}  // namespace content
