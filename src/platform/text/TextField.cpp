/*
 * Keeps a text as code points with a format for each, lays it out in lines and draws the lines
 * into a bitmap. Changes that affect the result go through invalidate(), and the next question
 * about size, lines or pixels calls layout(), which rebuilds the cached layout once. layout()
 * turns formats into fonts, picks the characters to draw, breaks paragraphs into lines and aligns
 * them last. contentBitmap() has its own dirty flag, so measuring a text does not draw it.
 */
#include "platform/text/TextField.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "core/LineBreak.h"
#include "core/MissingLetters.h"
#include "core/Numbers.h"
#include "core/Utf8.h"
#include "platform/display/BitmapData.h"
#include "platform/text/Font.h"
#include "platform/text/FontCache.h"

namespace platform {

PM_CLASS_DEF(TextField, DisplayObject, "platform.text.TextField")

// The attributes of one code point, resolved to a font.
struct TextField::CharFormat {
  TTF_Font* font = nullptr;
  uint32_t color = 0;
  std::string align;
  double leading = 0, leftMargin = 0, rightMargin = 0, indent = 0;
  // Compares just what changes the glyphs; bold, italic and underline are already part of the
  // font. Alignment, margins and leading are read once per line or paragraph, so they need not
  // split a run.
  bool sameRun(const CharFormat& o) const { return font == o.font && color == o.color; }
};

struct TextField::Layout {
  struct Line {
    size_t start = 0, end = 0;  // code points [start, end), trailing spaces and no line break
    size_t visibleEnd = 0;      // end without trailing spaces
    double width = 0;           // of [start, visibleEnd)
    int ascent = 0, descent = 0;
    // Top left corner of the line in the field, not its baseline; the baseline is at y + ascent.
    double x = 0, y = 0;
    // 0 means the line is not stretched, and contentBitmap() then draws words and spaces in one
    // piece.
    double extraPerSpace = 0;   // justification
  };
  std::vector<Line> lines;
  std::vector<CharFormat> formats;  // per code point
  // Per code point what its font draws there (pm::lettersToDraw): 0 for nothing.
  std::u32string drawn;
  double textWidth = 0, textHeight = 0;
  // The UTF-8 text drawn for code points [a, b).
  std::string run(size_t a, size_t b) const {
    std::u32string out;
    // Zero entries are skipped, so the result can hold fewer characters than b - a.
    for (size_t i = a; i < b; ++i)
      if (drawn[i] != 0) out += drawn[i];
    return pm::utf8Encode(out);
  }
};

namespace {

std::string normaliseLineEnds(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      out += '\n';
      // Takes "\r\n" as one line end: "a\r\n\rb" becomes "a\n\nb".
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Source-over of a straight-alpha ARGB pixel onto another.
inline uint32_t over(uint32_t dst, uint32_t src) {
  const uint32_t sa = src >> 24;
  if (sa == 0) return dst;
  const uint32_t da = dst >> 24;
  // With both alphas 0 handled by now, outA below cannot be 0 in the division.
  if (sa == 255 || da == 0) return src;
  // Half-transparent white 0x80FFFFFF over opaque black gives a = 0.502, b = 0.498, outA = 1 and
  // so 0xFF808080.
  const double a = sa / 255.0, b = da / 255.0 * (1 - a), outA = a + b;
  auto ch = [&](int shift) {
    const double v = (((src >> shift) & 0xFF) * a + ((dst >> shift) & 0xFF) * b) / outA;
    return static_cast<uint32_t>(std::lround(v)) & 0xFF;
  };
  return (static_cast<uint32_t>(std::lround(outA * 255)) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

}  // namespace

void TextField::construct() {
  DisplayObject::construct();
  // Sets every attribute, so new text starts with no null one, and merge(), which clears nothing,
  // keeps it so.
  _defaultFormat = pm::make<TextFormat>("Times New Roman", 12.0, 0u, false, false, false, "", "", TextFormatAlign::LEFT,
                                        0.0, 0.0, 0.0, 0.0);
}

// Defined here, where Layout is complete: the header just declares it, and unique_ptr needs the
// full type to delete it.
TextField::TextField() = default;
TextField::~TextField() = default;

// Ends the life of any reference layout() has returned. The old bitmap stays until contentBitmap()
// is next called.
void TextField::invalidate() {
  _layout.reset();
  _bitmapDirty = true;
}

void TextField::setText(const std::string& utf8) {
  _text = normaliseLineEnds(utf8);
  _chars = pm::utf8Decode(_text);
  _text = pm::utf8Encode(_chars);  // malformed bytes read back as U+FFFD
  // One clone serves all code points, which works because setTextFormat() replaces slots and
  // leaves the objects alone. It must be a clone, since setTextColor() edits the default format in
  // place. Formats set on the earlier text are dropped.
  pm::Ref<TextFormat> f = _defaultFormat->clone();
  _formats.assign(_chars.size(), f);
  invalidate();
}

void TextField::setWordWrap(bool on) {
  // Compared before the assignment, so setting the same value again keeps the cached layout and
  // bitmap.
  if (_wordWrap != on) invalidate();
  _wordWrap = on;
}

void TextField::setAutoSize(TextFieldAutoSize mode) {
  if (_autoSize != mode) invalidate();
  _autoSize = mode;
}

void TextField::setEmbedFonts(bool on) {
  if (_embedFonts != on) invalidate();
  _embedFonts = on;
}

// Needs no invalidate(): existing text is laid out with its own formats, and an empty text has no
// lines.
void TextField::setDefaultTextFormat(const TextFormat& f) {
  auto merged = _defaultFormat->clone();
  merged->merge(f);
  _defaultFormat = merged;
}

void TextField::setTextFormat(const TextFormat& f, int beginIndex, int endIndex) {
  const int n = static_cast<int>(_chars.size());
  int b = beginIndex, e = endIndex;
  if (b < 0 && e < 0) {
    b = 0;
    e = n;
  } else {
    if (b < 0) b = 0;
    if (e < 0) e = n;
  }
  // For five code points, (2, -1) becomes [2, 5), (4, 9) becomes [4, 5), and (7, 9) becomes the
  // empty [5, 5), which changes nothing.
  b = std::min(b, n);
  e = std::min(e, n);
  if (b >= e) return;
  // Maps each old format to its merged copy, so code points that shared a format still share one.
  // A key may outlive its object, but lookups come from slots not yet visited, which still hold
  // their old objects alive.
  std::map<TextFormat*, pm::Ref<TextFormat>> changed;
  for (int i = b; i < e; ++i) {
    auto& slot = _formats[static_cast<size_t>(i)];
    auto it = changed.find(slot.get());
    if (it == changed.end()) {
      auto nf = slot->clone();
      nf->merge(f);
      it = changed.emplace(slot.get(), nf).first;
    }
    slot = it->second;
  }
  invalidate();
}

pm::Ref<TextFormat> TextField::getTextFormat(int beginIndex, int endIndex) {
  const int n = static_cast<int>(_chars.size());
  int b = beginIndex < 0 ? 0 : std::min(beginIndex, n);
  int e = endIndex < 0 ? n : std::min(endIndex, n);
  // Also the answer for an empty text, which has no code point to read a format from.
  if (b >= e) return _defaultFormat->clone();
  auto out = _formats[static_cast<size_t>(b)]->clone();
  for (int i = b + 1; i < e; ++i) {
    const TextFormat& f = *_formats[static_cast<size_t>(i)];
    // A reset attribute stays null to the end of the loop, since null differs from any set value:
    // sizes 12, 14, 12 give null, not 12.
    if (out->font != f.font) out->font.reset();
    if (out->size != f.size) out->size.reset();
    if (out->color != f.color) out->color.reset();
    if (out->bold != f.bold) out->bold.reset();
    if (out->italic != f.italic) out->italic.reset();
    if (out->underline != f.underline) out->underline.reset();
    if (out->url != f.url) out->url.reset();
    if (out->target != f.target) out->target.reset();
    if (out->align != f.align) out->align.reset();
    if (out->leftMargin != f.leftMargin) out->leftMargin.reset();
    if (out->rightMargin != f.rightMargin) out->rightMargin.reset();
    if (out->indent != f.indent) out->indent.reset();
    if (out->leading != f.leading) out->leading.reset();
  }
  return out;
}

uint32_t TextField::textColor() const { return _defaultFormat->color.value_or(0); }

void TextField::setTextColor(uint32_t rgb) {
  // Carries a colour and nothing else, so merging it leaves the text's fonts, sizes and alignment
  // as they are.
  auto f = pm::make<TextFormat>();
  f->color = rgb & 0xFFFFFFu;
  _defaultFormat->color = rgb & 0xFFFFFFu;
  setTextFormat(*f);
  invalidate();
}

double TextField::width() {
  // With word wrap the set width stands even under autoSize, because layout() breaks the lines
  // against it.
  if (_autoSize != TextFieldAutoSize::NONE && !_wordWrap) return layout().textWidth;
  return _width;
}

void TextField::setWidth(double w) {
  if (w != _width) invalidate();
  _width = w;
}

double TextField::height() {
  if (_autoSize != TextFieldAutoSize::NONE) return layout().textHeight;
  return _height;
}

// The height takes no part in layout or drawing, so the caches stay valid.
void TextField::setHeight(double h) { _height = h; }

double TextField::textWidth() { return layout().textWidth; }
double TextField::textHeight() { return layout().textHeight; }
int TextField::numLines() { return static_cast<int>(layout().lines.size()); }

TextField::CharFormat TextField::resolve(const TextFormat& f) const {
  CharFormat c;
  pm::Ref<Font> face = Font::resolve(f.font.value_or(""), _embedFonts);
  int style = TTF_STYLE_NORMAL;
  if (f.bold.value_or(false)) style |= TTF_STYLE_BOLD;
  if (f.italic.value_or(false)) style |= TTF_STYLE_ITALIC;
  if (f.underline.value_or(false)) style |= TTF_STYLE_UNDERLINE;
  // The font stays null when no face is found; layout() and contentBitmap() test for that and give
  // such characters no width.
  if (face) c.font = FontCache::instance().get(*face, f.size.value_or(12), style);
  c.color = f.color.value_or(0) & 0xFFFFFFu;
  c.align = f.align.value_or(TextFormatAlign::LEFT);
  // A NaN or infinite margin would spread into every position computed from it, so it counts as 0.
  auto finite = [](std::optional<double> v) { return v && std::isfinite(*v) ? *v : 0.0; };
  c.leading = finite(f.leading);
  c.leftMargin = finite(f.leftMargin);
  c.rightMargin = finite(f.rightMargin);
  c.indent = finite(f.indent);
  return c;
}

const TextField::Layout& TextField::layout() {
  if (_layout) return *_layout;
  _layout = std::make_unique<Layout>();
  Layout& L = *_layout;
  const size_t n = _chars.size();
  {
    // Formats are shared between code points, so each distinct one is resolved once.
    std::map<TextFormat*, CharFormat> resolved;
    L.formats.resize(n);
    for (size_t i = 0; i < n; ++i) {
      auto it = resolved.find(_formats[i].get());
      if (it == resolved.end()) it = resolved.emplace(_formats[i].get(), resolve(*_formats[i])).first;
      L.formats[i] = it->second;
    }
  }
  // Needs L.formats filled first, because the callback asks the font of code point i.
  L.drawn = pm::lettersToDraw(_chars, [&L](size_t i, char32_t c) {
    return L.formats[i].font && TTF_GlyphIsProvided32(L.formats[i].font, c);
  });
  const CharFormat defaultFormat = resolve(*_defaultFormat);
  // Index n is asked for when the text ends in a line break: the empty last line then takes the
  // format of the last code point.
  auto fmtAt = [&](size_t i) -> const CharFormat& { return i < n ? L.formats[i] : (n ? L.formats[n - 1] : defaultFormat); };

  // Width of [a, b) as the sum of its runs (trailing spaces included as given).
  auto measure = [&](size_t a, size_t b) {
    double w = 0;
    size_t i = a;
    while (i < b) {
      size_t j = i + 1;
      while (j < b && L.formats[j].sameRun(L.formats[i])) ++j;
      if (TTF_Font* f = L.formats[i].font) {
        int tw = 0, th = 0;
        // A run is measured as one string, so kerning inside it counts; adding up single
        // characters could give another width.
        std::string s = L.run(i, j);
        if (TTF_SizeUTF8(f, s.c_str(), &tw, &th) == 0) w += tw;
      }
      i = j;
    }
    return w;
  };
  auto trimmedEnd = [&](size_t a, size_t b) {
    while (b > a && _chars[b - 1] == U' ') --b;
    return b;
  };
  auto canBreakBefore = [&](size_t i) {
    const char32_t c = _chars[i], p = _chars[i - 1];
    // Refusing a break before a space keeps a run of spaces on the line it ends: in "ab  cd" the
    // spaces allow one break, before the c.
    if (c == U' ') return false;
    return p == U' ' || pm::mayBreakBetween(p, c);
  };

  const bool autoWidth = _autoSize != TextFieldAutoSize::NONE && !_wordWrap;
  // Lines, paragraph by paragraph.
  size_t p0 = 0;
  // p0 may equal n so that a text ending in "\n" gets its empty last line: for "a\n" the second
  // paragraph starts at 2, which is n.
  while (n > 0 && p0 <= n) {
    size_t p1 = p0;
    while (p1 < n && _chars[p1] != U'\n') ++p1;
    const CharFormat& pf = fmtAt(p0);
    size_t lineStart = p0;
    bool first = true;
    const size_t firstLine = L.lines.size();
    // Runs at least once, so an empty paragraph still gets a line.
    do {
      const double avail = _width - pf.leftMargin - pf.rightMargin - (first ? pf.indent : 0);
      size_t end = p1, lastBreak = 0;
      for (size_t i = lineStart; i < p1; ++i) {
        if (i > lineStart && canBreakBefore(i)) lastBreak = i;
        // The test i > lineStart leaves each line at least one character, so the loop advances
        // even when avail is negative. Trailing spaces are trimmed before measuring and may hang
        // over the edge. If "aa b" fits and "aa bb" does not, i is 4, lastBreak is 3, and the line
        // is [0, 3) with visibleEnd 2.
        if (_wordWrap && i > lineStart && measure(lineStart, trimmedEnd(lineStart, i + 1)) > avail) {
          end = lastBreak > lineStart ? lastBreak : i;
          break;
        }
      }
      Layout::Line line;
      line.start = lineStart;
      line.end = end;
      line.visibleEnd = trimmedEnd(lineStart, end);
      line.width = measure(lineStart, line.visibleEnd);
      line.x = pf.leftMargin + (first ? pf.indent : 0);
      // An empty line still makes one pass, taking its height from its line break's format or, at
      // the end of the text, from the last code point's.
      for (size_t i = lineStart; i < std::max(end, lineStart + 1); ++i) {
        const CharFormat& f = fmtAt(i < end ? i : (end < n ? end : i));
        if (!f.font) continue;
        line.ascent = std::max(line.ascent, TTF_FontAscent(f.font));
        // SDL_ttf gives the descent as a negative number, hence the sign change.
        line.descent = std::max(line.descent, -TTF_FontDescent(f.font));
      }
      L.lines.push_back(line);
      lineStart = end;
      first = false;
    } while (lineStart < p1);
    // No lone character on the paragraph's last line: the line before gives up its last one.
    if (_wordWrap && L.lines.size() >= firstLine + 2) {
      Layout::Line& last = L.lines.back();
      Layout::Line& before = L.lines[L.lines.size() - 2];
      const std::u32string_view chars(_chars);
      const size_t moved = before.end - 1;
      // Equal ends mean no space separates the two lines, so the moved character joins its old
      // neighbour. It moves only if the longer last line still fits: lines of five and one
      // characters become four and two. No indent is subtracted, as this is not the paragraph's
      // first line.
      if (before.visibleEnd == before.end && pm::lonelyLastLine(chars.substr(last.start, last.end - last.start)) &&
          pm::mayGiveUpLast(chars.substr(before.start, before.end - before.start)) &&
          measure(moved, trimmedEnd(moved, last.end)) <= _width - pf.leftMargin - pf.rightMargin) {
        before.end = before.visibleEnd = moved;
        before.width = measure(before.start, before.visibleEnd);
        last.start = moved;
        last.visibleEnd = trimmedEnd(moved, last.end);
        last.width = measure(last.start, last.visibleEnd);
      }
    }
    p0 = p1 + 1;
    if (p1 == n) break;
  }

  // Widths, then positions.
  for (const auto& line : L.lines) {
    const CharFormat& f = fmtAt(line.start);
    // Must come before the loop below, which moves line.x; here x is still just margin and indent.
    L.textWidth = std::max(L.textWidth, line.x + line.width + f.rightMargin);
  }
  // With automatic width, shorter lines are aligned within the widest: without margins, widths 80
  // and 30 centre the second at trunc(50 / 2) = 25.
  const double fieldWidth = autoWidth ? L.textWidth : _width;
  double y = 0;
  for (size_t k = 0; k < L.lines.size(); ++k) {
    auto& line = L.lines[k];
    const CharFormat& f = fmtAt(line.start);
    const double avail = fieldWidth - line.x - f.rightMargin;
    const bool paragraphEnd = line.end >= n || _chars[line.end] == U'\n';
    if (f.align == TextFormatAlign::CENTER) {
      line.x += std::trunc((avail - line.width) / 2);
    } else if (f.align == TextFormatAlign::RIGHT) {
      line.x += avail - line.width;
    } else if (f.align == TextFormatAlign::JUSTIFY && !paragraphEnd && avail > line.width) {
      int spaces = 0;
      for (size_t i = line.start; i < line.visibleEnd; ++i) spaces += _chars[i] == U' ';
      if (spaces > 0) line.extraPerSpace = (avail - line.width) / spaces;
    }
    line.y = y;
    y += line.ascent + line.descent;
    if (k + 1 < L.lines.size()) y += f.leading;
  }
  L.textHeight = y;
  return L;
}

int TextField::lettersWithoutGlyph() {
  const Layout& L = layout();
  int missing = 0;
  for (const auto& line : L.lines)
    for (size_t i = line.start; i < line.visibleEnd; ++i) {
      const char32_t c = L.drawn[i];
      // A letter without any font counts as missing too; code points drawn as nothing, and those
      // pm::drawnWithoutGlyph() accepts, do not.
      if (c != 0 && !pm::drawnWithoutGlyph(c) && !(L.formats[i].font && TTF_GlyphIsProvided32(L.formats[i].font, c)))
        ++missing;
    }
  return missing;
}

std::string TextField::drawnText() {
  const Layout& L = layout();
  std::string out;
  for (size_t k = 0; k < L.lines.size(); ++k) out += (k > 0 ? "\n" : "") + L.run(L.lines[k].start, L.lines[k].visibleEnd);
  return out;
}

Rectangle TextField::contentBounds() { return Rectangle(0, 0, width(), textHeight()); }

BitmapData* TextField::contentBitmap() {
  const Layout& L = layout();
  if (!_bitmapDirty) return _bitmap.get();
  // Cleared before the size check, so the null result for an empty text is remembered as well.
  _bitmapDirty = false;
  // Limits the bitmap to 16384 pixels a side. The argument order matters: with 0.0 first in
  // std::max, a NaN width ends up as 0.
  const int w = static_cast<int>(std::ceil(std::max(0.0, std::min(width(), 16384.0))));
  const int h = static_cast<int>(std::ceil(std::max(0.0, std::min(L.textHeight, 16384.0))));
  if (w <= 0 || h <= 0) {
    _bitmap = nullptr;
    return nullptr;
  }
  _bitmap = BitmapData::create(w, h, true, 0);
  uint32_t* px = _bitmap->pixels();
  for (const auto& line : L.lines) {
    // Segments: runs of one format; on justified lines also cut at spaces.
    size_t i = line.start;
    double x = line.x;
    while (i < line.visibleEnd) {
      const CharFormat& f = L.formats[i];
      size_t j = i + 1;
      while (j < line.visibleEnd && L.formats[j].sameRun(f) &&
             !(line.extraPerSpace > 0 && (_chars[j] == U' ' || _chars[j - 1] == U' ')))
        ++j;
      std::string s = L.run(i, j);
      int tw = 0, th = 0;
      if (f.font && TTF_SizeUTF8(f.font, s.c_str(), &tw, &th) == 0) {
        // Also true for an empty string; such runs skip rendering but still move x on.
        const bool blank = std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
        SDL_Color c{static_cast<Uint8>(f.color >> 16), static_cast<Uint8>(f.color >> 8), static_cast<Uint8>(f.color), 255};
        SDL_Surface* glyphs = blank ? nullptr : TTF_RenderUTF8_Blended(f.font, s.c_str(), c);
        // One known 32-bit layout lets over() read each pixel as a single ARGB number.
        SDL_Surface* argb = glyphs ? SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (argb) {
          const int ox = pm::toInt32(std::floor(x));
          // Puts all fonts of a line on one baseline: with a line ascent of 20, a font of ascent
          // 12 starts 8 pixels lower.
          const int oy = pm::toInt32(std::floor(line.y)) + line.ascent - TTF_FontAscent(f.font);
          SDL_LockSurface(argb);
          for (int gy = 0; gy < argb->h; ++gy) {
            const int ty = oy + gy;
            if (ty < 0 || ty >= h) continue;
            // Rows are stepped by pitch, in bytes, because SDL may pad them beyond the pixel
            // width.
            const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + gy * argb->pitch);
            for (int gx = 0; gx < argb->w; ++gx) {
              const int tx = ox + gx;
              if (tx < 0 || tx >= w) continue;
              uint32_t& d = px[static_cast<size_t>(ty) * static_cast<size_t>(w) + static_cast<size_t>(tx)];
              // Blended rather than stored, since glyph boxes can overlap, for example when a
              // negative leading pulls lines together.
              d = over(d, row[gx]);
            }
          }
          SDL_UnlockSurface(argb);
        }
        if (argb) SDL_FreeSurface(argb);
        if (glyphs) SDL_FreeSurface(glyphs);
        // Advances by the measured width, as layout() did, even if rendering failed, so later runs
        // keep their places.
        x += tw;
      }
      if (line.extraPerSpace > 0)
        for (size_t k = i; k < j; ++k) x += _chars[k] == U' ' ? line.extraPerSpace : 0;
      i = j;
    }
  }
  _bitmap->markModified();
  return _bitmap.get();
}

}  // namespace platform
