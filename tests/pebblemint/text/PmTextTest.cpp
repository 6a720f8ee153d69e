#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../graphics/GraphicsTestSupport.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/system/PmAssets.h"
#include "pebblemint/text/PmText.h"
#include "pebblemint/text/PmTextFormat.h"
#include "pebblemint/text/PmTextFormatMarkerPair.h"
#include "platform/display/BitmapData.h"
#include "platform/text/TextField.h"

namespace {
class PmTextTest : public GraphicsTest {
 protected:
  static platform::BitmapData& pixels(PmText& t) { return *t.graphic->bitmap; }
  // Pixels whose colour (alpha included) is exactly `argb`.
  static int count(platform::BitmapData& b, uint32_t argb) {
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
      for (int x = 0; x < b.width(); ++x) n += b.getPixel32(x, y) == argb;
    return n;
  }
  static std::vector<std::pair<int, int>> ranges(PmText& t) {
    std::vector<std::pair<int, int>> out;
    for (auto& r : t._formatRanges) out.emplace_back(r->range->start, r->range->end);
    return out;
  }
};
}  // namespace

TEST_F(PmTextTest, ConstructedWithoutArguments) {
  auto t = pm::make<PmText>();
  EXPECT_EQ(t->text, "");
  EXPECT_EQ(t->textField->text(), " ");
  EXPECT_TRUE(t->get_autoSize());
  EXPECT_FALSE(t->get_wordWrap());
  EXPECT_EQ(t->get_size(), 8);
  EXPECT_EQ(t->_defaultFormat->color, 0xFFFFFFu);
  EXPECT_EQ(t->get_font(), PmAssets::FONT_DEFAULT);
  EXPECT_FALSE(t->_regen);
  ASSERT_TRUE(t->graphic);
  EXPECT_EQ(t->graphic->width, static_cast<int>(t->textField->width()));
  EXPECT_EQ(t->graphic->height, static_cast<int>(t->textField->textHeight()) + PmText::VERTICAL_GUTTER);
  EXPECT_EQ(t->graphic->key, "text");
  EXPECT_EQ(t->shadowOffset->x, 1);
  EXPECT_EQ(t->borderStyle, PmTextBorderStyle::NONE);
  EXPECT_FALSE(t->_hasBorderAlpha);  // the border colour 0 is not given through its setter
  EXPECT_TRUE(traces->lines().empty());
}

TEST_F(PmTextTest, MeasuresLikeItsTextField) {
  struct Case {
    std::string text;
    double fieldWidth;
    int size;
  };
  const Case cases[] = {{"Hello", 0, 8},
                        {"Pebblemint", 0, 16},
                        {"two\nlines", 0, 8},
                        {"a longer text that wraps in the field", 60, 8},
                        {"Ж и é", 0, 24}};
  for (const Case& c : cases) {
    auto t = pm::make<PmText>(0, 0, c.fieldWidth, c.text, c.size);
    auto field = pm::make<platform::TextField>();
    field->setEmbedFonts(true);
    field->setDefaultTextFormat(
        *pm::make<platform::TextFormat>(PmAssets::FONT_DEFAULT, double(c.size), 0xFFFFFFu));
    field->multiline = true;
    if (c.fieldWidth > 0) {
      field->setWordWrap(true);
      field->setWidth(c.fieldWidth);
    } else {
      field->setAutoSize(platform::TextFieldAutoSize::LEFT);
    }
    field->setText(c.text);
    EXPECT_EQ(t->get_width(), static_cast<int>(field->width())) << c.text;
    EXPECT_EQ(t->get_height(), field->textHeight() + 4) << c.text;
    if (c.fieldWidth > 0) {
      EXPECT_EQ(t->get_width(), c.fieldWidth);
      EXPECT_TRUE(t->get_wordWrap());
      EXPECT_FALSE(t->get_autoSize());
    }
    EXPECT_GT(count(pixels(*t), 0xFFFFFFFFu), 0) << c.text;
  }
  // The default font draws one font pixel per screen pixel at size 8: six pixels a character.
  auto hello = pm::make<PmText>(0, 0, 0, std::string("Hello"));
  EXPECT_EQ(hello->get_width(), 30);
}

TEST_F(PmTextTest, LazyRebuilds) {
  auto t = pm::make<PmText>(0, 0, 0, std::string("abc"));
  pm::Ref<PmGraphic> first = t->graphic;
  t->set_text("abc");
  EXPECT_FALSE(t->_regen);
  t->set_text("abcdef");
  EXPECT_TRUE(t->_regen);
  EXPECT_EQ(t->get_width(), 36);  // the read rebuilds
  EXPECT_FALSE(t->_regen);
  EXPECT_NE(t->graphic, first);
  EXPECT_FALSE(PmG::bitmap->checkCache("text"));  // the old graphic left the cache
  pm::Ref<PmGraphic> second = t->graphic;
  t->set_bold(true);
  EXPECT_TRUE(t->_regen);
  t->get_height();
  EXPECT_EQ(t->graphic, second);  // same size: the same bitmap, redrawn

  // Only the alpha byte differs: nothing happens at all.
  t->set_color(PmColor(0xFF00FF00u));
  t->get_width();
  t->set_color(PmColor(0x8000FF00u));
  EXPECT_EQ(t->color, PmColor(0xFF00FF00u));
  EXPECT_FALSE(t->_regen);
  EXPECT_GT(count(pixels(*t), 0xFF00FF00u), 0);

  t->set_borderQuality(2);
  EXPECT_EQ(t->borderQuality, 1);
  t->set_borderQuality(-1);
  EXPECT_EQ(t->borderQuality, 0);
  EXPECT_FALSE(t->_regen);  // no border style: nothing to redraw
  t->set_fieldWidth(-3);
  EXPECT_TRUE(t->get_autoSize());
  EXPECT_FALSE(t->get_wordWrap());
}

TEST_F(PmTextTest, BordersAreCopiesAtOffsets) {
  // The text alone, then with each border; every border pixel lies at one of the style's offsets
  // from an ink pixel of the text alone.
  auto plain = pm::make<PmText>(0, 0, 0, std::string("Hi"));
  plain->get_width();
  platform::BitmapData& ink = pixels(*plain);
  auto inkAt = [&](int x, int y) { return ink.getPixel32(x, y) == 0xFFFFFFFFu; };
  struct Case {
    const char* name;
    PmTextBorderStyle style;
    double size, quality;
    std::vector<std::pair<int, int>> offsets;
  };
  const Case cases[] = {
      {"shadow 2", PmTextBorderStyle::SHADOW, 2, 1, {{1, 1}, {2, 2}}},
      {"outline 1",
       PmTextBorderStyle::OUTLINE,
       1,
       1,
       {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}}},
      {"fast outline 1", PmTextBorderStyle::OUTLINE_FAST, 1, 1, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}},
      {"outline 3 at quality 0: one ring at 3",
       PmTextBorderStyle::OUTLINE,
       3,
       0,
       {{-3, -3}, {0, -3}, {3, -3}, {3, 0}, {3, 3}, {0, 3}, {-3, 3}, {-3, 0}}},
  };
  for (const Case& c : cases) {
    auto t = pm::make<PmText>(0, 0, 0, std::string("Hi"));
    t->setBorderStyle(c.style, PmColor(0xFFFF0000u), c.size, c.quality);
    t->get_width();
    platform::BitmapData& b = pixels(*t);
    int red = 0;
    for (int y = 0; y < b.height(); ++y) {
      for (int x = 0; x < b.width(); ++x) {
        uint32_t p = b.getPixel32(x, y);
        if (inkAt(x, y)) {
          EXPECT_EQ(p, 0xFFFFFFFFu) << c.name;  // the text lies over its border
        }
        if (p != 0xFFFF0000u) continue;
        ++red;
        bool fromInk = false;
        for (auto [dx, dy] : c.offsets) fromInk = fromInk || inkAt(x - dx, y - dy);
        EXPECT_TRUE(fromInk) << c.name << " at " << x << "," << y;
      }
    }
    EXPECT_GT(red, 0) << c.name;
    // And every offset copy is there, where the text does not cover it.
    for (int y = 0; y < ink.height(); ++y)
      for (int x = 0; x < ink.width(); ++x)
        if (inkAt(x, y))
          for (auto [dx, dy] : c.offsets)
            if (x + dx >= 0 && y + dy >= 0 && x + dx < b.width() && y + dy < b.height() &&
                !inkAt(x + dx, y + dy)) {
              EXPECT_EQ(b.getPixel32(x + dx, y + dy), 0xFFFF0000u) << c.name;
            }
  }
}

TEST_F(PmTextTest, TranslucentBordersComposeOnce) {
  auto t = pm::make<PmText>(0, 0, 0, std::string("Hi"));
  t->setBorderStyle(PmTextBorderStyle::OUTLINE, PmColor(0x80FF0000u), 2, 1);
  EXPECT_TRUE(t->_hasBorderAlpha);
  t->get_width();
  platform::BitmapData& b = pixels(*t);
  int half = count(b, 0x80FF0000u);
  EXPECT_GT(half, 0);  // overlapping copies do not add up their alpha
  EXPECT_EQ(count(b, 0xFFFF0000u), 0);
  EXPECT_GT(count(b, 0xFFFFFFFFu), 0);
  t->set_borderColor(PmColor(0x00FF0000u));  // alpha 0: an invisible border
  t->get_width();
  EXPECT_EQ(count(pixels(*t), 0x80FF0000u), 0);
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      uint32_t p = pixels(*t).getPixel32(x, y);
      EXPECT_TRUE(p == 0u || (p >> 24) == 0 || p == 0xFFFFFFFFu) << x << "," << y;
    }
}

TEST_F(PmTextTest, FormatRanges) {
  auto t = pm::make<PmText>(0, 0, 0, std::string("abcdefghijkl"));
  auto red = pm::make<PmTextFormat>(PmColor(0xFFFF0000u));
  auto green = pm::make<PmTextFormat>(PmColor(0xFF00FF00u));
  t->addFormat(red);
  t->addFormat(green, 2, 4);
  t->addFormat(red, 2, 3);
  EXPECT_EQ(ranges(*t), (std::vector<std::pair<int, int>>{{-1, -1}, {2, 4}, {2, 3}}));
  t->get_width();
  EXPECT_GT(count(pixels(*t), 0xFFFF0000u), 0);
  EXPECT_GT(count(pixels(*t), 0xFF00FF00u), 0);
  EXPECT_EQ(count(pixels(*t), 0xFFFFFFFFu), 0);  // the whole-text range coloured everything
  t->removeFormat(red);
  EXPECT_EQ(ranges(*t), (std::vector<std::pair<int, int>>{{2, 4}}));

  t->clearFormats();
  t->addFormat(red, 9, 12);
  t->addFormat(red, 10, 12);
  t->removeFormat(red, 5, 9);  // 9..12 touches the interval; 10..12 lies outside
  EXPECT_EQ(ranges(*t), (std::vector<std::pair<int, int>>{{10, 12}}));
  // Ranges past the text are skipped, ends past it are cut.
  t->addFormat(green, 11, 40);
  t->addFormat(green, 50, 60);
  t->get_width();
  EXPECT_GT(count(pixels(*t), 0xFF00FF00u), 0);
}

TEST_F(PmTextTest, Markup) {
  auto bold = pm::make<PmTextFormat>(std::nullopt, true);
  auto red = pm::make<PmTextFormat>(PmColor(0xFFFF0000u));
  auto pipe = pm::make<PmTextFormatMarkerPair>(bold, std::string("|"));
  auto stars = pm::make<PmTextFormatMarkerPair>(red, std::string("**"));
  struct Case {
    std::string input;
    std::vector<pm::Ref<PmTextFormatMarkerPair>> rules;
    std::string text;
    std::vector<std::pair<int, int>> ranges;
  };
  const Case cases[] = {
      {"a|b|c", {pipe}, "abc", {{1, 2}}}, {"|a| |b|", {pipe}, "a b", {{0, 1}, {2, 3}}},
      {"|ab", {pipe}, "ab", {{0, -1}}},   {"x**y**z", {stars}, "xyz", {{1, 2}}},
      {"***", {stars}, "*", {{0, -1}}},  // overlapping occurrences both count: 0..1, then 2 off both
      {"é|ü|ö", {pipe}, "éüö", {{1, 2}}}, {"|a|**b**", {pipe, stars}, "ab", {{0, 1}, {1, 2}}},
  };
  for (const Case& c : cases) {
    auto t = pm::make<PmText>(0, 0, 0, std::string("before"));
    t->applyMarkup(c.input, c.rules);
    EXPECT_EQ(t->text, c.text) << c.input;
    EXPECT_EQ(ranges(*t), c.ranges) << c.input;
    t->get_width();
  }
  auto t = pm::make<PmText>(0, 0, 0, std::string("before"));
  t->applyMarkup("a|b|", {});
  EXPECT_EQ(t->text, "before");  // no rules: nothing changes
}

TEST_F(PmTextTest, FontsByAssetFaceOrUnknownName) {
  auto t = pm::make<PmText>(0, 0, 0, std::string("abc"));
  EXPECT_EQ(t->set_font(std::string("assets/fonts/Gelatinous.ttf")), "Gelatinous Regular");
  EXPECT_EQ(t->_defaultFormat->font, "Gelatinous Regular");
  EXPECT_TRUE(traces->lines().empty());
  EXPECT_EQ(t->set_font(std::nullopt), PmAssets::FONT_DEFAULT);
  double width = t->get_width();
  EXPECT_EQ(t->set_font(std::string("No Such Font")), "No Such Font");
  ASSERT_EQ(traces->lines().size(), 1u);
  EXPECT_EQ(traces->lines()[0], "Unknown font: No Such Font");
  EXPECT_EQ(t->get_width(), width);  // the fallback face is the default one

  t->set_systemFont("DejaVu Sans");
  EXPECT_FALSE(t->textField->embedFonts());
  EXPECT_EQ(t->get_font(), "No Such Font");  // _font keeps the last font set
  EXPECT_TRUE(t->get_embedded());
  EXPECT_TRUE(t->textField->embedFonts());
}

TEST_F(PmTextTest, SetFormatAndDefaults) {
  auto t = pm::make<PmText>(0, 0, 100, std::string("abc"));
  t->setFormat(std::nullopt, 16, PmColor(0xFF112233u), std::string("center"), PmTextBorderStyle::SHADOW,
               PmColor(0xFF000000u));
  EXPECT_EQ(t->get_size(), 16);
  EXPECT_EQ(t->get_alignment(), "center");
  EXPECT_EQ(t->borderStyle, PmTextBorderStyle::SHADOW);
  EXPECT_FALSE(t->_hasBorderAlpha);
  EXPECT_EQ(t->_defaultFormat->color, 0x112233u);
  auto copy = t->dtfCopy();
  EXPECT_EQ(copy->size, 16);
  EXPECT_EQ(copy->align, "center");
  EXPECT_FALSE(copy->leading.has_value());
  t->set_alignment("Center");
  EXPECT_EQ(t->get_alignment(), "left");
  t->destroy();
  EXPECT_FALSE(t->textField);
  EXPECT_EQ(t->shadowOffset, nullptr);
  t->regenGraphic();  // tolerated
  t->set_text("after");
  EXPECT_EQ(t->get_fieldWidth(), 0);
  EXPECT_FALSE(t->get_autoSize());
}

TEST_F(PmTextTest, EmptyTextKeepsTheHeightAndDrawsNothing) {
  auto t = pm::make<PmText>(0, 0, 0, std::string("abc"));
  double height = t->get_height();
  t->set_text("");
  EXPECT_EQ(t->get_width(), 0);
  EXPECT_EQ(t->get_height(), height);
  auto fixed = pm::make<PmText>(0, 0, 50, std::string("abc"));
  fixed->set_text("");
  EXPECT_EQ(fixed->get_width(), 50);
  EXPECT_EQ(count(pixels(*fixed), 0u), 50 * static_cast<int>(fixed->get_height()));
}
