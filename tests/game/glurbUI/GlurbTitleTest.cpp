#include "game/glurbUI/GlurbTitle.h"

#include <string>

#include "UiTestSupport.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "pebblemint/text/PmBitmapFont.h"
#include "pebblemint/text/PmBitmapText.h"
#include "game/glurbUI/LocalizedText.h"
#include "pebblemint/util/PmBitmapDataUtil.h"
#include "platform/geom/Rectangle.h"

namespace {
class GlurbTitleTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    LocalizationStrings::readLanguageData();
    LocalizationStrings::set_language(0);
  }
};
}  // namespace

TEST_F(GlurbTitleTest, TitleWidthsHeightsAndTheOffTrace) {
  using K = GlurbTitleBackground::Kind;
  auto bull = pm::make<GlurbTitle>("", 168);
  EXPECT_EQ(bull->_width, 169);
  EXPECT_EQ(bull->_height, 25);
  EXPECT_EQ(bull->_background->frameWidth, 169);
  auto gold = pm::make<GlurbTitle>("", 168, GlurbTitleTextColor::Salmon(), GlurbTitleBackground::of(K::GoldMerge),
                                   GlurbTitleStyle::Diamond);
  EXPECT_EQ(gold->_width, 168);
  EXPECT_EQ(gold->_height, 26);
  // Narrower than the centre piece: the centre alone (cut by the caps), still a whole banner.
  auto narrow = pm::make<GlurbTitle>("", 10);
  EXPECT_EQ(narrow->_width, 11);
  EXPECT_EQ(narrow->_background->frameWidth, 11);
  auto pink = pm::make<GlurbTitle>("", 100, GlurbTitleTextColor::Salmon(), GlurbTitleBackground::of(K::PinkDiagonal));
  EXPECT_EQ(pink->_background->frameHeight, 21);
  // A picture 20 high in a Latin language is centred and moved up 2.5.
  auto picture = pm::make<PmSprite>();
  picture->makeGraphic(60, 20, PmColor(0xFFFFFFFFu));
  auto titled = pm::make<GlurbTitle>("", 168, GlurbTitleTextColor::Salmon(),
                                     GlurbTitleBackground::of(K::GoldMerge), GlurbTitleStyle::Rounded, picture);
  EXPECT_EQ(picture->y, 0);
  // English text: capitals from the recoloured sheet, shared by equal palettes.
  auto a = pm::make<GlurbTitle>("options", 168);
  auto b = pm::make<GlurbTitle>("back", 120);
  auto ta = dynamic_cast<PmBitmapText*>(a->_text.get());
  ASSERT_TRUE(ta);
  EXPECT_EQ(ta->text, "OPTIONS");
  std::string key;
  for (uint32_t c : GlurbTitleTextColor::Salmon().palette) key += (key.empty() ? "" : ",") + std::to_string(int32_t(c));
  auto sheet = PmG::bitmap->get(key);
  ASSERT_TRUE(sheet);
  // No key colour is left: every outline pixel took the palette's first entry.
  EXPECT_TRUE(PmBitmapDataUtil::replaceColor(sheet->bitmap, 0xFF0000FF, 0xFF0000FF) == nullptr);
  EXPECT_EQ(GlurbTitle::upperCase("ñandú выход"), "ÑANDÚ ВЫХОД");
}

// A radiant fill's emblem stands at the middle of the banner (where the layout check looks for
// letters on it); a picture lettered across its middle gets a plain centre and no emblem, one with
// a gap there keeps it; the other fills have none.
TEST_F(GlurbTitleTest, TheEmblemStandsAtTheMiddleUnlessAPictureIsLetteredAcrossIt) {
  using K = GlurbTitleBackground::Kind;
  auto picture = [](bool gap) {
    auto p = pm::make<PmSprite>();
    p->makeGraphic(60, 16, PmColor(0xFFFFFFFFu), true);
    if (gap) p->get_pixels()->fillRect(platform::Rectangle(25, 0, 10, 16), 0);
    return p;
  };
  struct Case {
    K fill;
    pm::Ref<PmSprite> picture;
    platform::Rectangle emblem;
  };
  const Case cases[] = {
      {K::BlueBullseye, nullptr, {76, 2, 17, 21}},  // 169 wide: the 17 columns of the centre piece
      {K::GoldMerge, nullptr, {67, 2, 34, 21}},
      {K::GoldMerge, picture(true), {67, 2, 34, 21}},
      {K::GoldMerge, picture(false), {}},
      {K::BlueBullseye, picture(false), {}},
      {K::BlueStripes, nullptr, {}},
      {K::PurpleTiles, nullptr, {}},
  };
  for (const Case& c : cases) {
    auto title = pm::make<GlurbTitle>("", 168, GlurbTitleTextColor::Salmon(), GlurbTitleBackground::of(c.fill),
                                      GlurbTitleStyle::Rounded, c.picture);
    EXPECT_EQ(title->emblem, c.emblem) << static_cast<int>(c.fill) << " " << title->emblem.x << "," << title->emblem.width;
  }
}

TEST_F(GlurbTitleTest, LocalizedTitleTexts) {
  // Russian: one outlined large text; Spanish: three layers; Japanese: the outlined layer alone
  // (a bitmap-font text has no graphic to band).
  LocalizationStrings::set_language(2);
  auto ru = pm::make<GlurbTitle>("Options", 170);
  EXPECT_TRUE(dynamic_cast<LocalizedText*>(ru->_text.get()));
  LocalizationStrings::set_language(3);
  auto es = pm::make<GlurbTitle>("Options", 170);
  auto* layers = dynamic_cast<PmTypedSpriteGroup*>(es->_text.get());
  ASSERT_TRUE(layers);
  EXPECT_EQ(layers->get_members()->size(), 3u);
  LocalizationStrings::set_language(1);
  auto ja = pm::make<GlurbTitle>("Options", 170);
  EXPECT_EQ(dynamic_cast<PmTypedSpriteGroup*>(ja->_text.get())->get_members()->size(), 1u);
  LocalizationStrings::set_language(0);
}

TEST_F(GlurbTitleTest, EnglishTitleLettersStandCloseTogether) {
  // English banners set their letters from the glyph sheet, one box per letter and a spacing of -1:
  // each letter's outline is followed by at most one clear column before the next letter's.
  auto font = PmBitmapFont::fromXNA(pm::Dynamic(std::string(GlurbTitle::FONT_SHEET)),
                                    std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ "));
  ASSERT_TRUE(font);
  auto t = pm::make<PmBitmapText>(font);
  t->set_letterSpacing(-1);
  t->set_text("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  t->checkPendingChanges(false);
  auto& b = *t->textBitmap;
  int first = -1, last = -1, run = 0, widest = 0;
  for (int x = 0; x < b.width(); ++x) {
    bool clear = true;
    for (int y = 0; y < b.height() && clear; ++y) clear = (b.getPixel32(x, y) >> 24) == 0;
    if (clear) {
      ++run;
      continue;
    }
    if (first >= 0) widest = std::max(widest, run);
    if (first < 0) first = x;
    last = x, run = 0;
  }
  ASSERT_GE(first, 0);
  EXPECT_LE(widest, 1) << "letters spread over " << last - first + 1 << " pixels";
}
