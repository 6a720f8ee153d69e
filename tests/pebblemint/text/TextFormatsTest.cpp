#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pebblemint/text/PmTextAlign.h"
#include "pebblemint/text/PmTextBorderStyle.h"
#include "pebblemint/text/PmTextFormat.h"
#include "pebblemint/text/PmTextFormatMarkerPair.h"
#include "pebblemint/text/PmTextFormatRange.h"

TEST(PmTextAlign, MapsTheFourStringsExactlyAndEverythingElseToLeft) {
  struct Case {
    std::optional<std::string> in;
    std::string out;
  };
  const Case cases[] = {{"left", "left"},       {"center", "center"},   {"right", "right"},
                        {"justify", "justify"}, {"CENTER", "left"},     {"Center", "left"},
                        {"", "left"},           {std::nullopt, "left"}, {" right", "left"}};
  for (const Case& c : cases) {
    EXPECT_EQ(PmTextAlign::fromPlatform(c.in), c.out) << c.in.value_or("null");
    EXPECT_EQ(PmTextAlign::toPlatform(c.in), c.out) << c.in.value_or("null");
  }
  EXPECT_EQ(PmTextAlign::JUSTIFY, "justify");
}

TEST(PmTextBorderStyle, OrderAndText) {
  EXPECT_EQ(pm::enumIndex(PmTextBorderStyle::NONE), 0);
  EXPECT_EQ(pm::enumIndex(PmTextBorderStyle::SHADOW), 1);
  EXPECT_EQ(pm::enumIndex(PmTextBorderStyle::OUTLINE), 2);
  EXPECT_EQ(pm::enumIndex(PmTextBorderStyle::OUTLINE_FAST), 3);
  EXPECT_EQ(toString(PmTextBorderStyle::OUTLINE), "PmTextBorderStyle.OUTLINE");
  EXPECT_EQ(toString(PmTextBorderStyle::OUTLINE_FAST), "PmTextBorderStyle.OUTLINE_FAST");
}

TEST(PmTextFormat, SetsOnlyWhatIsGiven) {
  auto none = pm::make<PmTextFormat>();
  EXPECT_EQ(none->borderColor, PmColor(0));
  EXPECT_FALSE(none->format->color.has_value());
  EXPECT_FALSE(none->format->bold.has_value());
  EXPECT_FALSE(none->format->italic.has_value());
  EXPECT_FALSE(none->format->font.has_value());
  EXPECT_FALSE(none->format->size.has_value());
  EXPECT_FALSE(none->format->align.has_value());

  auto some = pm::make<PmTextFormat>(PmColor(0x80FF0000u), true);
  EXPECT_EQ(some->format->color, 0x80FF0000u);  // alpha byte kept
  EXPECT_EQ(some->format->bold, true);
  EXPECT_FALSE(some->format->italic.has_value());  // null, not false
  EXPECT_EQ(some->borderColor, PmColor(0));

  auto all = pm::make<PmTextFormat>(PmColor(0xFFu), false, true, PmColor(0xFF000000u));
  EXPECT_EQ(all->format->bold, false);
  EXPECT_EQ(all->format->italic, true);
  EXPECT_EQ(all->borderColor, PmColor(0xFF000000u));
}

TEST(PmTextFormat, RangesAndMarkerPairsKeepWhatTheyAreGiven) {
  auto f = pm::make<PmTextFormat>(PmColor(0xFF00FF00u));
  auto r = pm::make<PmTextFormatRange>(f, 3, -1);
  EXPECT_EQ(r->format, f);
  EXPECT_EQ(r->range->start, 3);
  EXPECT_EQ(r->range->end, -1);
  EXPECT_TRUE(r->range->active);
  auto m = pm::make<PmTextFormatMarkerPair>(f, std::string("**"));
  EXPECT_EQ(m->format, f);
  EXPECT_EQ(m->marker, "**");
}
