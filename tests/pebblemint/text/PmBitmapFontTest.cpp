/*
 * Checks how bitmap fonts are built from three kinds of source: an AngelCode XML descriptor, a
 * sheet of boxes on a background colour, and a grid of equal cells. It also covers the built-in
 * default font, bordered copies and the mapping of points in rotated frames. Most tests share one
 * cached image through the fixture, and a font stays attached to the image it was read from. A
 * second read of the same image therefore returns the first font, so a test that needs another
 * result uses another bitmap.
 */
#include <gtest/gtest.h>

#include <string>

#include "../graphics/GraphicsTestSupport.h"
#include "core/Error.h"
#include "core/Utf8.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmImageFrame.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/text/PmBitmapFont.h"
#include "platform/display/BitmapData.h"
#include "platform/xml/Xml.h"

using platform::BitmapData;

namespace {
// A descriptor with the given <char> elements (and the given info/common attributes).
std::string descriptor(const std::string& chars,
                       const std::string& info = R"(face="Test" size="12" bold="0" italic="0")",
                       const std::string& common = R"(lineHeight="13")") {
  // The count attribute stays 9 however many records are passed, even none, so the expected
  // results cannot depend on it. Passing an empty `common` leaves out lineHeight, which one of the
  // error cases uses.
  return "<?xml version=\"1.0\"?><font><info " + info + "/><common " + common +
         " base=\"10\"/><chars count=\"9\">" + chars + "</chars></font>";
}

// Gives each test a blank sheet and one graphic made from it under a fixed key. A test that wants
// other pixels must replace `sheet` before its first call of image(), as the box test does.
class PmBitmapFontTest : public GraphicsTest {
 protected:
  pm::Ref<BitmapData> sheet = BitmapData::create(64, 64, true, 0xFFFFFFFF);
  // The tests call this repeatedly and rely on getting the same graphic back for the key, together
  // with the fonts already stored on it.
  pm::Ref<PmGraphic> image() { return PmG::bitmap->add(sheet, false, std::string("font-sheet")); }
  PmFrame* wholeFrame() { return image()->get_imageFrame()->get_frame(); }
  // Counts the fonts stored on the shared graphic: 0 shows that a failed read left nothing behind,
  // 1 that a repeated read added no second font.
  size_t fontCount() { return image()->getFramesCollections(PmFrameCollectionType::FONT).size(); }
};
}  // namespace

TEST_F(PmBitmapFontTest, AngelCodeMetricsAndGlyphs) {
  // The records mix the two ways to name a character, a numeric id and a letter, where the letter
  // may be the word "space", an XML entity or a character outside ASCII. Character 65 and the
  // space each come twice, and some records leave out xoffset, yoffset or xadvance, which are
  // optional.
  std::string chars =
      R"(<char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="4"/>)"
      R"(<char id="65" x="0" y="0" width="6" height="12" xoffset="0" yoffset="3" xadvance="7"/>)"
      R"(<char letter="B" x="10" y="0" width="5" height="9" xoffset="-2" yoffset="0" xadvance="6"/>)"
      R"(<char letter="&quot;" x="20" y="0" width="3" height="3" xoffset="3" xadvance="4"/>)"
      R"(<char letter="space" x="30" y="0" width="0" height="0" xadvance="9"/>)"
      R"(<char letter="é" x="40" y="0" width="4" height="4" xadvance="5"/>)"
      R"(<char id="65" x="50" y="0" width="2" height="2" xadvance="99"/>)"
      R"(<char letter="&amp;" x="0" y="20" width="3" height="3"/>)";
  auto font = PmBitmapFont::fromAngelCode(pm::Dynamic(image()), descriptor(chars));
  EXPECT_EQ(font->fontName, "Test");
  EXPECT_EQ(font->size, 12);
  EXPECT_FALSE(font->bold);
  EXPECT_EQ(font->lineHeight, 15);     // 12 + yoffset 3 raises 13; the space never does
  EXPECT_EQ(font->spaceWidth, 9);      // the later space record sets the width again ...
  EXPECT_FALSE(font->charExists(32));  // ... but the first one (empty) added no glyph
  // Taken from the most negative xoffset, the -2 of "B", with its sign turned.
  EXPECT_EQ(font->minOffsetX, 2);
  EXPECT_EQ(font->getCharAdvance(65), 7);  // the first record of a character wins
  EXPECT_EQ(font->getCharWidth(65), 6);
  EXPECT_EQ(font->getCharWidth(34), 6);  // 3 + xoffset 3
  EXPECT_EQ(font->getCharWidth(66), 5);  // a negative offset adds nothing
  EXPECT_TRUE(font->charExists(233));
  EXPECT_TRUE(font->charExists('&'));
  // The "&" record has no xadvance, so its advance is 0. A character without a glyph, such as 1000
  // below, gives 0 as well, so only charExists tells the two apart.
  EXPECT_EQ(font->getCharAdvance('&'), 0);
  EXPECT_EQ(font->getCharAdvance(1000), 0);
  EXPECT_EQ(font->getCharWidth(1000), 0);

  PmFrame* b = font->getCharFrame(66);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->name, "B");
  EXPECT_EQ(b->frame->x, 10);
  // The frame keeps the negative offset as written, although the width of "B" above ignores it.
  EXPECT_EQ(b->offset->x, -2);
  EXPECT_EQ(b->sourceSize->y, 15);  // every glyph's source height is the line height
  EXPECT_EQ(font->getCharFrame(65)->offset->y, 3);
  EXPECT_EQ(font->border->x, 0);
  // Reading a font marks its image to be kept, so it is not destroyed when nothing uses it.
  EXPECT_TRUE(image()->persist);
  EXPECT_FALSE(image()->get_destroyOnNoUse());

  // The same image gives the same font, whatever the descriptor.
  EXPECT_EQ(PmBitmapFont::fromAngelCode(pm::Dynamic(image()), descriptor("")), font);
  EXPECT_EQ(PmBitmapFont::findFont(wholeFrame()), font.get());
  EXPECT_EQ(fontCount(), 1u);
}

TEST_F(PmBitmapFontTest, AngelCodeFlagsAndNumbers) {
  struct Case {
    std::string bold;
    bool expected;
  };
  // A flag is off when its text reads as the number zero, even after a leading space. Text that is
  // no number, such as "yes", counts as on.
  const Case cases[] = {{"0", false}, {"1", true}, {"yes", true}, {"-3", true}, {" 0", false}};
  int n = 0;
  for (const Case& c : cases) {
    // Each case needs its own bitmap: with a shared one, the second read would return the font of
    // the first case.
    auto bmp = BitmapData::create(8, 8);
    auto font = PmBitmapFont::fromAngelCode(
        pm::Dynamic(bmp),
        descriptor("", R"(face="F" size="x" italic="0" bold=")" + c.bold + "\"", R"(lineHeight="9px")"));
    EXPECT_EQ(font->bold, c.expected) << c.bold;
    EXPECT_EQ(font->size, 0);  // no number counts 0
    // The leading digits count and the rest is dropped, so "9px" reads as 9.
    EXPECT_EQ(font->lineHeight, 9);
    ++n;
  }
  EXPECT_EQ(n, 5);
}

TEST_F(PmBitmapFontTest, BadDescriptorsRaiseAndLeaveNoFont) {
  struct Case {
    pm::Dynamic data;
    std::string message;
  };
  // A valid record, placed before the faulty one in several cases, so that the error comes after a
  // glyph has already been read.
  const std::string good = R"(<char id="65" x="0" y="0" width="2" height="2" xadvance="3"/>)";
  // The descriptor may be null, text, or a path whose file does not exist; all of these end in the
  // same "no root element" message when nothing can be read. A record with no usable character (no
  // id or letter, an id of -1, an empty letter) gives the general message instead of naming an
  // attribute.
  const Case cases[] = {
      {pm::Dynamic(nullptr), "Bad font descriptor: no root element"},
      {pm::Dynamic(""), "Bad font descriptor: no root element"},
      {pm::Dynamic("assets/fonts/no-such-font.fnt"), "Bad font descriptor: no root element"},
      {pm::Dynamic("<font><info face=\"a\" size=\"1\" bold=\"0\" italic=\"0\"/><chars/></font>"),
       "Bad font descriptor: <font> has no <common> element"},
      {pm::Dynamic(descriptor(good, R"(size="1" bold="0" italic="0")")),
       "Bad font descriptor: <info> has no \"face\" attribute"},
      {pm::Dynamic(descriptor(good, R"(face="a" size="1" bold="0")")),
       "Bad font descriptor: <info> has no \"italic\" attribute"},
      {pm::Dynamic(descriptor(good, R"(face="a" size="1" bold="0" italic="0")", "")),
       "Bad font descriptor: <common> has no \"lineHeight\" attribute"},
      {pm::Dynamic(descriptor(good + R"(<char id="66" x="0" y="0" height="2"/>)")),
       "Bad font descriptor: <char> has no \"width\" attribute"},
      {pm::Dynamic(descriptor(good + R"(<char x="0" y="0" width="2" height="2"/>)")),
       "Invalid font xml data!"},
      {pm::Dynamic(
           descriptor(good + R"(<char id="66" x="0" y="0" width="2" height="2" xadvance="99999999"/>)")),
       "Bad font descriptor: <char> \"xadvance\" is out of range"},
      {pm::Dynamic(descriptor(good, R"(face="a" size="1" bold="0" italic="0")", R"(lineHeight="-2000000")")),
       "Bad font descriptor: <common> \"lineHeight\" is out of range"},
      {pm::Dynamic(descriptor(good + R"(<char id="-1" x="0" y="0" width="2" height="2"/>)")),
       "Invalid font xml data!"},
      {pm::Dynamic(descriptor(good + R"(<char letter="" x="0" y="0" width="2" height="2"/>)")),
       "Invalid font xml data!"},
  };
  for (const Case& c : cases) {
    try {
      PmBitmapFont::fromAngelCode(pm::Dynamic(image()), c.data);
      // Reached only if the call above did not throw.
      ADD_FAILURE() << "no error for " << c.data.toString();
    } catch (const pm::Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.data.toString();
    }
    // Checked after each case because the graphic is shared: a font left behind would be returned
    // to the next case and hide its error.
    EXPECT_EQ(fontCount(), 0u) << c.data.toString();
  }
  // Malformed XML fails in the parser, with its own message.
  EXPECT_THROW(PmBitmapFont::fromAngelCode(pm::Dynamic(image()), pm::Dynamic("<font><info")), pm::Error);
  EXPECT_EQ(fontCount(), 0u);
  // A missing image is an error too (never a crash).
  EXPECT_THROW(
      PmBitmapFont::fromAngelCode(pm::Dynamic("assets/fonts/missing.png"), pm::Dynamic(descriptor(good))),
      pm::Error);
  // After all that a good descriptor reads.
  auto font = PmBitmapFont::fromAngelCode(pm::Dynamic(image()), pm::Dynamic(descriptor(good)));
  // The earlier failures have not spoiled the image for a later read.
  EXPECT_TRUE(font->charExists(65));
  EXPECT_EQ(fontCount(), 1u);
}

TEST_F(PmBitmapFontTest, AngelCodeFromTheContentTree) {
  auto font = PmBitmapFont::fromAngelCode(pm::Dynamic("assets/fonts/ubuntu-bitmap_0.png"),
                                          pm::Dynamic("assets/fonts/ubuntu-bitmap.fnt"));
  EXPECT_EQ(font->fontName, "Pebble Sans");
  EXPECT_GT(font->lineHeight, 0);
  EXPECT_GT(font->spaceWidth, 0);
  // Two of the codes lie outside ASCII, so this also shows that larger ids are read from the file.
  for (int code : {int('A'), int('z'), int('0'), 0x416 /* Ж */, 0xE9 /* é */}) {
    EXPECT_TRUE(font->charExists(code)) << code;
    EXPECT_GT(font->getCharAdvance(code), 0) << code;
  }
  // A parsed document is taken as it is.
  auto doc = platform::Xml::parse(*platform::Assets::getText("assets/fonts/Ubuntu-Bold.fnt"));
  auto bold = PmBitmapFont::fromAngelCode(pm::Dynamic("assets/fonts/Ubuntu-Bold_0.png"), pm::Dynamic(doc));
  EXPECT_EQ(bold->fontName, "Pebble Sans Bold");
  EXPECT_TRUE(bold->bold);
}

namespace {
// Solid boxes of `w` x `h` at the given positions on a background.
void box(BitmapData& b, int x, int y, int w, int h, uint32_t color) {
  b.fillRect(platform::Rectangle(x, y, w, h), color);
}
}  // namespace

TEST_F(PmBitmapFontTest, GlyphSheetBoxesInReadingOrder) {
  // Eleven boxes on magenta: two rows, varying sizes; alpha is ignored in the comparison.
  sheet = BitmapData::create(40, 20, true, 0xFFFF00FF);
  int x = 0;
  // The first row has boxes at x = 1, 6, 11 and so on to 31, with widths of 3 and 4 in turn. The
  // fourth is filled with transparent black, which still differs from magenta in its colour
  // channels and so counts as a glyph.
  for (int i = 0; i < 7; ++i) {
    box(*sheet, x + 1, 1, 3 + (i % 2), 5, i == 3 ? 0x00000000 : 0xFFFFFFFF);
    x += 5;
  }
  // The second row starts its boxes at x = 1, 7, 13 and 19. The third is 8 high and the others 7,
  // which makes it the tallest on the sheet.
  for (int i = 0; i < 4; ++i) box(*sheet, 1 + i * 6, 8, 4, 7 + (i == 2), 0x80FFFFFF);
  auto font = PmBitmapFont::fromXNA(pm::Dynamic(image()), std::string("0123456789:;"), 0xFFFF00FF);
  // A sheet carries no font name, so the key of the graphic is used.
  EXPECT_EQ(font->fontName, "font-sheet");
  for (char c : std::string("0123456789:")) EXPECT_TRUE(font->charExists(c)) << c;
  EXPECT_FALSE(font->charExists(';'));  // twelve letters, eleven boxes
  EXPECT_EQ(font->getCharAdvance(';'), 0);
  // ":" is the eleventh letter, so it gets the fourth box of the second row, at 1 + 3 * 6 = 19.
  EXPECT_EQ(font->getCharFrame(':')->frame->x, 19);
  EXPECT_EQ(font->getCharFrame(':')->frame->y, 8);
  // The advance is the width of the box, with no gap added: "1" has the second box, 3 + 1 = 4
  // wide.
  EXPECT_EQ(font->getCharAdvance('1'), 4);
  EXPECT_EQ(font->getCharAdvance('9'), 4);
  // Size and line height both come from the tallest box, the one for "9".
  EXPECT_EQ(font->size, 8);
  EXPECT_EQ(font->lineHeight, 8);
  EXPECT_EQ(font->getCharFrame('0')->sourceSize->y, 8);
  // The background colour became transparent in the image itself.
  EXPECT_EQ(sheet->getPixel32(0, 0), 0u);
  EXPECT_EQ(sheet->getPixel32(1, 1), 0xFFFFFFFFu);
}

TEST_F(PmBitmapFontTest, MonospaceGrid) {
  PmPoint* cell = PmPoint::get(10, 10);
  PmRect* region = PmRect::get(0, 0, 35, 20);
  auto font = PmBitmapFont::fromMonospace(pm::Dynamic(image()), std::string("abcdefghij"), cell, region);
  // The region is 35 wide, so three cells of 10 fit and the last 5 pixels are left over. Six cells
  // serve the first six of the ten letters, and "g" to "j" get no glyph.
  EXPECT_EQ(font->get_numFrames(), 6);  // 3 columns x 2 rows
  EXPECT_TRUE(font->charExists('f'));
  EXPECT_FALSE(font->charExists('g'));
  // "e" has index 4, which is row 1, column 1 in a grid of three columns.
  EXPECT_EQ(font->getCharFrame('e')->frame->x, 10);
  EXPECT_EQ(font->getCharFrame('e')->frame->y, 10);
  EXPECT_EQ(font->spaceWidth, 10);
  EXPECT_EQ(font->lineHeight, 10);
  EXPECT_EQ(font->getCharFrame('a')->sourceSize->y, 10);

  // Spacing, and a step that is no step at all gives no cells (never a fault).
  auto other = BitmapData::create(30, 30);
  // The horizontal step is cell width plus spacing, here 10 - 10 = 0, which would never move along
  // the row.
  PmPoint* spacing = PmPoint::get(-10, 0);
  auto none = PmBitmapFont::fromMonospace(pm::Dynamic(other), std::nullopt, cell, nullptr, spacing);
  EXPECT_EQ(none->get_numFrames(), 0);
  // The cell size serves both fonts, so it is handed back only after the second is built.
  cell->put();
  region->put();
  spacing->put();
}

TEST_F(PmBitmapFontTest, DefaultFontFromItsDescription) {
  // The length is counted in characters, not bytes.
  EXPECT_EQ(pm::utf8Length(PmBitmapFont::DEFAULT_FONT_DATA), 2867u);
  // The printable ASCII characters from the space (32) to "~" (126) number 95.
  EXPECT_EQ(PmBitmapFont::DEFAULT_CHARS.size(), 95u);
  auto font = PmBitmapFont::getDefaultFont();
  EXPECT_EQ(PmBitmapFont::getDefaultFont(), font);
  EXPECT_EQ(font->size, 7);
  EXPECT_EQ(font->lineHeight, 7);
  EXPECT_EQ(font->spaceWidth, 3);
  EXPECT_EQ(font->fontName, PmBitmapFont::DEFAULT_FONT_KEY);
  // After "~" the counter becomes 127, which still fits a signed char, so the loop ends.
  for (char c = ' ' + 1; c <= '~'; ++c) {
    if (c == '`') continue;
    ASSERT_TRUE(font->charExists(c)) << c;
    EXPECT_GE(font->getCharAdvance(c), 2) << c;
    EXPECT_LE(font->getCharAdvance(c), 6) << c;
  }
  EXPECT_FALSE(font->charExists('`'));
  EXPECT_EQ(font->getCharWidth('\\'), 4);
  EXPECT_EQ(font->getCharFrame('g')->frame->height, 7);
  EXPECT_EQ(font->getCharFrame('A')->frame->height, 6);
  EXPECT_EQ(font->get_numFrames(), 94);  // every printable character but "`" (the space is an empty box)
  EXPECT_EQ(font->getCharAdvance(32), 3);
  pm::Ref<PmGraphic> image = PmG::bitmap->get(PmBitmapFont::DEFAULT_FONT_KEY);
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->persist);
  EXPECT_EQ(image->width, 700);
  EXPECT_EQ(image->height, 9);
  // The glyph of the backslash is the hollow box: ink at its corners, none inside.
  PmFrame* boxFrame = font->getCharFrame('\\');
  // Frame positions are converted to whole numbers because they serve as pixel coordinates here.
  int bx = static_cast<int>(boxFrame->frame->x), by = static_cast<int>(boxFrame->frame->y);
  EXPECT_EQ(image->bitmap->getPixel32(bx, by), 0xFFFFFFFFu);
  EXPECT_EQ(image->bitmap->getPixel32(bx + 1, by + 1), 0u);
}

TEST_F(PmBitmapFontTest, BorderedCopies) {
  auto font = PmBitmapFont::getDefaultFont();
  PmPoint* one = PmPoint::get(1, 1);
  // addBorder returns a more general type, so the cast checks that the copy is itself a font; the
  // assertion below stops the test if it is not.
  auto bordered = pm::Ref<PmBitmapFont>(dynamic_cast<PmBitmapFont*>(font->addBorder(one).get()));
  ASSERT_TRUE(bordered);
  EXPECT_NE(bordered, font);
  EXPECT_EQ(bordered->border->x, 1);
  EXPECT_EQ(bordered->border->y, 1);
  // A second request with an equal border returns the stored copy.
  EXPECT_EQ(font->addBorder(one), bordered);
  EXPECT_EQ(bordered->lineHeight, font->lineHeight);
  EXPECT_EQ(bordered->spaceWidth, font->spaceWidth);
  EXPECT_EQ(bordered->getCharAdvance('A'), font->getCharAdvance('A'));
  // The border takes one pixel from each side of the glyph's frame, so the width falls by 2 while
  // the advance stays as it was.
  EXPECT_EQ(bordered->getCharFrame('A')->frame->width, font->getCharFrame('A')->frame->width - 2);
  EXPECT_EQ(PmBitmapFont::findFont(font->frame.get(), one), bordered.get());
  one->put();
}

TEST(PmBitmapFontTransform, RotatedFramesReadUpright) {
  auto f = pm::make<PmFrame>();
  f->set_frame(PmRect::get(10, 20, 30, 40));
  // The point is set again before each call, so a result cannot depend on what an earlier call did
  // to it.
  platform::Point p(1, 2);
  EXPECT_EQ(PmBitmapFont::transformPoint(p, f.get()), platform::Point(11, 22));
  f->angle = -90;
  p = platform::Point(1, 2);
  // At -90 the point's y counts back from the right edge, 30 - 2 = 28, and its x runs down from
  // the top.
  EXPECT_EQ(PmBitmapFont::transformPoint(p, f.get()), platform::Point(10 + 28, 20 + 1));
  f->angle = 90;
  p = platform::Point(1, 2);
  // At 90 the point's y runs in from the left edge and its x counts up from the bottom, 40 - 1 =
  // 39.
  EXPECT_EQ(PmBitmapFont::transformPoint(p, f.get()), platform::Point(10 + 2, 20 + 39));
  f->destroy();
}
