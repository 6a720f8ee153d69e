#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../graphics/GraphicsTestSupport.h"
#include "../sprite/SpriteTestSupport.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/graphics/tile/PmDrawTilesItem.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/text/PmBitmapFont.h"
#include "pebblemint/text/PmBitmapText.h"
#include "platform/display/BitmapData.h"

namespace {
// A font of known metrics: every glyph 5 pixels wide (8 high) with an advance of 6, the space 4,
// line height 10, minOffsetX 0. "~" has no glyph.
pm::Ref<PmBitmapFont> testFont() {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-.,!?";
  std::string chars = R"(<char id="32" x="0" y="0" width="0" height="0" xadvance="4"/>)";
  for (size_t i = 0; i < letters.size(); ++i)
    chars += "<char id=\"" + std::to_string(int(letters[i])) + "\" x=\"" + std::to_string(i * 6) +
             "\" y=\"0\" width=\"5\" height=\"8\" xadvance=\"6\"/>";
  std::string xml = R"(<font><info face="T" size="8" bold="0" italic="0"/><common lineHeight="10"/><chars>)" +
                    chars + "</chars></font>";
  auto sheet = platform::BitmapData::create(512, 16, true, 0xFFFFFFFF);
  return PmBitmapFont::fromAngelCode(pm::Dynamic(sheet), pm::Dynamic(xml));
}

class PmBitmapTextTest : public GraphicsTest {
 protected:
  pm::Ref<PmBitmapFont> font;
  void SetUp() override {
    GraphicsTest::SetUp();
    font = testFont();
  }
  pm::Ref<PmBitmapText> make(const std::string& text, bool autoSize = true, int32_t fieldWidth = 2) {
    auto t = pm::make<PmBitmapText>(font);
    t->set_text(text);
    t->set_autoSize(autoSize);
    t->set_fieldWidth(fieldWidth);
    t->get_width();  // runs the layout
    return t;
  }
  // The x of every glyph of textData, in order.
  static std::vector<double> glyphX(const PmBitmapText& t) {
    std::vector<double> xs;
    for (size_t i = 0; i + 2 < t.textData.size(); i += 3) xs.push_back(t.textData[i + 1]);
    return xs;
  }
};
}  // namespace

TEST_F(PmBitmapTextTest, LinesFromSplittingWrappingAndCutting) {
  struct Case {
    const char* name;
    std::string text;
    bool autoSize;
    int32_t fieldWidth;
    bool wordWrap;
    bool byWord;
    bool multiLine;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"empty text", "", true, 2, true, true, true, {""}},
      {"auto size keeps blank lines", "A\n\nB", true, 2, true, true, true, {"A", "", "B"}},
      {"trailing new line", "A\n", true, 2, true, true, true, {"A", ""}},
      {"auto size never wraps", "ABCDEF GHIJKL", true, 10, true, true, true, {"ABCDEF GHIJKL"}},
      {"wrapping drops blank lines", "A\n\nB", false, 100, true, true, true, {"A", "B"}},
      {"a long word stands alone", "ABCDEFGHIJ KL", false, 30, true, true, true, {"ABCDEFGHIJ", "KL"}},
      {"break after the hyphen", "well-known", false, 40, true, true, true, {"well-", "known"}},
      {"spaces that do not fit are dropped", "AB   CD", false, 20, true, true, true, {"AB", "CD"}},
      {"leading spaces stay", "  AB", false, 20, true, true, true, {"  AB"}},
      {"trailing spaces trimmed", "AB \t", false, 100, true, true, true, {"AB"}},
      {"by character", "ABCDEFG", false, 20, true, false, true, {"ABC", "DEF", "G"}},
      {"by character, white space at the edge", "ABC DEF", false, 20, true, false, true, {"ABC", "DEF"}},
      {"cut lines", "ABCDEFG\nXY\n", false, 20, false, true, true, {"ABCD", "XY"}},
      {"only the first wrapped line", "ABC DEF GHI", false, 30, true, true, false, {"ABC"}},
      {"only the first line", "AB\nCD", true, 2, true, true, false, {"AB"}},
  };
  for (const Case& c : cases) {
    auto t = pm::make<PmBitmapText>(font);
    t->set_text(c.text);
    t->set_autoSize(c.autoSize);
    t->set_fieldWidth(c.fieldWidth);
    t->set_wordWrap(c.wordWrap);
    t->set_wrapByWord(c.byWord);
    t->set_multiLine(c.multiLine);
    t->get_height();
    EXPECT_EQ(t->_lines, c.lines) << c.name;
    EXPECT_EQ(t->get_numLines(), static_cast<int32_t>(c.lines.size())) << c.name;
  }
}

TEST_F(PmBitmapTextTest, SplittingIntoWords) {
  auto t = make("ab  cd-ef -g a -b", false, 1000);
  // Whole words fit: one line, and the runs are only visible through wrapping. A field as wide as
  // "ab  cd-" breaks after the hyphen.
  t->set_text("ab  cd-ef -g");
  t->set_fieldWidth(6 * 2 + 4 * 2 + 6 * 3);
  t->get_width();
  EXPECT_EQ(t->_lines, (std::vector<std::string>{"ab  cd-", "ef -g"}));
  t->set_text("a -b");
  t->set_fieldWidth(6 + 4 + 6);
  t->get_width();
  EXPECT_EQ(t->_lines, (std::vector<std::string>{"a -", "b"}));
}

TEST_F(PmBitmapTextTest, MeasuringCountsTheLastGlyphByItsPicture) {
  auto t = make("AB");
  EXPECT_EQ(t->getStringWidth("AB"), 6 + 5);
  EXPECT_EQ(t->getStringWidth("A B"), 6 + 4 + 5);
  EXPECT_EQ(t->getStringWidth("AB "), 6 + 6 + 4);  // a space keeps its width when last
  EXPECT_EQ(t->getStringWidth("A~"), 6);           // no glyph, no room
  EXPECT_EQ(t->getStringWidth("A\tB"), 6 + 16 + 5);
  EXPECT_EQ(t->getStringWidth(""), 0);
  t->set_letterSpacing(2);
  EXPECT_EQ(t->getStringWidth("AB"), 6 + 2 + 5);
  EXPECT_EQ(t->getStringWidth("A~B"), 6 + 2 + 0 + 2 + 5);
  t->set_letterSpacing(-1);
  EXPECT_EQ(t->getStringWidth("AB"), 6 - 1 + 5);
  EXPECT_EQ(t->get_textWidth(), 10);  // the present lines, measured with the present spacing
  t->set_numSpacesInTab(2);
  EXPECT_EQ(t->getStringWidth("A\t"), 6 - 1 + 8);
  t->set_numSpacesInTab(0);
  EXPECT_EQ(t->numSpacesInTab, 2);
}

TEST_F(PmBitmapTextTest, SizesOfTheFrame) {
  auto empty = make("");
  EXPECT_EQ(empty->get_numLines(), 1);
  EXPECT_EQ(empty->frameWidth, 1);  // minOffsetX + 2 × padding is 0
  EXPECT_EQ(empty->frameHeight, 10);
  empty->set_padding(3);
  EXPECT_EQ(empty->get_width(), 6);
  EXPECT_EQ(empty->get_height(), 16);

  auto three = make("A\nB\nC");
  three->set_lineSpacing(2);
  three->get_height();
  EXPECT_EQ(three->get_textHeight(), 34);
  three->set_padding(3);
  EXPECT_EQ(three->get_height(), 40);
  EXPECT_EQ(three->frameHeight, 40);
  EXPECT_EQ(three->get_width(), 5 + 6);
  EXPECT_EQ(three->origin->x, 5.5);
  EXPECT_EQ(three->origin->y, 20);

  auto fixed = make("AB", false, 50);
  EXPECT_EQ(fixed->get_width(), 50);
  EXPECT_EQ(fixed->get_fieldWidth(), 50);
  fixed->set_fieldWidth(0);
  EXPECT_EQ(fixed->_fieldWidth, 1);
  fixed->set_fieldWidth(-5);
  EXPECT_EQ(fixed->_fieldWidth, 1);

  // After an automatic layout the field keeps the automatic width until it is set.
  auto grows = make("ABCD", true);
  EXPECT_EQ(grows->get_fieldWidth(), 23);
  grows->set_autoSize(false);
  EXPECT_EQ(grows->get_fieldWidth(), 23);
  EXPECT_EQ(grows->get_width(), 23);
}

TEST_F(PmBitmapTextTest, AlignmentPlacesEachLine) {
  struct Case {
    std::string alignment;
    std::vector<double> xs;  // A and B of "AB", then A to D of "ABCD"
  };
  const Case cases[] = {
      {"left", {0, 6, 0, 6, 12, 18}},
      {"center", {24, 30, 18, 24, 30, 36}},  // (60 − 11) / 2 = 24.5 and (60 − 23) / 2 = 18.5, truncated
      {"right", {49, 55, 37, 43, 49, 55}},
      {"Center", {0, 6, 0, 6, 12, 18}},
      {"justify", {0, 6, 0, 6, 12, 18}},  // no spaces: nothing to widen
  };
  for (const Case& c : cases) {
    auto t = make("AB\nABCD", false, 60);
    t->set_alignment(c.alignment);
    t->get_width();
    EXPECT_EQ(glyphX(*t), c.xs) << c.alignment;
  }
  // Padding moves left and right lines in; a line's y steps by line height plus spacing.
  auto p = make("AB\nABCD", false, 60);
  p->set_padding(2);
  p->set_lineSpacing(3);
  p->set_alignment("right");
  p->get_width();
  EXPECT_EQ(glyphX(*p), (std::vector<double>{47, 53, 35, 41, 47, 53}));
  EXPECT_EQ(p->textData[2], 2);
  EXPECT_EQ(p->textData[8], 2 + 13);
}

TEST_F(PmBitmapTextTest, JustifyWidensSpacesToTheWidestLine) {
  auto t = make("A B\nABCDEF");
  t->set_alignment("justify");
  t->get_width();
  // "ABCDEF" is 35 wide; "A B" measures 15, so its one space becomes 4 + 20 = 24 wide.
  EXPECT_EQ(glyphX(*t), (std::vector<double>{0, 30, 0, 6, 12, 18, 24, 30}));
  // A change away from "justify" takes effect.
  t->set_alignment("left");
  EXPECT_EQ(t->alignment, "left");
  t->get_width();
  EXPECT_EQ(glyphX(*t), (std::vector<double>{0, 10, 0, 6, 12, 18, 24, 30}));
}

TEST_F(PmBitmapTextTest, GlyphsWithoutPicturesAndCapitals) {
  auto t = make("A~B");
  t->set_letterSpacing(1);
  t->get_width();
  EXPECT_EQ(glyphX(*t), (std::vector<double>{0, 8}));  // "~" takes only its letter spacing
  EXPECT_EQ(t->textData.size(), 6u);
  t->set_text("abc é");
  t->set_autoUpperCase(true);
  t->get_width();
  EXPECT_EQ(t->_lines, (std::vector<std::string>{"ABC é"}));
}

TEST_F(PmBitmapTextTest, BorderCopies) {
  struct Case {
    const char* name;
    PmTextBorderStyle style;
    double size, quality;
    double shadow;  // shadowOffset on both axes (SHADOW only)
    std::vector<std::pair<double, double>> offsets;
  };
  const Case cases[] = {
      {"none", PmTextBorderStyle::NONE, 1, 1, 1, {}},
      {"outline 1",
       PmTextBorderStyle::OUTLINE,
       1,
       1,
       1,
       {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}},
      {"outline quality 0 still one ring",
       PmTextBorderStyle::OUTLINE,
       1,
       0,
       1,
       {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}},
      {"outline 3 at quality 0.5: one ring at 3",
       PmTextBorderStyle::OUTLINE,
       3,
       0.5,
       1,
       {{-3, -3}, {0, -3}, {3, -3}, {-3, 0}, {3, 0}, {-3, 3}, {0, 3}, {3, 3}}},
      {"fast outline 2",
       PmTextBorderStyle::OUTLINE_FAST,
       2,
       1,
       1,
       {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {-2, -2}, {2, -2}, {-2, 2}, {2, 2}}},
      {"shadow 1", PmTextBorderStyle::SHADOW, 1, 0, 1, {{1, 1}}},
      {"shadow 3",
       PmTextBorderStyle::SHADOW,
       1,
       1,
       3,
       {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}},
      {"shadow 3 at quality 0.5", PmTextBorderStyle::SHADOW, 1, 0.5, 3, {{2, 2}, {4, 2}, {2, 4}, {4, 4}}},
  };
  for (const Case& c : cases) {
    auto t = make("A");
    t->set_borderStyle(c.style);
    t->set_borderSize(c.size);
    t->set_borderQuality(c.quality);
    t->shadowOffset->set(c.shadow, c.shadow);
    t->get_width();
    std::vector<std::pair<double, double>> got;
    for (size_t i = 0; i + 2 < t->borderDrawData.size(); i += 3)
      got.emplace_back(t->borderDrawData[i + 1], t->borderDrawData[i + 2]);
    EXPECT_EQ(got, c.offsets) << c.name;
    EXPECT_EQ(t->textDrawData, t->textData) << c.name;
  }
  // Sixteen copies for a size-2 outline; setBorderStyle sets the shadow offset from the size.
  auto t = make("AB");
  t->setBorderStyle(PmTextBorderStyle::OUTLINE, PmColor(0xFF0000FFu), 2, 1);
  t->get_width();
  EXPECT_EQ(t->borderDrawData.size(), 16u * 2 * 3);
  t->setBorderStyle(PmTextBorderStyle::SHADOW, PmColor(0xFF000000u), 2, 1);
  EXPECT_EQ(t->shadowOffset->x, 2);
  EXPECT_EQ(t->borderQuality, 1);
  t->set_borderQuality(7);
  EXPECT_EQ(t->borderQuality, 1);
}

TEST_F(PmBitmapTextTest, LazyFlagsAndTheOrigin) {
  auto t = make("AB");
  EXPECT_FALSE(t->pendingTextChange || t->pendingTextBitmapChange || t->pendingPixelsChange);
  t->set_text("AB");
  EXPECT_FALSE(t->pendingTextChange);
  t->set_textColor(PmColor(0xFF00FF00u));
  t->set_background(true);
  t->set_alpha(0.5);
  EXPECT_FALSE(t->pendingTextChange || t->pendingTextBitmapChange || t->pendingPixelsChange);
  t->set_lineSpacing(1);
  EXPECT_TRUE(t->pendingTextBitmapChange);
  EXPECT_FALSE(t->pendingTextChange);
  t->origin->set(0, 0);
  t->set_text("ABC");
  EXPECT_TRUE(t->pendingTextChange);
  EXPECT_EQ(t->get_width(), 17);
  EXPECT_EQ(t->origin->x, 8.5);  // re-centred by the layout
  EXPECT_EQ(t->origin->y, 5);
}

TEST_F(PmBitmapTextTest, RenderingIntoFramePixels) {
  // The glyph sheet is opaque white, so a glyph paints a 5 x 8 block.
  auto t = make("AB");
  t->setBorderStyle(PmTextBorderStyle::SHADOW, PmColor(0xFF0000FFu), 1, 1);
  t->set_useTextColor(true);
  t->set_textColor(PmColor(0xFFFF0000u));
  t->drawFrame();
  ASSERT_TRUE(t->framePixels);
  EXPECT_EQ(t->framePixels->width(), 11);
  EXPECT_EQ(t->framePixels->height(), 10);
  EXPECT_EQ(t->framePixels->getPixel32(0, 0), 0xFFFF0000u);  // text in its colour
  EXPECT_EQ(t->framePixels->getPixel32(5, 8), 0xFF0000FFu);  // the shadow below and right of A
  EXPECT_EQ(t->framePixels->getPixel32(5, 0), 0u);           // the gap between A and B
  // The quad lists follow the same layout.
  EXPECT_EQ(t->textDrawData.size(), 6u);
  EXPECT_EQ(t->borderDrawData.size(), 6u);
  t->set_text("ABC");
  t->drawFrame();
  EXPECT_EQ(t->textDrawData.size(), 9u);
  EXPECT_EQ(t->framePixels->width(), 17);

  t->set_background(true);
  t->set_backgroundColor(PmColor(0xFF202020u));
  t->drawFrame();
  EXPECT_EQ(t->framePixels->getPixel32(16, 9), 0xFF202020u);
}

TEST_F(PmBitmapTextTest, DefaultFontWhenNoneIsGiven) {
  auto t = pm::make<PmBitmapText>();
  EXPECT_EQ(t->font, PmBitmapFont::getDefaultFont());
  t->set_text("Hi!");
  EXPECT_EQ(t->get_height(), 7);
  EXPECT_GT(t->get_width(), 4);
  t->destroy();
  EXPECT_FALSE(t->font);
  EXPECT_EQ(t->shadowOffset, nullptr);
}

namespace {
class PmBitmapTextDrawTest : public spritetest::SpriteTest {
 protected:
  pm::Ref<PmBitmapFont> font;
  void SetUp() override {
    SpriteTest::SetUp();
    font = testFont();
    makeCamera(100, 100);
  }
  pm::Ref<PmBitmapText> onCamera(const std::string& text) {
    auto t = pm::make<PmBitmapText>(font);
    t->set_text(text);
    t->set_cameras(std::make_shared<std::vector<pm::Ref<PmCamera>>>(1, camera));
    return t;
  }
  // The batches of the camera's draw stack, in order.
  std::vector<PmDrawTilesItem*> batches() {
    std::vector<PmDrawTilesItem*> out;
    for (PmDrawBaseItem* i = camera->_headOfDrawStack; i; i = i->next)
      if (auto* t = dynamic_cast<PmDrawTilesItem*>(i)) out.push_back(t);
    return out;
  }
  // Value k of quad q of a coloured batch.
  static double at(PmDrawTilesItem* b, int q, int k) {
    return b->drawData[static_cast<size_t>(q * PmDrawTilesItem::ELEMENTS_PER_COLORED_TILE + k)];
  }
};
}  // namespace

TEST_F(PmBitmapTextDrawTest, OneBatchOfQuadsBordersFirst) {
  auto t = onCamera("AB");
  t->setPosition(10, 20);
  t->setBorderStyle(PmTextBorderStyle::OUTLINE, PmColor(0xFF0000FFu), 1, 1);
  t->set_useTextColor(true);
  t->set_textColor(PmColor(0x80FF0000u));
  t->set_alpha(0.5);
  t->draw();
  auto items = batches();
  ASSERT_EQ(items.size(), 1u);
  PmDrawTilesItem* b = items[0];
  EXPECT_TRUE(b->colored);
  EXPECT_EQ(b->graphics.get(), font->parent.get());
  ASSERT_EQ(b->get_numTiles(), 16 + 2);
  // First quad: the border copy of "A" at (−1, −1), in the border colour at half alpha.
  EXPECT_EQ(at(b, 0, 0), 9);
  EXPECT_EQ(at(b, 0, 1), 19);
  EXPECT_EQ(at(b, 0, 10), 0);
  EXPECT_EQ(at(b, 0, 12), 1);
  EXPECT_EQ(at(b, 0, 13), 0.5);
  // The last two: the text, tinted by the text colour (its alpha included).
  EXPECT_EQ(at(b, 16, 0), 10);
  EXPECT_EQ(at(b, 16, 1), 20);
  EXPECT_EQ(at(b, 17, 0), 16);
  EXPECT_EQ(at(b, 16, 10), 1);
  EXPECT_EQ(at(b, 16, 11), 0);
  EXPECT_DOUBLE_EQ(at(b, 16, 13), 0.5 * 128 / 255);
}

TEST_F(PmBitmapTextDrawTest, BackgroundFlipsAndStaleLists) {
  auto t = onCamera("AB");
  t->setPosition(10, 20);
  t->set_background(true);
  t->set_backgroundColor(PmColor(0));
  t->set_flipX(true);
  t->draw();
  auto items = batches();
  ASSERT_EQ(items.size(), 2u);  // the background rectangle, then the glyphs
  EXPECT_EQ(items[0]->get_numTiles(), 1);
  EXPECT_EQ(at(items[0], 0, 13), 0);  // fully transparent
  // Mirrored about the origin (5.5): "A" starts at the right edge and runs left.
  EXPECT_EQ(at(items[1], 0, 0), 21);
  EXPECT_EQ(at(items[1], 0, 6), -1);

  // drawFrame rebuilds the quad lists as well, so a draw after it shows the new text.
  camera->clearDrawStack();
  t->set_background(false);
  t->set_text("ABC");
  t->drawFrame();
  t->draw();
  items = batches();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->get_numTiles(), 3);
}

// Chinese and Japanese have no spaces: wrapped lines break between their characters, but a line
// never starts with closing punctuation or a small kana and never ends with opening punctuation,
// and a paragraph never ends in a line of one character.
TEST_F(PmBitmapTextTest, ChineseAndJapaneseBreakBetweenCharactersByTheirRules) {
  const std::u32string cjk = U"一二三四五六。、「」ッー";
  std::string chars;
  for (size_t i = 0; i < cjk.size(); ++i)
    chars += "<char id=\"" + std::to_string(static_cast<uint32_t>(cjk[i])) + "\" x=\"" + std::to_string(i * 6) +
             "\" y=\"0\" width=\"6\" height=\"8\" xadvance=\"6\"/>";
  for (char c : std::string("ABCD"))
    chars += "<char id=\"" + std::to_string(int(c)) + "\" x=\"0\" y=\"8\" width=\"6\" height=\"8\" xadvance=\"6\"/>";
  const std::string xml =
      R"(<font><info face="C" size="8" bold="0" italic="0"/><common lineHeight="10"/><chars>)" + chars + "</chars></font>";
  auto cjkFont = PmBitmapFont::fromAngelCode(pm::Dynamic(platform::BitmapData::create(128, 16, true, 0xFFFFFFFF)),
                                             pm::Dynamic(xml));
  struct Case {
    const char* name;
    const char* text;
    int32_t fieldWidth;  // four characters are 24 pixels
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"between any two characters", "一二三四五六", 24, {"一二三四", "五六"}},
      {"a full stop goes with the character before it", "一二三四。五", 24, {"一二三", "四。五"}},
      {"so does a comma, a small kana and the long mark", "一二三ッー", 24, {"一二", "三ッー"}},
      {"an opening bracket goes with the character after it", "一二「三」四", 24, {"一二", "「三」四"}},
      {"a Latin word stays whole beside them", "ABCD一", 24, {"ABCD", "一"}},
      {"everything that fits stays on one line", "AB一二", 100, {"AB一二"}},
      {"no lone character on the last line: the line before gives one up", "一二三四五", 24, {"一二三", "四五"}},
      {"nor one with its full stop", "一二三四五。", 24, {"一二三", "四五。"}},
      {"unless the line before may not break there", "一二三ー四", 24, {"一二三ー", "四"}},
  };
  for (const Case& c : cases) {
    auto t = pm::make<PmBitmapText>(cjkFont);
    t->set_text(c.text);
    t->set_autoSize(false);
    t->set_fieldWidth(c.fieldWidth);
    t->get_height();
    EXPECT_EQ(t->_lines, c.lines) << c.name;
  }
}
