/*
 * Checks which properties a text-formatting helper sets on a bitmap text and on an ordinary text,
 * and which it leaves alone. The fixture builds a new bitmap text for each call, so one check's
 * settings cannot reach the next.
 */
#include "game/glurbUI/GlurbTextUtil.h"

#include "UiTestSupport.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/text/PmBitmapFont.h"
#include "pebblemint/text/PmBitmapText.h"
#include "pebblemint/text/PmText.h"

namespace {
class GlurbTextUtilTest : public uitest::UiTest {
 protected:
  pm::Ref<PmBitmapText> text() {
    auto font = PmBitmapFont::fromAngelCode(pm::Dynamic(std::string("assets/fonts/ubuntu-bitmap_0.png")),
                                            pm::Dynamic(std::string("assets/fonts/ubuntu-bitmap.fnt")));
    auto t = pm::make<PmBitmapText>(font);
    t->set_text("Options");
    return t;
  }
};
}  // namespace

TEST_F(GlurbTextUtilTest, SetFormatDefaultsAndShadow) {
  auto plain = text();
  // These two settings part ways in the call below: the colour goes back to white, while the
  // alignment stays because none is passed.
  plain->set_alignment("right");
  plain->set_color(PmColor(0x123456));
  GlurbTextUtil::setFormat(plain.get());
  EXPECT_EQ(plain->get_color().value & 0xFFFFFF, 0xFFFFFF);
  EXPECT_TRUE(plain->autoSize);
  EXPECT_EQ(plain->borderStyle, PmTextBorderStyle::NONE);
  EXPECT_EQ(plain->get_alignment(), "right");
  EXPECT_TRUE(plain->pendingTextBitmapChange);

  auto shadowed = text();
  GlurbTextUtil::setFormat(shadowed.get(), 80, 0xFFFFFFFF, std::string("right"), PmTextBorderStyle::SHADOW, 0x44000000);
  // A field width of 80 turns automatic sizing off; the call without a width left it on.
  EXPECT_FALSE(shadowed->autoSize);
  EXPECT_EQ(shadowed->get_fieldWidth(), 80);
  EXPECT_EQ(shadowed->get_alignment(), "right");
  EXPECT_EQ(shadowed->shadowOffset->x, 1);
  EXPECT_EQ(shadowed->shadowOffset->y, 1);

  auto outlined = text();
  // 3, 4 differs from the 1, 1 seen with the shadow style, so an OUTLINE call that touched the
  // offset would show.
  outlined->shadowOffset->set(3, 4);
  GlurbTextUtil::setFormat(outlined.get(), 0, 0xFFFFFFFF, std::nullopt, PmTextBorderStyle::OUTLINE);
  EXPECT_EQ(outlined->shadowOffset->x, 3);
}

TEST_F(GlurbTextUtilTest, GelatinousIsTheMenuFontAt14Centred) {
  auto t = pm::make<PmText>(0, 0, 0, std::string("Controls"));
  GlurbTextUtil::gelatinous(t.get());
  EXPECT_EQ(t->get_font(), std::optional<std::string>("Gelatinous Regular"));
  EXPECT_EQ(t->get_size(), 14);
  EXPECT_EQ(t->get_alignment(), "center");
}
