/*
 * Builds fonts whose glyphs are regions of an image. The readers share one path: resolveFrame
 * turns the source into a frame, findFont returns a font already built on it, and otherwise glyph
 * rectangles are worked out and handed to addCharFrame, which cuts the sub-frames and fills
 * charMap and charAdvance. The default font draws its own sheet and then goes through fromXNA,
 * while addBorder derives a new font from finished glyphs. Measuring code reads the result through
 * the getChar methods, which answer null or 0 for an unknown code.
 */
#include "pebblemint/text/PmBitmapFont.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Error.h"
#include "core/Numbers.h"
#include "core/Property.h"
#include "core/Utf8.h"
#include "pebblemint/PmG.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmImageFrame.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/xml/Xml.h"
#include "platform/xml/XmlNode.h"

PM_CLASS_DEF(PmBitmapFont, PmFramesCollection, "pebblemint.graphics.frames.PmBitmapFont", PM_FIELD(size),
             PM_FIELD(lineHeight), PM_FIELD(bold), PM_FIELD(italic), PM_FIELD(numLetters),
             PM_FIELD(minOffsetX), PM_FIELD(spaceWidth))

const std::string PmBitmapFont::DEFAULT_FONT_KEY = "DEFAULT_FONT_KEY";
// The order matters: the sheet and grid readers give the first box or cell to the first character
// here, and so on.
const std::string PmBitmapFont::DEFAULT_CHARS =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
platform::Point PmBitmapFont::point(0, 0);
platform::Rectangle PmBitmapFont::displayRect;

// Glyphs 2 to 6 pixels wide (an empty column on the right included), 6 high, 7 for g, j, p, q
// and y, drawn after the public-domain misc-fixed 5x7 font. The record in the place of the
// backslash holds "}" (the first glyph of a character wins, so the later "}" record is blank), the
// one in the place of the grave accent a second "'"; the backslash follows last as a hollow box.
const std::string PmBitmapFont::DEFAULT_FONT_DATA =
    " 36000000000000000000"
    "!26101010100010"
    "\"46101010101010000000000000"
    "#66000000010100111110010100111110010100"
    "$66000000011100101000011100001010011100"
    "%56100001001000100010001001000010"
    "&56000000100010100010001010001010"
    "'26101010000000"
    "(36010100100100100010"
    ")36100010010010010100"
    "*46000010100100111001001010"
    "+66000000001000001000111110001000001000"
    ",36000000000010010100"
    "-56000000000000000111100000000000"
    ".36000000000000110110"
    "/56000000001000100010001000000000"
    "046010010101010101010100100"
    "136010110010010010010"
    "256011001001000010001000100011110"
    "356111100001001100000101001001100"
    "456001000110010100111100010000100"
    "556111101000011100000101001001100"
    "656011001000011100100101001001100"
    "756111100001000100001000100001000"
    "856011001001001100100101001001100"
    "956011001001010010011100001001100"
    ":36000110110000110110"
    ";26001000001010"
    "<46000000100100100001000010"
    "=56000000000011110000001111000000"
    ">46000010000100001001001000"
    "?46010010100010010000000100"
    "@56011001001010110101101000001100"
    "A56011001001010010111101001010010"
    "B56111001001011100100101001011100"
    "C56011001001010000100001001001100"
    "D56111001001010010100101001011100"
    "E56111101000011100100001000011110"
    "F56111101000011100100001000010000"
    "G56011001001010000101101001001110"
    "H56100101001011110100101001010010"
    "I46111001000100010001001110"
    "J56000100001000010000101001001100"
    "K56100101010011000110001010010010"
    "L56100001000010000100001000011110"
    "M56100101111011110100101001010010"
    "N56100101101011010101101011010010"
    "O56011001001010010100101001001100"
    "P56111001001010010111001000010000"
    "Q56011001001010010100101101001110"
    "R56111001001010010111001010010010"
    "S56011001001001000001001001001100"
    "T46111001000100010001000100"
    "U56100101001010010100101001001100"
    "V56100101001010010100100110001100"
    "W56100101001010010111101111010010"
    "X56100101001001100011001001010010"
    "Y46101010101010010001000100"
    "Z56111100001000100010001000011110"
    "[46111010001000100010001110"
    "}46100001000110010001001000"
    "]46111000100010001000101110"
    "^46010010100000000000000000"
    "_56000000000000000000000000011110"
    "'26000000000000"
    "a56000000000001110100101011001010"
    "b56100001000011100100101001011100"
    "c46000000000110100010000110"
    "d56000100001001110100101001001110"
    "e56000000000001100101101100001100"
    "f56001000101001000111000100001000"
    "g5700000000000111010010011001000001110"
    "h56100001000011100100101001010010"
    "i26100010101010"
    "j37010000010010010010100"
    "k56100001000010100110001010010010"
    "l26101010101010"
    "m56000000000010100111101001010010"
    "n56000000000011100100101001010010"
    "o56000000000001100100101001001100"
    "p5700000000001110010010100101110010000"
    "q5700000000000111010010100100111000010"
    "r46000000001010110010001000"
    "s56000000000001110110000011011100"
    "t56010000100011100010000100000110"
    "u56000000000010010100101001001110"
    "v46000000001010101010100100"
    "w56000000000010010100101111011110"
    "x56000000000010010011000110010010"
    "y5700000000001001010010010100010001000"
    "z56000000000011110001000100011110"
    "{46001001001100010001000010"
    "|26101010101010"
    "}36000000000000000000"
    "~56010101010000000000000000000000"
    "\\46111110011001100110011111";

void PmBitmapFont::construct(PmFrame* f, PmPoint* b) {
  PmGraphic* image = f ? f->parent.get() : nullptr;
  // FONT is the kind findFont asks the image for, so a font built here can be found again.
  PmFramesCollection::construct(image, PmFrameCollectionType::FONT, b);
  frame = f;
  if (image) {
    image->persist = true;
    image->set_destroyOnNoUse(false);
  }
}

namespace {
// The font frame of a source: the frame itself, or the whole-image frame of the cached graphic.
PmFrame* resolveFrame(const pm::Dynamic& source) {
  // A frame is used as it is, so a font can be read from one region of a larger image. Other
  // sources go through the bitmap cache; a null source skips it and ends in the error below.
  if (auto f = source.as<PmFrame>()) return f.get();
  pm::Ref<PmGraphic> image = source.isNull() ? nullptr : PmG::bitmap->add(source);
  PmImageFrame* whole = image ? image->get_imageFrame() : nullptr;
  PmFrame* f = whole ? whole->get_frame() : nullptr;
  if (!f) throw pm::Error("Bitmap font image not found: " + source.toString());
  return f;
}

std::string keyOf(PmFrame* f) {
  PmGraphic* image = f ? f->parent.get() : nullptr;
  return image && image->key ? *image->key : std::string();
}

// Text that is no number reads as 0 instead of raising: a char whose width is "abc" gets an empty
// rectangle, which addCharFrame leaves out.
int32_t intValue(const std::string& s) {
  return pm::parseInt(s).value_or(0);
}

// A flag: 0 is false, any other number true, and so is a value that is no number.
bool flagValue(const std::string& s) {
  auto v = pm::parseInt(s);
  return !v || *v != 0;
}

// The returned reference keeps nothing alive, so the caller must hold the tree while using it, as
// fromAngelCode does with root.
const platform::XmlNode& requiredElement(const platform::XmlNode& parent, const char* name) {
  auto e = parent.firstElement(name);
  if (!e) throw pm::Error("Bad font descriptor: <" + parent.name() + "> has no <" + name + "> element");
  return *e;
}

std::string requiredAttribute(const platform::XmlNode& e, const char* name) {
  auto v = e.get(name);
  if (!v) throw pm::Error("Bad font descriptor: <" + e.name() + "> has no \"" + name + "\" attribute");
  return *v;
}

// Sizes and positions far beyond any image: refused, so that layout sums stay in range.
constexpr int32_t MAX_METRIC = 1 << 20;

// The limit itself is allowed: 1048576 passes, 1048577 raises. This keeps the negated xoffset and
// the sum of height and yoffset in fromAngelCode within int32_t.
int32_t checkedMetric(const platform::XmlNode& e, const char* name, int32_t v) {
  if (v > MAX_METRIC || v < -MAX_METRIC)
    throw pm::Error("Bad font descriptor: <" + e.name() + "> \"" + name + "\" is out of range");
  return v;
}

int32_t requiredInt(const platform::XmlNode& e, const char* name) {
  return checkedMetric(e, name, intValue(requiredAttribute(e, name)));
}

// A missing attribute counts as 0, but one that is present must still pass the range check.
int32_t optionalInt(const platform::XmlNode& e, const char* name) {
  auto v = e.get(name);
  return v ? checkedMetric(e, name, intValue(*v)) : 0;
}

struct Glyph {
  int32_t code;
  platform::Rectangle rect;
  int32_t xoffset, yoffset, xadvance;
};

// The character a `letter` value stands for.
std::string letterText(const std::string& v) {
  if (v == "&amp;") return "&";
  if (v == "&gt;") return ">";
  if (v == "&lt;") return "<";
  if (v == "&quot;") return "\"";
  if (v == "space") return " ";
  return v;
}

// Accepts a node, the id of a text asset or the XML text, tried in that order. An object of
// another type is not turned into text but gives null, which fromAngelCode reports as a missing
// root.
pm::Ref<platform::XmlNode> descriptorRoot(const pm::Dynamic& data) {
  pm::Ref<platform::XmlNode> doc = data.as<platform::XmlNode>();
  if (!doc && !data.isNull() && !data.isRef()) {
    std::string text = data.isString() ? data.asString() : data.toString();
    if (platform::Assets::exists(text)) text = platform::Assets::getText(text).value_or("");
    doc = platform::Xml::parse(text);
  }
  if (!doc) return nullptr;
  if (doc->isElement()) return doc;
  return doc->firstElement();
}
}  // namespace

// Searches the image's FONT collections in turn. A match needs the same frame object, not merely
// an equal rectangle, and a border equal within 0.0000001 on both axes. A destroyed font has a
// null frame and so cannot match.
PmBitmapFont* PmBitmapFont::findFont(PmFrame* f, PmPoint* b) {
  PmGraphic* image = f ? f->parent.get() : nullptr;
  if (!image || !image->frameCollections) return nullptr;
  double bx = b ? b->x : 0, by = b ? b->y : 0;
  for (auto& c : image->getFramesCollections(PmFrameCollectionType::FONT)) {
    auto* font = dynamic_cast<PmBitmapFont*>(c.get());
    if (!font || font->frame.get() != f || !font->border) continue;
    if (std::fabs(font->border->x - bx) <= 0.0000001 && std::fabs(font->border->y - by) <= 0.0000001)
      return font;
  }
  return nullptr;
}

// The turn comes first and the frame's place in the image is added last. With angle 0 and a frame
// at (20, 30), the point (3, 4) becomes (23, 34). Without a frame rectangle the point stays as it
// is.
platform::Point& PmBitmapFont::transformPoint(platform::Point& p, PmFrame* f) {
  if (!f || !f->frame) return p;
  double x = p.x, y = p.y;
  if (f->angle == -90) {
    p.x = f->frame->width - y;
    p.y = x;
  } else if (f->angle == 90) {
    p.x = y;
    p.y = f->frame->height - x;
  }
  p.x += f->frame->x;
  p.y += f->frame->y;
  return p;
}

pm::Ref<PmBitmapFont> PmBitmapFont::fromAngelCode(const pm::Dynamic& source, const pm::Dynamic& data) {
  PmFrame* fontFrame = resolveFrame(source);
  // On a hit the descriptor is not even parsed, so a bad one raises nothing then.
  if (PmBitmapFont* found = findFont(fontFrame)) return found;

  // The whole descriptor is read and checked before the font is made, so a bad one leaves nothing.
  pm::Ref<platform::XmlNode> root = descriptorRoot(data);
  if (!root) throw pm::Error("Bad font descriptor: no root element");
  const platform::XmlNode& common = requiredElement(*root, "common");
  const platform::XmlNode& info = requiredElement(*root, "info");
  const platform::XmlNode& chars = requiredElement(*root, "chars");
  int32_t lineHeight = requiredInt(common, "lineHeight");
  int32_t size = requiredInt(info, "size");
  std::string face = requiredAttribute(info, "face");
  bool bold = flagValue(requiredAttribute(info, "bold"));
  bool italic = flagValue(requiredAttribute(info, "italic"));

  std::vector<Glyph> glyphs;
  for (auto& c : chars.elements("char")) {
    Glyph g{};
    g.rect = platform::Rectangle(requiredInt(*c, "x"), requiredInt(*c, "y"), requiredInt(*c, "width"),
                                 requiredInt(*c, "height"));
    g.xoffset = optionalInt(*c, "xoffset");
    g.yoffset = optionalInt(*c, "yoffset");
    g.xadvance = optionalInt(*c, "xadvance");
    // A letter takes precedence over an id, and only its first code point counts: letter "space"
    // with id 65 gives code 32.
    if (auto letter = c->get("letter")) {
      std::string text = letterText(*letter);
      if (text.empty()) throw pm::Error("Invalid font xml data!");
      size_t i = 0;
      g.code = static_cast<int32_t>(pm::utf8Next(text, i));
    } else if (auto id = c->get("id")) {
      g.code = intValue(*id);
      // addBorder files nameless frames under -1, so no glyph may use that code.
      if (g.code == -1) throw pm::Error("Invalid font xml data!");
    } else {
      throw pm::Error("Invalid font xml data!");
    }
    glyphs.push_back(g);
  }

  auto font = pm::make<PmBitmapFont>(fontFrame);
  font->lineHeight = lineHeight;
  font->size = size;
  font->fontName = face;
  font->bold = bold;
  font->italic = italic;
  for (const Glyph& g : glyphs) {
    // An xoffset of -3 raises minOffsetX from 0 to 3; an xoffset of 2 gives -2 and changes
    // nothing.
    font->minOffsetX = std::max(font->minOffsetX, -g.xoffset);
    font->addCharFrame(g.code, g.rect, platform::Point(g.xoffset, g.yoffset), g.xadvance);
    // The space's advance is taken here because its rectangle may be empty, and addCharFrame then
    // stores nothing for it. Other glyphs can stretch the line: lineHeight 10 with a glyph 9 high
    // at yoffset 3 becomes 12.
    if (g.code == SPACE_CODE)
      font->spaceWidth = g.xadvance;
    else
      font->lineHeight = std::max(font->lineHeight, pm::toInt32(g.rect.height) + g.yoffset);
  }
  // Only now is lineHeight final; run inside the loop, earlier glyphs could keep a smaller source
  // height.
  font->updateSourceHeight();
  return font;
}

pm::Ref<PmBitmapFont> PmBitmapFont::fromXNA(const pm::Dynamic& source,
                                            const std::optional<std::string>& letters,
                                            uint32_t backgroundColor) {
  PmFrame* fontFrame = resolveFrame(source);
  if (PmBitmapFont* found = findFont(fontFrame)) return found;
  std::u32string codes = pm::utf8Decode(letters ? *letters : DEFAULT_CHARS);
  auto font = pm::make<PmBitmapFont>(fontFrame);
  font->fontName = keyOf(fontFrame);
  PmGraphic* image = fontFrame->parent.get();
  platform::BitmapData* bitmap = image && image->bitmap ? image->bitmap.get() : nullptr;
  int32_t fw = fontFrame->frame ? pm::toInt32(fontFrame->frame->width) : 0;
  int32_t fh = fontFrame->frame ? pm::toInt32(fontFrame->frame->height) : 0;
  // Takes a position inside the upright frame, so the scan below need not know where the frame
  // lies in the image.
  auto colorAt = [&](int32_t x, int32_t y) -> uint32_t {
    platform::Point p(x, y);
    transformPoint(p, fontFrame);
    return bitmap ? bitmap->getPixel(pm::toInt32(p.x), pm::toInt32(p.y)) : 0;
  };

  if (bitmap) {
    // The pixel at (0, 0) has to be background: if a glyph touched that corner, its colour would
    // be taken for the separator.
    uint32_t bg = colorAt(0, 0);
    size_t letter = 0;
    for (int32_t cy = 0; cy < fh && letter < codes.size();) {
      int32_t rowHeight = 0;
      for (int32_t cx = 0; cx < fw && letter < codes.size();) {
        if (colorAt(cx, cy) == bg) {
          ++cx;
          continue;
        }
        // Width is measured along the box's top row and height down its left column only, so a
        // background pixel on either of those edges cuts the glyph short.
        int32_t w = 0, h = 0;
        while (cx + w < fw && colorAt(cx + w, cy) != bg) ++w;
        while (cy + h < fh && colorAt(cx, cy + h) != bg) ++h;
        int32_t code = static_cast<int32_t>(codes[letter]);
        font->addCharFrame(code, platform::Rectangle(cx, cy, w, h), platform::Point(0, 0), w);
        if (code == SPACE_CODE) font->spaceWidth = w;
        rowHeight = std::max(rowHeight, h);
        font->size = std::max(font->size, h);
        ++letter;
        // Also steps over the background column that ended the box: a box at column 1, 5 wide,
        // continues the scan at 7.
        cx += w + 1;
      }
      // Jumps below the tallest box just read, so boxes in one row need their tops on the same
      // line. A pixel line without boxes has rowHeight 0 and moves the scan down by 1.
      cy += rowHeight + 1;
    }
  }
  font->lineHeight = font->size;
  font->updateSourceHeight();

  if (fontFrame->frame) {
    point = platform::Point(pm::toInt32(fontFrame->frame->x), pm::toInt32(fontFrame->frame->y));
    displayRect = platform::Rectangle(fontFrame->frame->x, fontFrame->frame->y, fontFrame->frame->width,
                                      fontFrame->frame->height);
  }
  // Has to follow the scan, which may need this very colour to tell the boxes apart. The mask has
  // all bits set, so alpha is compared as well.
  if (backgroundColor != 0 && bitmap)
    bitmap->threshold(*bitmap, displayRect, point, "==", backgroundColor, 0, 0xFFFFFFFF, true);
  return font;
}

pm::Ref<PmBitmapFont> PmBitmapFont::fromMonospace(const pm::Dynamic& source,
                                                  const std::optional<std::string>& letters,
                                                  PmPoint* cellSize, PmRect* region, PmPoint* spacing) {
  PmFrame* fontFrame = resolveFrame(source);
  if (PmBitmapFont* found = findFont(fontFrame)) return found;
  std::u32string codes = pm::utf8Decode(letters ? *letters : DEFAULT_CHARS);
  double rx = 0, ry = 0, rw = 0, rh = 0;
  if (region) {
    rx = region->x, ry = region->y, rw = region->width, rh = region->height;
  } else if (fontFrame->sourceSize) {
    rw = fontFrame->sourceSize->x, rh = fontFrame->sourceSize->y;
  }
  int32_t x0 = pm::toInt32(rx), y0 = pm::toInt32(ry), width = pm::toInt32(rw), height = pm::toInt32(rh);
  int32_t sx = spacing ? pm::toInt32(spacing->x) : 0, sy = spacing ? pm::toInt32(spacing->y) : 0;
  int32_t cw = cellSize ? pm::toInt32(cellSize->x) : 0, ch = cellSize ? pm::toInt32(cellSize->y) : 0;
  // Division in doubles: a step of 0 or less gives no cells rather than a fault.
  int32_t columns = cw == 0 ? 1 : pm::toInt32(static_cast<double>(width + sx) / static_cast<double>(cw + sx));
  int32_t rows = ch == 0 ? 1 : pm::toInt32(static_cast<double>(height + sy) / static_cast<double>(ch + sy));

  auto font = pm::make<PmBitmapFont>(fontFrame);
  font->fontName = keyOf(fontFrame);
  font->size = font->lineHeight = ch;
  font->spaceWidth = cw;
  size_t letter = 0;
  for (int32_t j = 0; j < rows; ++j) {
    for (int32_t i = 0; i < columns; ++i) {
      if (letter >= codes.size()) return font;
      platform::Rectangle cell(x0 + i * (cw + sx), y0 + j * (ch + sy), cw, ch);
      font->addCharFrame(static_cast<int32_t>(codes[letter++]), cell, platform::Point(0, 0), cw);
    }
  }
  font->updateSourceHeight();
  return font;
}

pm::Ref<PmBitmapFont> PmBitmapFont::getDefaultFont() {
  // Reuse needs both the cached image and a font still filed with it; finding the image alone is
  // not enough.
  if (pm::Ref<PmGraphic> cached = PmG::bitmap->get(DEFAULT_FONT_KEY)) {
    PmImageFrame* whole = cached->get_imageFrame();
    if (PmBitmapFont* found = findFont(whole ? whole->get_frame() : nullptr)) return found;
  }
  // Opaque grey serves as the separator. Glyph pixels are written as white or 0, so even the empty
  // ones differ from it and stay part of their box.
  auto bitmap = platform::BitmapData::create(700, 9, true, 0xFF888888u);
  pm::Ref<PmGraphic> image = PmG::bitmap->add(bitmap, false, DEFAULT_FONT_KEY);
  // Drawing goes to the bitmap held by the graphic, because that is the one fromXNA reads.
  platform::BitmapData& pixels = *image->bitmap;
  std::string letters;
  const std::string& data = DEFAULT_FONT_DATA;
  size_t i = 0;
  for (int32_t k = 0; i < data.size(); ++k) {
    size_t start = i;
    pm::utf8Next(data, i);
    letters += data.substr(start, i - start);
    // Data that ends before a record's two size digits stops the loop here.
    if (i + 2 > data.size()) break;
    int32_t w = data[i] - '0', h = data[i + 1] - '0';
    i += 2;
    // Record k starts at column 7k + 1. Glyphs are at most 6 wide, which leaves a grey column
    // between neighbours, and 96 records take 672 of the 700 columns. The record "!26101010100010"
    // is 2 wide and 6 high, with rows 10 10 10 10 00 10: a stroke with a dot below.
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w && i < data.size(); ++x, ++i)
        pixels.setPixel32(7 * k + 1 + x, 1 + y, data[i] == '1' ? 0xFFFFFFFFu : 0u);
    }
  }
  return fromXNA(image, letters);
}

void PmBitmapFont::addCharFrame(int32_t code, const platform::Rectangle& rect, const platform::Point& offset,
                                int32_t xAdvance) {
  std::string name = pm::utf8FromCodePoint(static_cast<char32_t>(code));
  // A negative extent is as empty as a zero one.
  if (!(rect.width > 0) || !(rect.height > 0)) return;
  // The first glyph of a character wins. The test goes by name, so the glyph gets its name before
  // it is pushed.
  if (!frame || (framesHash && framesHash->count(name))) return;
  PmRect* r = PmRect::get(rect.x, rect.y, rect.width, rect.height);
  pm::Ref<PmFrame> glyph = frame->subFrameTo(r);
  r->put();
  // Only positive offsets enlarge the source size, while the offset keeps both signs: a 5x7
  // rectangle at (1, -2) gets source size 6x7 and offset (1, -2).
  glyph->sourceSize->set(glyph->sourceSize->x + std::max(offset.x, 0.0),
                         glyph->sourceSize->y + std::max(offset.y, 0.0));
  glyph->offset->add(offset.x, offset.y);
  glyph->name = name;
  pushFrame(glyph);
  charMap[code] = glyph;
  charAdvance[code] = xAdvance;
}

void PmBitmapFont::updateSourceHeight() {
  if (!frames) return;
  for (auto& f : *frames) {
    if (!f || !f->sourceSize) continue;
    f->sourceSize->y = lineHeight;
    // Must follow the new height, or the cached matrix would still belong to the old source size.
    f->cacheFrameMatrix();
  }
}

PmFrame* PmBitmapFont::getCharFrame(int32_t code) const {
  auto it = charMap.find(code);
  return it == charMap.end() ? nullptr : it->second.get();
}

// Gives 0 for an unknown code, so a character without a glyph adds no advance to a sum.
int32_t PmBitmapFont::getCharAdvance(int32_t code) const {
  auto it = charAdvance.find(code);
  return it == charAdvance.end() ? 0 : it->second;
}

double PmBitmapFont::getCharWidth(int32_t code) const {
  PmFrame* f = getCharFrame(code);
  return f && f->sourceSize ? f->sourceSize->x : 0;
}

pm::Ref<PmFramesCollection> PmBitmapFont::addBorder(PmPoint* b) {
  double bx = b ? b->x : 0, by = b ? b->y : 0;
  // Borders add up: a font with (1, 1) given (2, 2) is looked up and built with (3, 3). This
  // pooled point goes back on a hit; otherwise it becomes the new font's own and must not be
  // returned here.
  PmPoint* combined = PmPoint::get((border ? border->x : 0) + bx, (border ? border->y : 0) + by);
  if (PmBitmapFont* found = findFont(frame.get(), combined)) {
    combined->put();
    return found;
  }
  auto font = pm::make<PmBitmapFont>(frame.get(), combined);
  font->spaceWidth = spaceWidth;
  font->fontName = fontName;
  font->numLetters = numLetters;
  font->minOffsetX = minOffsetX;
  font->size = size;
  font->lineHeight = lineHeight;
  font->italic = italic;
  font->bold = bold;
  // The glyphs already carry this font's border, so only the extra part is applied to them; the
  // combined one would count the old border twice.
  PmPoint* shrink = PmPoint::get(bx, by);
  if (frames) {
    for (auto& glyph : *frames) {
      if (!glyph || !glyph->sourceSize) continue;
      pm::Ref<PmFrame> bordered = glyph->setBorderTo(shrink);
      font->pushFrame(bordered);
      std::string name = glyph->name.value_or("");
      size_t i = 0;
      // The code point is read back from the name addCharFrame gave the frame.
      int32_t code = name.empty() ? -1 : static_cast<int32_t>(pm::utf8Next(name, i));
      font->charMap[code] = bordered;
      // The advance comes from this font, since the new one has none yet; a border does not change
      // it.
      font->charAdvance[code] = getCharAdvance(code);
    }
  }
  shrink->put();
  font->updateSourceHeight();
  return font;
}

void PmBitmapFont::destroy() {
  // Keeps the font alive through the base class's destroy, so the members below still exist if
  // that drops the last other reference.
  auto guard = pm::self(this);
  PmFramesCollection::destroy();
  frame = nullptr;
  fontName.reset();
  charMap.clear();
  charAdvance.clear();
}
