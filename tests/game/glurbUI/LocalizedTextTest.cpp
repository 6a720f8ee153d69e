#include "game/glurbUI/LocalizedText.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "UiTestSupport.h"
#include "core/MissingLetters.h"
#include "core/Utf8.h"
#include "core/TraceCapture.h"
#include "game/glurbLevel/LevelData.h"
#include "game/glurbUI/FittedText.h"
#include "game/glurbUI/GlurbOblong.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/glurbUI/LocalizedSprite.h"
#include "game/states/StageSelectState.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/text/PmBitmapFont.h"
#include "pebblemint/text/PmBitmapText.h"
#include "pebblemint/text/PmText.h"
#include "platform/text/TextField.h"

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

// A cut keeps whole characters of the text's start and, in its middle, its last two characters and
// a name's player numbers; spaces before the ellipsis go. A character is a code point with the marks
// that belong to it: no cut splits one, in any script.
TEST(LocalizedTextCut, AFormKeepsWholeCharactersOfTheStartAndWhatStaysAfterTheCut) {
  using At = LocalizedText::CutAt;
  struct CutCase {
    const char* full;
    size_t keep;
    At at;
    const char* form;
  };
  const CutCase cases[] = {
      {"GlurbPlayerC", 5, At::Middle, "Glurb...rC"},
      {"GlurbPlayerC", 0, At::Middle, "...rC"},
      {"GlurbPlayerC", 99, At::Middle, "GlurbPlay...rC"},  // one character goes at least
      {"GlurbPlayer (P2, P3)", 3, At::Middle, "Glu...er (P2, P3)"},
      {"Ab (2)", 1, At::Middle, "A... (2)"},  // too short for a tail of its own
      {"Likes eating glurbs", 6, At::End, "Likes..."},  // the space before the cut goes
      {"Likes eating glurbs", 99, At::End, "Likes eating glurb..."},
      {"Storm the castle (again)", 5, At::End, "Storm..."},  // numbers stay in a middle cut only
      {"チャンピオンたちのひろま", 4, At::Middle, "チャンピ...ろま"},
      {"超級咕嚕冠軍的大廳", 3, At::End, "超級咕..."},
      {"Cafe\xCC\x81 Glurb", 4, At::End, "Cafe\xCC\x81..."},  // e and its acute stay together
      {"Ole\xCC\x81 Ole\xCC\x81", 2, At::Middle, "Ol...le\xCC\x81"},  // the tail: l and é
      {"\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7 flags", 1, At::End,
       "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5..."},
      {"ab\xFF\xFE" "cd", 3, At::End, "ab\xFF..."},  // a malformed byte is a character of its own
  };
  for (const CutCase& c : cases) EXPECT_EQ(LocalizedText::cutForm(c.full, c.keep, c.at), c.form) << c.full;
}

// On one line in its room: whole where it fits, else the most characters that fit, cut as asked, in
// each kind of face (the Latin bitmap font, the Japanese one, Chinese TrueType text). A name whose
// player numbers alone are wider than the room loses them too; a text of 100,000 characters is cut
// as any other.
TEST_F(LocalizedTextTest, ACutToWidthKeepsTheMostCharactersThatFitItsRoom) {
  using At = LocalizedText::CutAt;
  struct WidthCase {
    int language;
    std::string full;
    double room;
    At at;
    bool whole;
  };
  const WidthCase cases[] = {
      {0, "Grand Arena", 100, At::Middle, true},
      {0, "The Extraordinarily Long Hall of the Glurb Champions", 100, At::Middle, false},
      {0, "Every champion who ever won here left a long speech behind.", 120, At::End, false},
      {0, "Glurb (P1, P2, P3, P4, P5, P6, P7, P8, P9, P10, P11)", 60, At::Middle, false},
      {0, std::string(100000, 'w'), 150, At::End, false},
      {1, "チャンピオンたちのとってもながーいなまえのおおひろま", 120, At::Middle, false},
      {8, "超級咕嚕冠軍的無盡大廳與秘密寶塔之城堡", 120, At::End, false},
      {8, "大競技場", 120, At::End, true},
  };
  for (const WidthCase& c : cases) {
    LocalizationStrings::set_language(c.language);
    auto t = GlurbUI::makeLocTextSmall(0, 0, 200, c.full, true);
    EXPECT_EQ(t->setCutToWidth(c.full, c.room, c.at), c.whole) << c.full.substr(0, 40);
    EXPECT_LE(t->oneLineWidth(), c.room) << t->get_text();
    if (c.whole) {
      EXPECT_EQ(t->get_text(), c.full);
    } else {
      const std::string shown = t->get_text();
      const size_t cut = shown.find("...");
      ASSERT_NE(cut, std::string::npos) << shown;
      EXPECT_EQ(c.full.compare(0, cut, shown, 0, cut), 0) << shown;  // the start as it was
      // One character more would not fit (a name that lost its numbers aside).
      const size_t kept = pm::utf8CharacterStarts(shown.substr(0, cut)).size() - 1;
      auto longer = GlurbUI::makeLocTextSmall(0, 0, 200, "", true);
      longer->set_text(LocalizedText::cutForm(c.full, kept + 1, c.at));
      if (longer->get_text() != shown && c.full.back() != ')') {
        EXPECT_GT(longer->oneLineWidth(), c.room) << longer->get_text();
      }
      longer->destroy();
    }
    if (t->bitmapText) {
      EXPECT_EQ(t->bitmapText->get_numLines(), 1) << t->get_text();
    }
    t->destroy();
  }
  // A line break (a stage file may hold one) reads as a space: still one line.
  LocalizationStrings::set_language(0);
  auto broken = GlurbUI::makeLocTextSmall(0, 0, 200, "", true);
  EXPECT_TRUE(broken->setCutToWidth("Two\nlines", 100));
  EXPECT_EQ(broken->get_text(), "Two lines");
  EXPECT_FALSE(broken->setCutToWidth("A first line\nand a second one under it", 100, At::End));
  EXPECT_EQ(broken->get_text().find('\n'), std::string::npos) << broken->get_text();
  EXPECT_EQ(broken->bitmapText->get_numLines(), 1);
  broken->destroy();
}

// A one-line fitted text (a stage's name on its plate): the large face where it fits, else the small
// one on one line, else the small one cut in its middle; never a second line.
TEST_F(LocalizedTextTest, AOneLineFittedTextIsCutWhereTheSmallFaceIsTooLong) {
  struct OneLineCase {
    int language;
    const char* text;
    bool large;
    bool cut;
  } cases[] = {{0, "Grand Arena", true, false},
               {3, "El gran salón de los campeones", false, false},
               {0, "The Extraordinarily Long Hall of the Glurb Champions", false, true},
               {7, "Glurbmeisterschaftsaustragungsortsgroßhalle", false, true},
               {1, "チャンピオンたちのとってもながーいなまえのおおひろま", false, true},
               {8, "超級咕嚕冠軍的無盡大廳與秘密寶塔之城堡", false, true}};
  for (const OneLineCase& c : cases) {
    LocalizationStrings::set_language(c.language);
    auto t = pm::make<FittedText>(6, 5, 194, 2, 18);
    t->set_oneLine(true);
    t->setStyle(0xFFFFFFFF, PmTextBorderStyle::SHADOW, 0x44000000);
    t->set_text(c.text);
    EXPECT_EQ(t->get_text(), c.text);
    EXPECT_EQ(t->large->visible, c.large) << c.text;
    LocalizedText* shown = t->shown();
    EXPECT_EQ(shown->get_text() != c.text, c.cut) << shown->get_text();
    EXPECT_LE(shown->oneLineWidth(), 194 - 1) << shown->get_text();
    if (shown->bitmapText) {
      EXPECT_EQ(shown->bitmapText->get_numLines(), 1) << shown->get_text();
    }
    EXPECT_EQ(t->bottom(), 2 + 18) << c.text;  // inside its room
    t->destroy();
  }
  LocalizationStrings::set_language(0);
}

namespace {
// Letters of a kit text drawn without a glyph (dropped, or boxed by the face's own placeholder).
int lettersWithoutGlyph(LocalizedText& text) {
  return text.bitmapMode ? text.bitmapText->lettersWithoutGlyph()
                         : text.pebblemintText->textField->lettersWithoutGlyph();
}

// A kit text's laid-out lines as its face draws them: accents composed, a letter the face lacks as
// the missing-letter mark.
std::string drawnText(LocalizedText& text) {
  if (!text.bitmapMode) return text.pebblemintText->textField->drawnText();
  text.bitmapText->get_width();  // lays the lines out
  std::string out;
  for (const std::string& line : text.bitmapText->_lines) out += (out.empty() ? "" : "\n") + line;
  return out;
}

// A text with its accents composed into their letters, as a face holding every letter draws it.
std::u32string composedText(const std::string& text) {
  std::u32string composed = pm::lettersToDraw(pm::utf8Decode(text), [](size_t, char32_t) { return true; });
  std::erase(composed, U'\0');
  return composed;
}

// Where a kit text's drawing differs from its text (its accents composed) in a letter below U+0530
// (Latin, Cyrillic), or where it draws a letter without a glyph: "" when it draws every such letter
// as itself. A mark stands for one code point of these texts.
std::string latinOrCyrillicLost(LocalizedText& text) {
  const std::u32string composed = composedText(text.get_text());
  const std::u32string drawn = pm::utf8Decode(drawnText(text));
  if (drawn.size() != composed.size()) return "drew \"" + pm::utf8Encode(drawn) + "\"";
  for (size_t i = 0; i < drawn.size(); ++i)
    if (drawn[i] != composed[i] && (composed[i] < 0x0530 || drawn[i] != pm::kMissingLetterMark))
      return "drew \"" + pm::utf8Encode(drawn) + "\"";
  if (const int lost = lettersWithoutGlyph(text)) return std::to_string(lost) + " letters without a glyph";
  return "";
}
}  // namespace

// A letter no face holds (here a Deseret capital) shows in every face, small and large, as one mark
// standing on the baseline as tall as the face's capitals: never dropped, never the face's own box.
TEST_F(LocalizedTextTest, ALetterAFaceLacksShowsAsAMarkAsTallAsItsCapitals) {
  for (const char* set : {"Latin", "Cyrillic", "Japanese", "Chinese"}) {
    for (bool large : {false, true}) {
      const std::string where = std::string(set) + (large ? " large" : " small");
      auto capital = GlurbUI::makeTextIn(set, 0, 0, 0, "H", large);
      auto mark = GlurbUI::makeTextIn(set, 0, 0, 0, "\U00010400", large);
      const auto rows = inkRows(*mark);
      EXPECT_GE(rows.first, 0) << where << ": the letter is dropped";
      EXPECT_EQ(rows, inkRows(*capital)) << where;
      EXPECT_EQ(lettersWithoutGlyph(*mark), 0) << where;
      // Among other letters it takes the room of one letter: a near-square box and a clear column
      // each side, no more.
      auto word = GlurbUI::makeTextIn(set, 0, 0, 0, "H\U00010400H", large);
      auto two = GlurbUI::makeTextIn(set, 0, 0, 0, "HH", large);
      EXPECT_GT(word->oneLineWidth(), two->oneLineWidth()) << where;
      EXPECT_LE(word->oneLineWidth() - two->oneLineWidth(), rows.second - rows.first + 2) << where;
    }
  }
}

// A stage's Latin or Cyrillic text shows whole in every language (in the faces its own letters
// pick where the language's lack some of them); what no face of a language holds shows as marks.
// Judged by what the faces draw: each letter as itself, or as the mark where no face holds it. A
// Czech text too long for the large faces shows whole in the small Latin face where the language's
// small face lacks its letters (the Chinese and the Japanese menus alike).
TEST_F(LocalizedTextTest, AStageTextShowsWholeOrMarkedInEveryLanguage) {
  struct LettersCase {
    const char* text;
    bool whole;  // in every language
  };
  const LettersCase cases[] = {{"Château Éléphant Über", true},
                               {"Северный замок Ёлки", true},
                               {"Cafe\u0301 Noe\u0308l", true},
                               {"Příliš žluťoučký kůň úpěl ďábelské ódy.", true},
                               {"Welcome to 北山, the grand arena 🎉", false},
                               {"北の山の大いなるおばけ城と秘密の宮殿", false}};
  for (int language = 0; language < LocalizationStrings::languageCount; ++language) {
    LocalizationStrings::set_language(language);
    for (const LettersCase& c : cases) {
      const std::string where = std::string(c.text) + " in " + LocalizationStrings::languageName();
      const std::string set = GlurbUI::characterSetFor(c.text, GlurbUI::Face::Small);
      if (c.whole) {
        EXPECT_EQ(GlurbUI::lettersLacking(c.text, set, GlurbUI::Face::Small), U"") << where << " (" << set << ")";
      }
      const std::string composed = pm::utf8Encode(composedText(c.text));
      auto name = pm::make<FittedText>(6, 5, 194, 2, 18);
      name->set_oneLine(true);
      name->set_detect(true);
      name->set_text(c.text);
      EXPECT_EQ(latinOrCyrillicLost(*name->shown()), "") << where << ", the name";
      if (c.whole) {
        // Whole: every letter of what the plate shows (a long name cut in its middle) as itself.
        EXPECT_EQ(drawnText(*name->shown()), pm::utf8Encode(composedText(name->shown()->get_text())))
            << where << ", the name";
      }
      name->destroy();
      // The same text as a flavour text on its bar.
      auto bar = pm::make<GlurbOblong>("", 258);
      bar->setLabelFacesFor(c.text);
      bar->text->setCutToWidth(c.text, 255, LocalizedText::CutAt::End);
      EXPECT_EQ(latinOrCyrillicLost(*bar->text), "") << where << ", the flavour text";
      if (c.whole) {
        EXPECT_EQ(drawnText(*bar->text), composed) << where << ", the flavour text";
      }
      bar->destroy();
    }
  }
  // The language's faces draw what they hold whole, whatever letters the text uses.
  LocalizationStrings::set_language(0);
  EXPECT_EQ(GlurbUI::characterSetFor("Grand Arena", GlurbUI::Face::Large), "Latin");
  EXPECT_EQ(GlurbUI::characterSetFor("Северный замок", GlurbUI::Face::Large), "Cyrillic");
  LocalizationStrings::set_language(1);
  EXPECT_EQ(GlurbUI::characterSetFor("Château", GlurbUI::Face::Large), "Latin");
  EXPECT_EQ(GlurbUI::characterSetFor("Grand Arena", GlurbUI::Face::Large), "Japanese");
  LocalizationStrings::set_language(0);
}

// The stage select says once a run, for a stage whose texts show letters as the mark in a language,
// which letters of which languages: those the face each text is drawn in lacks (the Polish name in
// the large face, which lacks Ł and ź, and the flavour text whole in the small Latin face, Russian
// whole in the Cyrillic faces); a stage whose letters every language's faces hold, or hold once
// drawn in the faces its letters pick, gets no line.
TEST_F(LocalizedTextTest, TheStageSelectTracesOnceTheLettersAStagesTextsShowAsMarks) {
  auto yonder = pm::make<LevelData>("assets/levels/yonder/");
  yonder->names = {{"English", "Château Éléphant Über"}, {"Russian", "Северный замок"},
                   {"Japanese", "北の山の宮殿"}};
  yonder->flavors = {{"English", "Welcome to 北山 \U0001F389"}};
  auto plain = pm::make<LevelData>("assets/levels/plain/");
  plain->names = {{"English", "Cafe\u0301 Noe\u0308l"}, {"Russian", "Ёлки"}};
  auto zamek = pm::make<LevelData>("assets/levels/zamek/");
  zamek->names = {{"English", "Zamek Łódź"}};
  zamek->flavors = {{"English", "Gęś żółć ścianą."}};
  coretest::TraceCapture t;
  for (int pass = 0; pass < 2; ++pass)
    for (LevelData* record : {yonder.get(), plain.get(), zamek.get()}) StageSelectState::traceLettersLacking(*record);
  std::vector<std::string> lines;
  for (const auto& line : t.lines())
    if (line.find("letters of its texts that the faces lack") != std::string::npos) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "yonder: letters of its texts that the faces lack, shown as a mark: English 北山🎉; Japanese "
                       "北山宮殿🎉; Russian 北山🎉; Spanish 北山🎉; Italian 北山🎉; French 北山🎉; Portuguese (BR) "
                       "北山🎉; German 北山🎉; Chinese (T) 北山🎉; Chinese (S) 北山🎉",
                       "zamek: letters of its texts that the faces lack, shown as a mark: English Łź; Japanese Łź; "
                       "Spanish Łź; Italian Łź; French Łź; Portuguese (BR) Łź; German Łź; Chinese (T) Łź; Chinese "
                       "(S) Łź"}));
}
