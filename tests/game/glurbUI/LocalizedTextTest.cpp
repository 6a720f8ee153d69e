#include "game/glurbUI/LocalizedText.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "UiTestSupport.h"
#include "game/glurbUI/FittedText.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/glurbUI/LocalizedSprite.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/text/PmBitmapFont.h"
#include "pebblemint/text/PmBitmapText.h"
#include "pebblemint/text/PmText.h"

namespace {
class LocalizedTextTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    LocalizationStrings::readLanguageData();
    LocalizationStrings::set_language(0);
  }
  void TearDown() override {
    LocalizationStrings::set_language(0);
    UiTest::TearDown();
  }
};
}  // namespace

TEST_F(LocalizedTextTest, JiggleFollowsTheDecayingLevel) {
  auto t = LocalizedText::createPebblemintText(0, 0, 0, "Jiggle", 14, GlurbUI::latinBigFont);
  PmSprite* s = t->getSprite();
  t->jiggle(0.5);
  struct Step {
    double level, sx, sy;
  };
  // Level 0.45: t = 0, scale 1; 0.40: t = 1, (1.08, 0.92); 0.30: t = -1, (0.94, 1.06).
  t->update(0.1);
  EXPECT_NEAR(t->jiggleInertia, 0.45, 1e-9);
  EXPECT_NEAR(s->scale->x, 1, 1e-9);
  t->update(0.1);
  EXPECT_NEAR(s->scale->x, 1.08, 1e-9);
  EXPECT_NEAR(s->scale->y, 0.92, 1e-9);
  t->update(0.1);
  t->update(0.1);
  EXPECT_NEAR(t->jiggleInertia, 0.30, 1e-9);
  EXPECT_NEAR(s->scale->x, 0.94, 1e-9);
  EXPECT_NEAR(s->scale->y, 1.06, 1e-9);
  t->jiggle(0.2);
  EXPECT_NEAR(t->jiggleInertia, 0.30, 1e-9);
  for (int i = 0; i < 7; ++i) t->update(0.1);
  EXPECT_EQ(t->jiggleInertia, 0);
  EXPECT_EQ(s->scale->x, 1);
  EXPECT_EQ(s->scale->y, 1);
  t->setTextScale(2, 2);
  EXPECT_EQ(s->scale->x, 2);
  t->update(0.1);
  EXPECT_EQ(s->scale->y, 2);
}

TEST_F(LocalizedTextTest, PropertiesReachTheCurrentTextSprite) {
  auto b = LocalizedText::createBitmapText(0, 50, 120, "Options", GlurbUI::get_latinBitmapFont());
  EXPECT_TRUE(b->bitmapMode);
  EXPECT_FALSE(b->bitmapText->autoSize);
  EXPECT_EQ(b->bitmapText->get_fieldWidth(), 120);
  auto autoSized = LocalizedText::createBitmapText(0, 0, 0, "Options", GlurbUI::get_latinBitmapFont());
  EXPECT_TRUE(autoSized->bitmapText->autoSize);
  b->set_textColor(0xFF102030);
  EXPECT_TRUE(b->bitmapText->useTextColor);
  b->set_text("Back");
  EXPECT_EQ(b->bitmapText->text, "Back");
  b->set_yOffset(3);
  EXPECT_EQ(b->bitmapText->y, 53);
  b->set_y(60);
  EXPECT_EQ(b->bitmapText->y, 63);
  // The text is reached by name too (the on-screen keyboard writes it back so).
  b->setProperty("text", pm::Dynamic(std::string("Name")));
  EXPECT_EQ(b->bitmapText->text, "Name");
  EXPECT_EQ(b->getProperty("text").toString(), "Name");
  // Switching kinds kills the old sprite and keeps the field.
  pm::Ref<PmBitmapText> old = b->bitmapText;
  b->setPebblemintText(pm::make<PmText>(0, 0, 0, std::string("x")));
  EXPECT_FALSE(b->bitmapMode);
  EXPECT_FALSE(old->alive);
  EXPECT_EQ(b->bitmapText, old);
  // One line of bitmap text does not overflow; a trace says why.
  auto one = LocalizedText::createBitmapText(0, 0, 0, "One line", GlurbUI::get_latinBitmapFont());
  traces->clear();
  EXPECT_FALSE(one->isOverflowing());
  ASSERT_EQ(traces->lines().size(), 1u);
  EXPECT_EQ(traces->lines()[0].rfind("line ", 0), 0u);
}

TEST_F(LocalizedTextTest, FactoryPicksFontsAndOffsetsByCharacterSet) {
  struct Case {
    int32_t language;
    bool smallBitmap, largeBitmap;
    double smallOffset, largeOffset;
  };
  for (const Case& c : {Case{0, true, false, 0, 0}, Case{1, true, true, 3, 6}, Case{2, true, true, 0, 0},
                        Case{9, false, false, 0, 3}}) {
    LocalizationStrings::set_language(c.language);
    auto small = GlurbUI::makeLocTextSmall(0, 0, 0, "Options");
    auto large = GlurbUI::makeLocTextLarge(0, 0, 0, "Options");
    EXPECT_EQ(small->bitmapMode, c.smallBitmap) << c.language;
    EXPECT_EQ(large->bitmapMode, c.largeBitmap) << c.language;
    EXPECT_EQ(small->yOffset, c.smallOffset) << c.language;
    EXPECT_EQ(large->yOffset, c.largeOffset) << c.language;
    EXPECT_EQ(small->text, LocalizationStrings::getTranslation("Options"));
  }
  LocalizationStrings::set_language(2);
  EXPECT_EQ(GlurbUI::makeLocTextSmall(0, 0, 0, "Options")->bitmapText->font, GlurbUI::get_latinBitmapFont());
  EXPECT_EQ(GlurbUI::makeLocTextLarge(0, 0, 0, "Options")->bitmapText->font, GlurbUI::get_cyrillicBitmapFont());
  LocalizationStrings::set_language(9);
  EXPECT_EQ(GlurbUI::makeLocTextSmall()->pebblemintText->get_size(), 12);
  // Chinese: the 12-pixel face for small text, the 14-pixel face for large text (not the small
  // face scaled by 14/12); the fonts register under their face names.
  for (int32_t language : {8, 9}) {
    LocalizationStrings::set_language(language);
    EXPECT_EQ(GlurbUI::makeLocTextSmall(0, 0, 0, "Options")->pebblemintText->get_font(), "Pebble Song Regular");
    auto large = GlurbUI::makeLocTextLarge(0, 0, 0, "Options")->pebblemintText;
    EXPECT_EQ(large->get_font(), "Pebble Song Large Regular");
    EXPECT_EQ(large->get_size(), 14);
  }
  LocalizationStrings::set_language(0);
  EXPECT_EQ(GlurbUI::makeLocTextSmall(0, 0, 0, "Options", true)->text, "Options");
  EXPECT_EQ(GlurbUI::makeLocTextSmall(0, 0, 0, "")->text, "");
  // Detect mode follows the text: kana, ideographs only, Cyrillic.
  auto kana = GlurbUI::makeLocTextSmall(0, 0, 0, "ぐるぶ", true, true);
  EXPECT_EQ(kana->bitmapText->font, GlurbUI::get_japaneseSmallBitmapFont());
  EXPECT_EQ(kana->yOffset, 3);
  EXPECT_FALSE(GlurbUI::makeLocTextSmall(0, 0, 0, "格鲁布", true, true)->bitmapMode);
  EXPECT_EQ(GlurbUI::makeLocTextSmall(0, 0, 0, "Глурб", true, true)->bitmapText->font, GlurbUI::get_latinBitmapFont());
  EXPECT_EQ(GlurbUI::get_latinBitmapFont(), GlurbUI::get_latinBitmapFont());
}

TEST_F(LocalizedTextTest, StockSprites) {
  auto bar = GlurbUI::makeOblong(100, 20);
  EXPECT_NEAR(bar->get_alpha(), 68 / 255.0, 1e-9);
  EXPECT_EQ(bar->get_color().value & 0xFFFFFF, 0u);
  auto px = bar->get_pixels();
  EXPECT_EQ(px->getPixel32(0, 0), 0u);
  EXPECT_EQ(px->getPixel32(2, 0), 0u);
  EXPECT_NE(px->getPixel32(3, 0), 0u);
  EXPECT_NE(px->getPixel32(0, 3), 0u);
  auto digits = GlurbUI::bitmapText(10, 20, "12:34");
  EXPECT_TRUE(digits->autoSize);
  auto fixed = GlurbUI::bitmapText(10, 20, "12:34", 40);
  EXPECT_EQ(fixed->get_width(), 40);
  EXPECT_EQ(fixed->get_alignment(), "center");
  EXPECT_EQ(GlurbUI::makeLabel("Options")->get_members()->size(), 2u);
  LocalizationStrings::set_language(1);
  auto ja = GlurbUI::makeLabel("Options");
  EXPECT_EQ(ja->get_members()->size(), 1u);
  EXPECT_EQ(ja->alignment, "center");
  // The timer digits: eleven glyphs.
  EXPECT_TRUE(GlurbUI::get_numericMonospaceFont());
}

TEST_F(LocalizedTextTest, LocalizedSpritePathFollowsTheLanguage) {
  LocalizationStrings::set_language(5);
  EXPECT_EQ(LocalizedSprite::pathFor("Options.png"), "assets/localized/French/Options.png");
  LocalizationStrings::set_language(6);
  EXPECT_EQ(LocalizedSprite::pathFor("Options.png"), "assets/localized/Portuguese_BR/Options.png");
}

namespace {
// The middle row of the ink of `text` in the bitmap font of these files (rows of the text's own
// bitmap), or -1 without ink. The fonts are read afresh: the kit's own are kept for the program's
// life, over graphics that other tests empty.
double inkMiddle(const std::string& text, const char* image, const char* descriptor) {
  auto t = pm::make<PmBitmapText>(
      PmBitmapFont::fromAngelCode(pm::Dynamic(std::string(image)), pm::Dynamic(std::string(descriptor))));
  t->set_text(text);
  t->checkPendingChanges(false);
  auto& b = *t->textBitmap;
  int top = -1, bottom = -1;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x)
      if (b.getPixel32(x, y) >> 24) {
        if (top < 0) top = y;
        bottom = y;
        break;
      }
  return top < 0 ? -1 : (top + bottom) / 2.0;
}
}  // namespace

TEST_F(LocalizedTextTest, JapaneseTextLinesUpWithLatinText) {
  // Menus place small Japanese text 3 pixels lower than Latin text (its offset); with it, kana and
  // kanji must stand where Latin letters stand, not hang below them (option buttons clip them).
  // Kanji are taller than Latin capitals (from the capitals' top to below the baseline), so their
  // middle is lower by up to two pixels; the font that hung them four pixels low fails.
  const double latinMiddle = inkMiddle("Stock", "assets/fonts/ubuntu-bitmap_0.png", "assets/fonts/ubuntu-bitmap.fnt");
  ASSERT_GE(latinMiddle, 0);
  LocalizationStrings::set_language(1);
  const double offset = GlurbUI::makeLocTextSmall(0, 0, 0, "Stock")->yOffset;
  for (const char* text : {"ストック", "重力", "グラーブ選択"}) {
    const double jaMiddle =
        inkMiddle(text, "assets/fonts/PixelMplus10_bitmap_0.png", "assets/fonts/PixelMplus10_bitmap.fnt") + offset;
    ASSERT_GE(jaMiddle, offset) << text;
    EXPECT_LE(std::abs(jaMiddle - latinMiddle), 2) << text << ": " << jaMiddle << " against " << latinMiddle;
  }
}

namespace {
// The first and last inked rows of a kit text, in rows below the text's y (its offset included),
// or {-1, -1} without ink.
std::pair<int, int> inkRows(LocalizedText& text) {
  PmSprite* sprite = text.getSprite();
  pm::Ref<platform::BitmapData> pixels;
  if (text.bitmapMode) {
    // The kit's fonts live for the program, over graphics that other tests empty: the same font
    // read afresh.
    const std::pair<const pm::Ref<PmBitmapFont>*, const char*> fonts[] = {
        {&GlurbUI::get_cyrillicBitmapFont(), "assets/fonts/Ubuntu-Bold"},
        {&GlurbUI::get_japaneseBigBitmapFont(), "assets/fonts/PixelMplus12_bitmap"},
        {&GlurbUI::get_japaneseSmallBitmapFont(), "assets/fonts/PixelMplus10_bitmap"},
        {&GlurbUI::get_latinBitmapFont(), "assets/fonts/ubuntu-bitmap"}};
    for (const auto& [font, file] : fonts)
      if (*font == text.bitmapText->font)
        text.bitmapText->set_font(PmBitmapFont::fromAngelCode(pm::Dynamic(std::string(file) + "_0.png"),
                                                              pm::Dynamic(std::string(file) + ".fnt")));
    text.bitmapText->checkPendingChanges(false);
    pixels = text.bitmapText->textBitmap;
  } else {
    text.pebblemintText->draw();
    pixels = text.pebblemintText->get_pixels();
  }
  if (!sprite || !pixels) return {-1, -1};
  const int shift = static_cast<int>(sprite->y - text.y);
  int top = -1, bottom = -1;
  for (int y = 0; y < pixels->height(); ++y)
    for (int x = 0; x < pixels->width(); ++x)
      if (pixels->getPixel32(x, y) >> 24) {
        if (top < 0) top = y;
        bottom = y;
        break;
      }
  return top < 0 ? std::pair{-1, -1} : std::pair{top + shift, bottom + shift};
}
}  // namespace

TEST_F(LocalizedTextTest, LargeLettersStandInTheMiddleOfTheirBar) {
  // Buttons and plates place large labels with largeTextYIn: the band the letters fill (capitals,
  // kana and kanji, ideographs; descenders hang below it) must be where the kit says it is, and
  // so stand in the middle of the bar in every language. The large Latin font's capitals sat five
  // rows high, cut by the top of the main menu's buttons and of the options' mode plate.
  struct Case {
    int32_t language;
    const char* letters;
  };
  for (const Case& c : {Case{0, "HEMW"}, Case{3, "EMPEZAR"}, Case{6, "COMECAR"}, Case{2, "НАЧАТЬ"},
                        Case{1, "日本語選択"}, Case{8, "開始選項"}, Case{9, "开始选项"}}) {
    LocalizationStrings::set_language(c.language);
    const GlurbUI::LetterBand band = GlurbUI::largeLetterBand();
    for (const auto& [top, height] : {std::pair{0, 17}, std::pair{-17, 15}}) {
      auto text = GlurbUI::makeLocTextLarge(0, GlurbUI::largeTextYIn(top, height), 0, c.letters, true);
      auto [first, last] = inkRows(*text);
      ASSERT_GE(first, 0) << c.letters;
      first += static_cast<int>(text->y);
      last += static_cast<int>(text->y);
      EXPECT_EQ(last - first + 1, band.rows) << c.letters;
      const int above = first - top, below = top + height - 1 - last;
      EXPECT_GE(above, 1) << c.letters << " in " << top << "+" << height;
      EXPECT_TRUE(below == above || below == above + 1) << c.letters << ": " << above << " rows above, " << below
                                                       << " below, in " << top << "+" << height;
    }
  }
}

// A fitted text: the large face where its line fits the room, else the small face on one line,
// else on two lines (the words whole), centred in the room's rows or, taller than the room, from
// its top down; bottom() says where its letters end. In French and in Japanese.
TEST_F(LocalizedTextTest, AFittedTextTakesTheFaceAndLinesItsRoomAllows) {
  struct Case {
    int language;
    const char* text;
    bool large;
    int lines;
  } cases[] = {{5, "Poing", true, 1},  {7, "Aufwärtshaken", false, 1}, {5, "Mage des jarres", false, 2},
               {1, "パンチ", true, 1}, {1, "スーパーヒーロー", false, 2}};
  for (const Case& c : cases) {
    LocalizationStrings::set_language(c.language);
    auto t = pm::make<FittedText>(6, 5, 88, 1, 18, c.text);
    EXPECT_EQ(t->large->visible, c.large) << c.text;
    EXPECT_EQ(t->small->visible, !c.large) << c.text;
    EXPECT_EQ(t->get_text(), c.text);
    LocalizedText* shown = t->shown();
    EXPECT_EQ(shown->get_text(), c.text);
    if (!c.large && shown->bitmapText) {
      EXPECT_EQ(shown->bitmapText->get_numLines(), c.lines) << c.text;
      const double top = shown->getSprite()->y - 5;
      EXPECT_GE(top, 1) << c.text;
      EXPECT_GE(t->bottom(), top + shown->linesHeight()) << c.text;
      EXPECT_EQ(t->bottom() > 19, c.lines > 1) << c.text;
    } else {
      EXPECT_EQ(t->bottom(), 19) << c.text;
    }
    t->destroy();
  }
  LocalizationStrings::set_language(0);
}
