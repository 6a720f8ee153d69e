#pragma once
// PmBitmapFont: a font made of pictures. A frame collection (kind FONT) over one image holding one
// frame per glyph, keyed by the glyph's code point, with the metrics text layout needs: line
// height, the advance of every glyph, the width of the space and how far glyphs reach left of the
// pen (minOffsetX). PmBitmapText lays out and draws text with it.
//
// Readers (each returns the font already built on the same image region and border when there is
// one, whatever descriptor, letters or grid it is given):
// - fromAngelCode: an AngelCode descriptor in XML form (".fnt"). A bad descriptor raises pm::Error
//   and leaves no font behind: the whole descriptor is read and checked before the font is made
//   (no root element, a missing element or attribute, a glyph without a character, a number
//   beyond ±2^20).
// - fromXNA: a glyph sheet whose glyphs are solid boxes separated by a background colour (the
//   colour of the top-left pixel); letters name the boxes in reading order.
// - fromMonospace: a grid of equal cells.
// - getDefaultFont: the built-in font, drawn at first use from DEFAULT_FONT_DATA into a 700 x 9
//   image cached under DEFAULT_FONT_KEY and read as a glyph sheet.
//
// A glyph frame is the sub-frame of the font's frame for the glyph rectangle; its sourceSize is
// the rectangle grown by any positive offset (its height then set to lineHeight) and its offset
// carries the glyph's offset, so a glyph may be drawn left of or above its pen position.
//
// The constructor marks the image persistent and keeps it cached with no user, so an image and
// its fonts outlive state switches. The image owns the font (filed with it by kind FONT); the
// font holds the image's frame it was built on.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/Dynamic.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/graphics/frames/PmFramesCollection.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

class PmPoint;
class PmRect;

class PmBitmapFont : public PmFramesCollection {
  PM_CLASS(PmBitmapFont)
 public:
  static constexpr int32_t SPACE_CODE = 32;
  static constexpr int32_t TAB_CODE = 9;
  static constexpr int32_t NEW_LINE_CODE = 10;
  // The cache key of the default font's image.
  static const std::string DEFAULT_FONT_KEY;
  // The default font: glyph records read from the start to the end: one character (the glyph),
  // one digit w (width), one digit h (height), then w x h digits row by row from the top, "1" for
  // an ink pixel and anything else for an empty one. 96 records, 2867 characters.
  static const std::string DEFAULT_FONT_DATA;
  // The 95 printable ASCII characters, codes 32 to 126.
  static const std::string DEFAULT_CHARS;
  // Scratch values of fromXNA.
  static platform::Point point;
  static platform::Rectangle displayRect;

  // The descriptor's size (AngelCode), the tallest glyph (glyph sheet), the cell height (grid).
  int32_t size = 0;
  // Distance from one text line to the next, before line spacing.
  int32_t lineHeight = 0;
  bool bold = false;
  bool italic = false;
  // The descriptor's face name (AngelCode), else the image's cache key.
  std::optional<std::string> fontName;
  int32_t numLetters = 0;
  // The largest amount by which any glyph reaches left of the pen (never below 0).
  int32_t minOffsetX = 0;
  int32_t spaceWidth = 0;
  // Glyph frames and advances by code point; empty after destroy.
  std::unordered_map<int32_t, pm::Ref<PmFrame>> charMap;
  std::unordered_map<int32_t, int32_t> charAdvance;
  // The image region that holds the font; null after destroy.
  pm::Ref<PmFrame> frame;

  // The border point becomes the font's own (a pooled (0, 0) when none).
  void construct(PmFrame* frame = nullptr, PmPoint* border = nullptr);

  // `source`: a PmFrame, or what PmG.bitmap.add accepts (an asset id, a bitmap, a graphic).
  // `data`: an XML document (platform::XmlNode), the id of a text asset holding the descriptor,
  // or the descriptor's text.
  static pm::Ref<PmBitmapFont> fromAngelCode(const pm::Dynamic& source, const pm::Dynamic& data);
  // `letters` default DEFAULT_CHARS; a background colour other than 0 is made transparent in the
  // image afterwards (in the image itself, for every user of it).
  static pm::Ref<PmBitmapFont> fromXNA(const pm::Dynamic& source,
                                       const std::optional<std::string>& letters = std::nullopt,
                                       uint32_t backgroundColor = 0);
  // Cells of cellSize, `region` of the frame (default the whole frame), `spacing` between cells
  // (default none). The points and rectangle stay the caller's.
  static pm::Ref<PmBitmapFont> fromMonospace(const pm::Dynamic& source,
                                             const std::optional<std::string>& letters, PmPoint* cellSize,
                                             PmRect* region = nullptr, PmPoint* spacing = nullptr);
  static pm::Ref<PmBitmapFont> getDefaultFont();
  // The font built on that frame with that border (null: (0, 0)), or null.
  static PmBitmapFont* findFont(PmFrame* frame, PmPoint* border = nullptr);
  // A point in the frame's upright coordinates to image coordinates (in place).
  static platform::Point& transformPoint(platform::Point& point, PmFrame* frame);

  // Adds a glyph: nothing for an empty rectangle or a character that already has one.
  void addCharFrame(int32_t code, const platform::Rectangle& rect, const platform::Point& offset,
                    int32_t xAdvance);
  void updateSourceHeight();
  bool charExists(int32_t code) const { return charMap.count(code) != 0; }
  PmFrame* getCharFrame(int32_t code) const;
  int32_t getCharAdvance(int32_t code) const;
  // The glyph's picture width (rectangle width plus any positive x offset); 0 without a glyph.
  double getCharWidth(int32_t code) const;

  // The font for the same region with this font's border plus `border` (the caller's point).
  pm::Ref<PmFramesCollection> addBorder(PmPoint* border) override;
  void destroy() override;
};
