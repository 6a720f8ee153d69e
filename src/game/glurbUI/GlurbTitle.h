#pragma once
// GlurbTitle: the banner heading a menu screen: a strip of fixed height with a patterned fill, a
// border whose ends are cut to a style (rounded, ribbon tails, diamond points, square), a soft drop
// shadow and a title: a picture handed in (centred) or a text in a four-colour banded look (English
// from a recoloured letter sheet, Russian as outlined large text, the other languages as layered
// large text). Everything is composed once, in the constructor; members: shadow, background, title.
// A radiant fill's centre emblem stands in the gap of a picture's lettering; a picture lettered
// across its middle gets a plain centre instead (no patch behind its letters); `emblem` tells where
// an emblem stands.
#include <cstdint>
#include <string>
#include <vector>

#include "pebblemint/group/PmTypedSpriteGroup.h"
#include "platform/geom/Rectangle.h"

class PmBitmapText;
class PmGraphic;
class LocalizedText;

// The border and end caps (and the strip height).
enum class GlurbTitleStyle { Rounded, Ribbon, Diamond, Square };

// The fill of the strip; Fill carries an ARGB colour.
struct GlurbTitleBackground {
  enum class Kind { BlueBullseye, GoldMerge, BlueStripes, PinkDiagonal, PurpleTiles, Fill };
  Kind kind = Kind::BlueBullseye;
  uint32_t color = 0;
  static GlurbTitleBackground of(Kind k) { return {k, 0}; }
  static GlurbTitleBackground Fill(uint32_t c) { return {Kind::Fill, c}; }
};

// The four colours of a text title: outline, upper and lower bands, middle band, highlight.
struct GlurbTitleTextColor {
  std::vector<uint32_t> palette;
  static GlurbTitleTextColor Salmon() { return {{0xFFBB3247, 0xFFFF546D, 0xFFFF687F, 0xFFF69DAB}}; }
  static GlurbTitleTextColor Periwinkle() { return {{0xFF6658BB, 0xFF9282F6, 0xFFA395FB, 0xFFC5B4FF}}; }
  static GlurbTitleTextColor Lemon() { return {{0xFFECDA00, 0xFFECDA00, 0xFFFFED11, 0xFFFFF144}}; }
  static GlurbTitleTextColor Lime() { return {{0xFF278010, 0xFF57BF36, 0xFF6BD944, 0xFF90E172}}; }
  static GlurbTitleTextColor Spruce() { return {{0xFF106C53, 0xFF148F6C, 0xFF1ABE8B, 0xFF49CFA3}}; }
  static GlurbTitleTextColor Sunset() { return {{0xFFE31C00, 0xFFFF7D00, 0xFFFF9900, 0xFFFFC200}}; }
  static GlurbTitleTextColor Lavender() { return {{0xFF7061AA, 0xFFB2AAD1, 0xFFD1CCE3, 0xFFF5F4F9}}; }
  static GlurbTitleTextColor Custom(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return {{a, b, c, d}}; }
};

class GlurbTitle : public PmTypedSpriteGroup {
  PM_CLASS(GlurbTitle)
 public:
  static constexpr const char* FONT_SHEET = "assets/ui/Netplay/title_fontsheet.png";

  int32_t _width = 0;
  int32_t _height = 25;
  pm::Ref<PmSprite> _shadow;
  pm::Ref<PmSprite> _background;
  pm::Ref<PmSprite> _text;
  // Where the fill's centre emblem stands, in the fill's pixels (the background's own coordinates);
  // empty when the fill has no emblem or a plain centre.
  platform::Rectangle emblem;

  void construct(const std::string& text = "", int32_t width = 100,
                 const GlurbTitleTextColor& textColor = GlurbTitleTextColor::Salmon(),
                 const GlurbTitleBackground& background = GlurbTitleBackground::of(GlurbTitleBackground::Kind::BlueBullseye),
                 GlurbTitleStyle style = GlurbTitleStyle::Rounded, const pm::Ref<PmSprite>& sprite = nullptr);

  // A fill of a left piece repeated, the centre piece (slices: its first column and the first
  // after it; with plainCentre, the left piece's most common colour instead) and a right piece
  // repeated.
  pm::Ref<PmGraphic> makeRadiantBackground(const std::string& path, const std::vector<int32_t>& slices,
                                           bool plainCentre = false);
  pm::Ref<PmGraphic> makeStretchedBackground(const std::string& path);
  void applyBorder(PmGraphic* graphic, const std::string& maskPath, int32_t maskWidth, const std::string& borderPath,
                   int32_t borderWidth);
  pm::Ref<PmSprite> makeDropShadow(PmGraphic* graphic);
  pm::Ref<PmBitmapText> makeText(const std::string& text, const std::vector<uint32_t>& palette);
  pm::Ref<PmTypedSpriteGroup> makeLocText(const std::string& text, const std::vector<uint32_t>& palette);
  pm::Ref<LocalizedText> cyrLocText(const std::string& text, const std::vector<uint32_t>& palette);

  // Upper case of Latin (with Latin-1 and Extended-A letters), Greek and Cyrillic; other characters
  // unchanged.
  static std::string upperCase(const std::string& text);
};
