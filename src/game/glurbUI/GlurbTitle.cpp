/*
 * Composes a menu heading in one pass: construct gets a fill graphic, applyBorder edits that
 * graphic in place, makeDropShadow copies its outline, and a picture or text goes on top. The
 * order matters, because the shadow takes whatever alpha the border step leaves. The helpers share
 * _width and _height, which must be set before they run; makeRadiantBackground may widen _width by
 * one, so the steps after it read the member and not the argument. A text goes through one of
 * three makers chosen by language, and the two for languages other than English translate it
 * first. A fill image that fails to load leaves a transparent canvas, so the border is still
 * applied.
 */
#include "game/glurbUI/GlurbTitle.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "core/Numbers.h"
#include "core/Trace.h"
#include "core/Utf8.h"
#include "game/glurbUI/GlurbGraphicUtil.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/glurbUI/LocalizedText.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/text/PmBitmapFont.h"
#include "pebblemint/text/PmBitmapText.h"
#include "pebblemint/util/PmBitmapDataUtil.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/BlendMode.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

using platform::Point;
using platform::Rectangle;

PM_CLASS_DEF(GlurbTitle, PmTypedSpriteGroup, "glurbUI.GlurbTitle")

namespace {
constexpr uint32_t ALPHA = 8;

// maskWidth and borderWidth each measure one end of the strip. The mask image holds the left end
// and then the right end, so applyBorder reads twice maskWidth columns from it; the border image
// holds a left end, one column to stretch, and a right end.
struct StyleInfo {
  int32_t height;
  const char* mask;
  int32_t maskWidth;
  const char* border;
  int32_t borderWidth;
};

// The style's number is the row index, so the rows must stay in the order of GlurbTitleStyle:
// Rounded, Ribbon, Diamond, Square. A new style needs its row at the same place, as nothing checks
// the range.
const StyleInfo& styleInfo(GlurbTitleStyle s) {
  static const StyleInfo table[] = {
      {25, "assets/ui/Netplay/title_rounded_endcap_mask.png", 9, "assets/ui/Netplay/title_rounded_border_3slice.png", 11},
      {26, "assets/ui/Netplay/title_ribbon_endcap_mask.png", 6, "assets/ui/Netplay/title_ribbon_border_3slice.png", 9},
      {26, "assets/ui/Netplay/title_diamond_endcap_mask.png", 12, "assets/ui/Netplay/title_diamond_border_3slice.png", 13},
      {25, "assets/ui/shared/Titles/title_square_endcap_mask.png", 2, "assets/ui/shared/Titles/title_square_border_3slice.png",
       2},
  };
  return table[static_cast<int>(s)];
}

// A palette shorter than four colours reads as 0, fully transparent, instead of running past the
// end.
uint32_t entry(const std::vector<uint32_t>& palette, size_t i) { return i < palette.size() ? palette[i] : 0; }

// Whether a title picture has lettering across its middle (a few columns each side of its centre):
// then a fill's centre piece (an emblem) would stand behind letters as a patch.
bool letteredAcrossTheMiddle(PmSprite& picture) {
  // Any pixel with a non-zero alpha counts as lettering, however faint. A picture 40 pixels wide
  // has mid 20, so columns 17 to 22 are tested over its full height.
  const pm::Ref<platform::BitmapData> pixels = picture.get_pixels();
  if (!pixels) return false;
  const int32_t mid = pixels->width() / 2;
  for (int32_t y = 0; y < pixels->height(); ++y)
    for (int32_t x = std::max(0, mid - 3); x < std::min(pixels->width(), mid + 3); ++x)
      if ((pixels->getPixel32(x, y) >> 24) != 0) return true;
  return false;
}

// The most common colour of a rectangle of a bitmap (its plain colour).
uint32_t commonColor(const platform::BitmapData& bitmap, int32_t x0, int32_t y0, int32_t w, int32_t h) {
  // The best colour is updated only when a count passes the highest so far, so on a tie the colour
  // that reached that count first wins. An empty rectangle gives 0.
  std::map<uint32_t, int32_t> counts;
  uint32_t best = 0;
  int32_t most = 0;
  for (int32_t y = y0; y < y0 + h; ++y)
    for (int32_t x = x0; x < x0 + w; ++x) {
      const uint32_t c = bitmap.getPixel32(x, y);
      if (++counts[c] > most) most = counts[c], best = c;
    }
  return best;
}

// Clears the rows [y, y + rows) of the bitmap the way a red cutter bar does: painted red over the
// whole width, then every red pixel made transparent.
void cut(platform::BitmapData& bitmap, int32_t width, int32_t y, int32_t rows) {
  // The replacement covers the whole bitmap, not just the bar, so pixels that were already opaque
  // pure red vanish too. Text to be cut must therefore be drawn in another colour.
  bitmap.fillRect(Rectangle(0, y, width, rows), 0xFFFF0000);
  PmBitmapDataUtil::replaceColor(pm::Ref<platform::BitmapData>(&bitmap), 0xFFFF0000, 0);
}
}  // namespace

std::string GlurbTitle::upperCase(const std::string& text) {
  // Works on code points, because a letter outside ASCII takes several bytes in UTF-8 and can't be
  // shifted byte by byte.
  std::u32string s = pm::utf8Decode(text);
  for (char32_t& c : s) {
    // The branches exclude characters that have no capital at the usual distance: the division
    // sign 0xF7, the dotless i 0x131, and the final sigma 0x3C2, among others. Accented Greek
    // letters lie outside the tested range and stay as they are.
    if (c >= U'a' && c <= U'z') c -= 32;
    else if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) c -= 32;                  // Latin-1
    else if (c >= 0x100 && c <= 0x17F && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
      // In most of this block the capital has the even code and the small letter the next odd one:
      // 0x10D becomes 0x10C. In the two ranges named here it is the other way round: 0x142 becomes
      // 0x141. Capitals fail the parity test and are left alone.
      bool oddUpperBlock = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
      if (oddUpperBlock ? (c % 2 == 0) : (c % 2 == 1)) c -= 1;               // Latin Extended-A pairs
    } else if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) c -= 32;               // Greek
    else if (c >= 0x430 && c <= 0x44F) c -= 32;                               // Cyrillic а-я
    else if (c >= 0x450 && c <= 0x45F) c -= 80;                               // ѐ-џ
  }
  return pm::utf8Encode(s);
}

void GlurbTitle::construct(const std::string& text, int32_t width, const GlurbTitleTextColor& textColor,
                           const GlurbTitleBackground& background, GlurbTitleStyle style,
                           const pm::Ref<PmSprite>& sprite) {
  // The group starts at 0, 0, so the positions given to the members below are relative to the
  // strip's top left corner.
  PmTypedSpriteGroup::construct(0, 0, 0);
  _width = width;
  const StyleInfo& info = styleInfo(style);
  _height = info.height;

  pm::Ref<PmGraphic> g;
  using K = GlurbTitleBackground::Kind;
  // A picture lettered across its middle (Japanese "ゲームに参加") gets no emblem behind it.
  const bool plainCentre = text.empty() && sprite && letteredAcrossTheMiddle(*sprite);
  switch (background.kind) {
    case K::BlueBullseye:
      g = makeRadiantBackground("assets/ui/Netplay/title_blue_bullseye_3slice.png", {32, 49}, plainCentre);
      break;
    case K::GoldMerge:
      g = makeRadiantBackground("assets/ui/Netplay/title_gold_merge_3slice.png", {29, 63}, plainCentre);
      break;
    case K::BlueStripes:
      g = makeStretchedBackground("assets/ui/Netplay/title_blue_stripe_stretch.png");
      break;
    case K::PinkDiagonal:
      if (auto tile = PmG::bitmap->add(std::string("assets/ui/Netplay/title_pink_diagonal_tile.png")))
        g = GlurbGraphicUtil::tileFull(width, tile.get());
      break;
    case K::PurpleTiles:
      if (auto tile = PmG::bitmap->add(std::string("assets/ui/shared/Titles/title_purple_tiles_3slice.png")))
        g = GlurbGraphicUtil::tileFromCenter(width, tile.get(), 20, 150);
      break;
    case K::Fill:
      // A canvas of its own: the border is applied to it in place.
      g = PmG::bitmap->create(width, _height, PmColor(background.color), true);
      break;
  }
  // Reached with a null graphic when a tile image did not load. The steps below dereference the
  // graphic, so a transparent one stands in.
  if (!g) g = PmG::bitmap->create(_width, _height, PmColor(0x00FFFFFFu), true);
  // Must come before the shadow is made, since it cuts the ends of the strip. A shadow taken
  // earlier would keep square corners sticking out behind a rounded border.
  applyBorder(g.get(), info.mask, info.maskWidth, info.border, info.borderWidth);
  _shadow = makeDropShadow(g.get());
  add(_shadow);
  _background = pm::make<PmSprite>(0, 0);
  _background->loadGraphic(pm::Dynamic(g));
  add(_background);

  const std::vector<uint32_t>& palette = textColor.palette;
  // An empty text selects the picture. With neither text nor picture the strip stays bare and
  // _text stays null, so users of _text must allow for that. The picture handed in is itself moved
  // and added, not a copy.
  if (text.empty()) {
    if (!sprite) return;
    _text = sprite;
    _text->set_x(x + (_width - _text->get_width()) * 0.5);
    _text->set_y(y + (_height - _text->get_height()) * 0.5);
    const double h = _text->get_height();
    // Lifts a Latin picture of between 15 and 24 pixels, both excluded, so that its bottom edge
    // stays put whatever its height. On a 25-pixel strip a picture 20 high is centred at 2.5 and
    // then raised 2.5 to 0; one 16 high goes from 4.5 to 4. Both end at 20.
    if (LocalizationStrings::characterSet() == "Latin" && h > 15 && h < 24) _text->set_y(_text->y - (h - 15) * 0.5);
    add(_text);
    return;
  }
  // Only this branch draws the text as given; the other two use it as a translation key.
  if (LocalizationStrings::language == 0) _text = makeText(text, palette);
  else if (LocalizationStrings::language == 2) _text = cyrLocText(text, palette);
  else _text = makeLocText(text, palette);
  add(_text);
}

pm::Ref<PmGraphic> GlurbTitle::makeRadiantBackground(const std::string& path, const std::vector<int32_t>& slices,
                                                      bool plainCentre) {
  // The slices are the first column of the centre piece and the first column after it, so a is the
  // width of the left piece and c that of the centre. For {32, 49} that gives a = 32 and c = 17.
  const int32_t a = slices.size() > 0 ? slices[0] : 0, b = slices.size() > 1 ? slices[1] : 0;
  const int32_t c = b - a;
  pm::Ref<PmGraphic> source = PmG::bitmap->add(path);
  // Both sides of the centre must get the same whole number of pixels, so the remainder has to be
  // even. Width 100 with c = 17 leaves 83, and the strip becomes 101 wide. This has to happen
  // before the canvas is created.
  if ((_width - c) % 2 != 0) _width += 1;
  auto canvas = PmG::bitmap->create(_width, _height, PmColor(0x00FFFFFFu), true);
  if (!source || a <= 0) return canvas;
  // Each side is n whole pieces plus a partial one of o pixels at the outer end. For width 101, a
  // = 32, c = 17, a side has 42 pixels: o = 10 and n = 1, and 10 + 32 + 17 + 32 + 10 = 101. If the
  // centre is wider than the strip, o is negative: nothing is drawn for the ends, but x starts
  // left of the strip, so the centre is cropped evenly.
  const int32_t o = pm::toInt32(std::fmod((_width - c) * 0.5, double(a)));
  const int32_t n = pm::toInt32(std::floor(double(_width - c) / (2.0 * a)));
  // The partial pieces are the right end of the left piece and the left end of the right piece, so
  // the pattern runs on unbroken into the whole pieces beside them.
  const Rectangle p1(a - o, 0, o, 21), p2(0, 0, a, _height - 4), p3(a, 0, c, _height - 4),
      p4(b, 0, a, _height - 4), p5(b, 0, o, _height - 4);
  int32_t x = 0;
  // Copies a piece at row 2 and moves x on by its width, even when the piece is empty and nothing
  // is copied. The calls below must therefore go from left to right.
  auto put = [&](const Rectangle& r) {
    if (r.width > 0 && r.height > 0) canvas->bitmap->copyPixels(*source->bitmap, r, Point(x, 2));
    x += pm::toInt32(r.width);
  };
  put(p1);
  for (int32_t i = 0; i < n; ++i) put(p2);
  if (plainCentre) {
    // The centre piece in the side pieces' plain colour.
    canvas->bitmap->fillRect(Rectangle(x, 2, c, _height - 4), commonColor(*source->bitmap, 0, 0, a, _height - 4));
    x += c;
  } else {
    // Recorded before put moves x past the centre piece.
    emblem = Rectangle(x, 2, c, _height - 4);
    put(p3);
  }
  for (int32_t i = 0; i < n; ++i) put(p4);
  put(p5);
  if (x != _width)
    PM_TRACE("We're off by something, offset: " + std::to_string(x) + ", width: " + pm::formatFloat(get_width()));
  return canvas;
}

pm::Ref<PmGraphic> GlurbTitle::makeStretchedBackground(const std::string& path) {
  pm::Ref<PmGraphic> source = PmG::bitmap->add(path);
  auto canvas = PmG::bitmap->create(_width, _height, PmColor(0x00FFFFFFu), true);
  if (!source) return canvas;
  platform::Matrix m;
  // Only the width is scaled; the rows keep their height and are moved down two.
  m.scale(double(_width) / source->width, 1);
  m.translate(0, 2);
  canvas->bitmap->draw(*source->bitmap, &m);
  return canvas;
}

void GlurbTitle::applyBorder(PmGraphic* graphic, const std::string& maskPath, int32_t maskWidth,
                             const std::string& borderPath, int32_t borderWidth) {
  const int32_t W = _width, H = _height, m = maskWidth, b = borderWidth;
  platform::BitmapData& canvas = *graphic->bitmap;
  if (auto mask = PmG::bitmap->add(maskPath)) {
    // Replaces only the alpha of the end columns, which cuts the fill to the mask's shape. It must
    // precede the border, or it would overwrite the alpha of the border's own pixels. For the
    // rounded style the columns are 0 to 8 and the last nine.
    canvas.copyChannel(*mask->bitmap, Rectangle(0, 0, m, H), Point(0, 0), ALPHA, ALPHA);
    canvas.copyChannel(*mask->bitmap, Rectangle(m, 0, m, H), Point(W - m, 0), ALPHA, ALPHA);
  }
  auto border = PmG::bitmap->add(borderPath);
  if (!border) return;
  const platform::BlendMode normal = platform::BlendMode::NORMAL;
  Rectangle left(0, 0, b, H);
  canvas.draw(*border->bitmap, nullptr, nullptr, &normal, &left);
  platform::Matrix mx;
  // Stretches the single column b of the border image over the whole middle: it is moved to 0,
  // widened, and moved back. With W = 100 and b = 11 it covers columns 11 to 88. The clip
  // rectangle keeps the stretched ends out.
  mx.translate(-b, 0);
  mx.scale(W - 2 * b, 1);
  mx.translate(b, 0);
  Rectangle middle(b, 0, W - 2 * b, H);
  canvas.draw(*border->bitmap, &mx, nullptr, &normal, &middle);
  mx.identity();
  // The right end starts at column b + 1 of the image and must land at W - b. With W = 100 and b =
  // 11 the shift is 77, which takes column 12 to 89.
  mx.translate(W - 2 * b - 1, 0);
  Rectangle right(W - b, 0, b, H);
  canvas.draw(*border->bitmap, &mx, nullptr, &normal, &right);
}

pm::Ref<PmSprite> GlurbTitle::makeDropShadow(PmGraphic* graphic) {
  // An opaque black canvas receives the strip's alpha, so the shadow has exactly the strip's
  // outline, cut ends included.
  auto shadow = PmG::bitmap->create(graphic->width, graphic->height, PmColor(0xFF000000u), true);
  shadow->bitmap->copyChannel(*graphic->bitmap, Rectangle(0, 0, graphic->width, graphic->height), Point(0, 0), ALPHA,
                              ALPHA);
  auto s = pm::make<PmSprite>(1, 2);
  s->loadGraphic(pm::Dynamic(shadow));
  s->set_alpha(0.25);
  s->pixelPerfectPosition = true;
  return s;
}

pm::Ref<PmBitmapText> GlurbTitle::makeText(const std::string& text, const std::vector<uint32_t>& palette) {
  std::string joined;
  // The palette becomes part of the cache key, as signed decimals: 0xFFBB3247 is written -4509113.
  // Each palette thus keeps a recoloured sheet of its own, and titles with the same palette share
  // one.
  for (size_t i = 0; i < palette.size(); ++i) joined += (i ? "," : "") + std::to_string(int32_t(palette[i]));
  std::string key = PmG::bitmap->generateKey(std::string(FONT_SHEET), joined);
  pm::Ref<PmGraphic> sheet = PmG::bitmap->get(key);
  if (!sheet) {
    sheet = PmG::bitmap->add(std::string(FONT_SHEET), true, key);
    if (sheet) {
      const uint32_t keys[] = {0xFF000000, 0xFF0000FF, 0xFFFF0000, 0xFFFFFFFF};
      // Runs only when the sheet is first loaded, as a cached one is already recoloured. The
      // replacements follow each other on the same pixels, so a palette colour equal to a later
      // key would be replaced again.
      for (size_t i = 0; i < 4; ++i) PmBitmapDataUtil::replaceColor(sheet->bitmap, keys[i], entry(palette, i));
    }
  }
  // The sheet has only capitals and the space, which is why the text is put in upper case below.
  auto font = sheet ? PmBitmapFont::fromXNA(pm::Dynamic(sheet), std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ ")) : nullptr;
  auto t = pm::make<PmBitmapText>(font);
  t->set_y(5);
  t->set_text(upperCase(text));
  t->set_autoSize(false);
  t->set_fieldWidth(_width);
  t->set_alignment("center");
  t->setBorderStyle(PmTextBorderStyle::SHADOW, PmColor(0x44000000u), 1, 1);
  t->shadowOffset->set(1, 2);
  t->set_borderQuality(0.5);
  t->set_letterSpacing(-1);
  t->pixelPerfectPosition = true;
  return t;
}

pm::Ref<LocalizedText> GlurbTitle::cyrLocText(const std::string& text, const std::vector<uint32_t>& palette) {
  const std::string s = upperCase(LocalizationStrings::getTranslation(text));
  // The text is already translated, so raw is true to keep it from being looked up a second time.
  auto t = GlurbUI::makeLocTextLarge(0, 2, _width, s, true);
  t->set_alignment("center");
  t->set_textColor(entry(palette, 2));
  t->setBorderStyle(PmTextBorderStyle::OUTLINE, entry(palette, 0), 1, 1);
  return t;
}

pm::Ref<PmTypedSpriteGroup> GlurbTitle::makeLocText(const std::string& text, const std::vector<uint32_t>& palette) {
  const std::string s = upperCase(LocalizationStrings::getTranslation(text));
  const std::string set = LocalizationStrings::characterSet();
  auto result = pm::make<PmTypedSpriteGroup>(0, 0, 0);
  auto layer1 = GlurbUI::makeLocTextLarge(0, 5, _width, s, true);
  layer1->set_alignment("center");
  layer1->set_textColor(entry(palette, 2));
  layer1->setBorderStyle(PmTextBorderStyle::OUTLINE, entry(palette, 0), 1, 1);
  result->add(layer1);

  auto banded = GlurbUI::makeLocTextLarge(0, 5, _width, s, true);
  banded->set_alignment("center");
  banded->set_textColor(entry(palette, 1));
  // The text has to be rendered before its pixels can be read. This copy is never added to the
  // group; only its pixels are used.
  banded->update(0);
  banded->draw();
  PmSprite* inner = banded->getSprite();
  if (inner) inner->drawFrame(true);
  // A bitmap-font text has no graphic of its own: then the title is the outlined layer alone.
  pm::Ref<platform::BitmapData> k = inner && inner->get_graphic() ? inner->get_pixels() : nullptr;
  pm::Ref<PmSprite> layer2, layer3;
  if (k) {
    // Cloned before the cut below, or the highlight layer would lack the rows removed from the
    // band layer.
    auto c = k->clone();
    if (palette.size() >= 2) PmBitmapDataUtil::replaceColor(c, entry(palette, 1), entry(palette, 3));
    // Opens a gap of three rows through which the outlined layer's colour shows as the middle
    // band: rows 9 to 11 for Japanese, 11 to 13 otherwise.
    cut(*k, _width, set == "Japanese" ? 9 : 11, 3);
    layer2 = pm::make<PmSprite>(GlurbUI::textOffsetLarge(), 5);
    layer2->loadGraphic(pm::Dynamic(k));
    result->add(layer2);
    const bool cjk = set == "Japanese" || set == "Chinese";
    // Leaves thin highlight lines between the cuts. For Chinese and Japanese rows 0 to 4 and 7 to
    // 18 go, so 5 and 6 remain; otherwise 2 to 6 and 8 to 19 go, so 0, 1 and 7 remain.
    cut(*c, _width, cjk ? 0 : 2, 5);
    cut(*c, _width, cjk ? 7 : 8, 12);
    layer3 = pm::make<PmSprite>(GlurbUI::textOffsetLarge(), 5);
    layer3->loadGraphic(pm::Dynamic(c));
    result->add(layer3);
  }
  if (set == "Chinese" || set == "Japanese") {
    layer1->setPosition(layer1->x + 3, layer1->y - 3);
  } else if (set == "Latin") {
    for (PmSprite* s : {static_cast<PmSprite*>(layer2.get()), static_cast<PmSprite*>(layer3.get()),
                        static_cast<PmSprite*>(layer1.get())})
      if (s) s->set_y(s->y - 3);
  }
  return result;
}
