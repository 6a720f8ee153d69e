#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "TestDirs.h"
#include "core/Utf8.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Raster.h"
#include "platform/display/Stage.h"
#include "platform/text/Font.h"
#include "platform/text/FontCache.h"
#include "platform/text/TextField.h"

using platform::Font;
using platform::TextField;
using platform::TextFieldAutoSize;
using platform::TextFormat;
using platform::TextFormatAlign;

namespace {

const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kCjk = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

class TextFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Font::clearRegistry();
    ASSERT_TRUE(Font::registerFile(kSans));
    if (std::filesystem::exists(kCjk)) {
      ASSERT_TRUE(Font::registerFile(kCjk));
    }
  }
  void TearDown() override { Font::clearRegistry(); }

  // Width of a text as the font engine measures it in one run.
  static int measured(const char* path, int size, const std::string& s) {
    TTF_Font* f = platform::FontCache::instance().get(path, size, TTF_STYLE_NORMAL);
    int w = 0, h = 0;
    TTF_SizeUTF8(f, s.c_str(), &w, &h);
    return w;
  }
  static int lineHeight(const char* path, int size) {
    TTF_Font* f = platform::FontCache::instance().get(path, size, TTF_STYLE_NORMAL);
    return TTF_FontAscent(f) - TTF_FontDescent(f);
  }
  static pm::Ref<TextField> field(const std::string& text, const std::string& font = "DejaVu Sans", double size = 16,
                                  double width = 0) {
    auto tf = pm::make<TextField>();
    tf->setEmbedFonts(true);
    tf->multiline = true;
    auto f = pm::make<TextFormat>(font, size, 0xFFFFFFu);
    tf->setDefaultTextFormat(*f);
    tf->setText(text);
    if (width > 0) {
      tf->setAutoSize(TextFieldAutoSize::NONE);
      tf->setWordWrap(true);
      tf->setWidth(width);
    } else {
      tf->setWordWrap(false);
      tf->setAutoSize(TextFieldAutoSize::LEFT);
    }
    return tf;
  }
  static std::vector<uint32_t> pixelsOf(TextField& tf) {
    auto* bd = tf.contentBitmap();
    if (!bd) return {};
    return std::vector<uint32_t>(bd->pixels(), bd->pixels() + size_t(bd->width()) * bd->height());
  }
};

}  // namespace

TEST_F(TextFieldTest, FaceNamesFromTheFontFiles) {
  struct Case {
    const char* file;
    const char* face;
    const char* style;
  };
  const Case cases[] = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVu Sans", "regular"},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "DejaVu Sans Bold", "bold"},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf", "DejaVu Serif Italic", "italic"},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono-BoldOblique.ttf", "DejaVu Sans Mono Bold Oblique", "boldItalic"},
  };
  for (const auto& c : cases) {
    auto f = Font::registerFile(c.file);
    ASSERT_TRUE(f) << c.file;
    EXPECT_EQ(f->fontName, c.face);
    EXPECT_EQ(f->fontStyle, c.style) << c.file;
    EXPECT_EQ(Font::findEmbedded(c.face).get(), f.get());
  }
  EXPECT_FALSE(Font::registerFile("/etc/hostname"));
  EXPECT_FALSE(Font::registerFile("/nonexistent.ttf"));
  EXPECT_FALSE(Font::readNames({1, 2, 3}));
  EXPECT_TRUE(Font::findSystem("DejaVu Sans"));
}

TEST_F(TextFieldTest, MeasurementTable) {
  struct Case {
    std::string text;
    const char* font;
    int size;
    const char* path;
    int lines;
  };
  std::vector<Case> cases = {
      {"Hello, world", "DejaVu Sans", 16, kSans, 1},
      {"Gg", "DejaVu Sans", 8, kSans, 1},
      {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80", "DejaVu Sans", 12, kSans, 1},
      {"two\nlines", "DejaVu Sans", 10, kSans, 2},
      {"trailing\n", "DejaVu Sans", 10, kSans, 2},
  };
  if (std::filesystem::exists(kCjk))
    cases.push_back({"\xE4\xB8\xAD\xE6\x96\x87\xE6\xB5\x8B\xE8\xAF\x95", "Droid Sans Fallback", 14, kCjk, 1});
  for (const auto& c : cases) {
    auto tf = field(c.text, c.font, c.size);
    double widest = 0;
    size_t start = 0;
    while (start <= c.text.size()) {
      size_t nl = c.text.find('\n', start);
      std::string line = c.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      widest = std::max<double>(widest, measured(c.path, c.size, line));
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    EXPECT_EQ(tf->numLines(), c.lines) << c.text;
    EXPECT_EQ(tf->width(), widest) << c.text;
    EXPECT_EQ(tf->textWidth(), widest) << c.text;
    EXPECT_EQ(tf->textHeight(), c.lines * lineHeight(c.path, c.size)) << c.text;
    // The same text and format always give the same size and pixels.
    auto again = field(c.text, c.font, c.size);
    EXPECT_EQ(again->width(), tf->width());
    EXPECT_EQ(pixelsOf(*again), pixelsOf(*tf)) << c.text;
  }
}

TEST_F(TextFieldTest, WrapTable) {
  const std::string cyr = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80 "
                          "\xD0\xB4\xD1\x80\xD1\x83\xD0\xB7\xD1\x8C\xD1\x8F";  // Привет мир друзья
  struct Case {
    std::string text;
    std::string widthOf;  // the field is exactly as wide as this text
    std::vector<std::string> lines;
    const char* font = "DejaVu Sans";
    const char* path = kSans;
  };
  std::vector<Case> cases = {
      {"aaa bbb ccc", "aaa bbb", {"aaa bbb ", "ccc"}},
      {"aaa bbb ccc", "aaa bb", {"aaa ", "bbb ", "ccc"}},
      {"aaa   bbb", "bbb", {"aaa   ", "bbb"}},  // spaces at the line end do not count
      {"abcdefgh", "abc", {"abc", "def", "gh"}},  // a word wider than the field breaks between letters
      {"ab\ncd ef", "cd", {"ab", "cd ", "ef"}},
      {cyr, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80",
       {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80 ",
        "\xD0\xB4\xD1\x80\xD1\x83\xD0\xB7\xD1\x8C\xD1\x8F"}},
  };
  if (std::filesystem::exists(kCjk)) {
    // 中文字符测试: breaks between any two ideographs.
    cases.push_back({"\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE7\xAC\xA6\xE6\xB5\x8B\xE8\xAF\x95",
                     "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97",
                     {"\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", "\xE7\xAC\xA6\xE6\xB5\x8B\xE8\xAF\x95"},
                     "Droid Sans Fallback",
                     kCjk});
    // Latin word then ideographs: a break before the first ideograph.
    cases.push_back({"abc\xE4\xB8\xAD\xE6\x96\x87", "abcd", {"abc", "\xE4\xB8\xAD\xE6\x96\x87"}, "Droid Sans Fallback", kCjk});
  }
  for (const auto& c : cases) {
    const int width = measured(c.path, 12, c.widthOf);
    auto tf = field(c.text, c.font, 12, width);
    ASSERT_EQ(tf->numLines(), static_cast<int>(c.lines.size())) << c.text;
    EXPECT_EQ(tf->width(), width);
    EXPECT_EQ(tf->textHeight(), c.lines.size() * lineHeight(c.path, 12)) << c.text;
    // Each line alone is as many lines as expected: check by laying out the lines' texts.
    std::string joined;
    for (auto& l : c.lines) joined += l;
    std::string flat = c.text;
    flat.erase(std::remove(flat.begin(), flat.end(), '\n'), flat.end());
    EXPECT_EQ(joined, flat) << c.text;
    for (auto& l : c.lines) {
      auto one = field(l, c.font, 12, width);
      EXPECT_EQ(one->numLines(), 1) << c.text << " / " << l;
    }
  }
}

// A paragraph does not end in a line of one ideograph: the line before gives its last one up.
TEST_F(TextFieldTest, NoLoneIdeographOnTheLastLine) {
  if (!std::filesystem::exists(kCjk)) GTEST_SKIP() << "no CJK font";
  const std::string five = "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE7\xAC\xA6\xE6\xB5\x8B";  // 中文字符测
  const std::string four = "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE7\xAC\xA6";                // 中文字符
  auto tf = field(five + "\xE8\xAF\x95", "Droid Sans Fallback", 12, measured(kCjk, 12, five));  // 中文字符测试
  EXPECT_EQ(tf->numLines(), 2);
  EXPECT_EQ(tf->textWidth(), measured(kCjk, 12, four));
}

TEST_F(TextFieldTest, LineEndsAndEmptyText) {
  auto tf = field("a\r\nb\rc");
  EXPECT_EQ(tf->text(), "a\nb\nc");
  EXPECT_EQ(tf->numLines(), 3);
  auto empty = field("");
  EXPECT_EQ(empty->textHeight(), 0);
  EXPECT_EQ(empty->width(), 0);
  EXPECT_EQ(empty->contentBitmap(), nullptr);
  auto space = field(" ");
  EXPECT_EQ(space->textHeight(), lineHeight(kSans, 16));  // a space gives the field a line height
}

// A line break or a space before a code point the face lacks (here a kana voicing mark, which
// joins what stands before it) stays; the code point is a mark of its own.
TEST_F(TextFieldTest, ALineBreakOrSpaceBeforeALackingMarkStays) {
  TTF_Font* f = platform::FontCache::instance().get(kSans, 16, TTF_STYLE_NORMAL);
  ASSERT_FALSE(TTF_GlyphIsProvided32(f, 0x3099));
  ASSERT_TRUE(TTF_GlyphIsProvided32(f, 0xFFFD));
  auto broken = field("ab\n\u3099cd");
  EXPECT_EQ(broken->numLines(), 2);
  EXPECT_EQ(broken->drawnText(), "ab\n\uFFFDcd");
  EXPECT_EQ(field("ab \u3099cd")->drawnText(), "ab \uFFFDcd");
  EXPECT_EQ(field("width\u200DJoiner")->drawnText(), TTF_GlyphIsProvided32(f, 0x200D) ? "width\u200DJoiner" : "widthJoiner");
}

TEST_F(TextFieldTest, FormatRanges) {
  auto tf = field("abcdef");
  auto big = pm::make<TextFormat>();
  big->size = 32.0;
  tf->setTextFormat(*big, 2, 4);
  EXPECT_EQ(tf->getTextFormat(2, 4)->size, 32.0);
  EXPECT_EQ(tf->getTextFormat(0, 2)->size, 16.0);
  EXPECT_FALSE(tf->getTextFormat()->size.has_value());  // mixed
  EXPECT_EQ(tf->getTextFormat()->font, "DejaVu Sans");  // untouched by a format without a font
  EXPECT_EQ(tf->textHeight(), lineHeight(kSans, 32));
  EXPECT_EQ(tf->width(), measured(kSans, 16, "ab") + measured(kSans, 32, "cd") + measured(kSans, 16, "ef"));
  // A begin with end -1 runs to the end; indices are clamped.
  auto red = pm::make<TextFormat>();
  red->color = 0xFF0000u;
  tf->setTextFormat(*red, 4, -1);
  EXPECT_EQ(tf->getTextFormat(4, 6)->color, 0xFF0000u);
  EXPECT_EQ(tf->getTextFormat(0, 4)->color, 0xFFFFFFu);
  tf->setTextFormat(*red, 10, 20);
  tf->setTextFormat(*red, 3, 1);
  EXPECT_EQ(tf->getTextFormat(0, 4)->color, 0xFFFFFFu);
  // -1/-1: the whole text. Null bold is not false.
  auto bold = pm::make<TextFormat>();
  bold->bold = true;
  tf->setTextFormat(*bold);
  EXPECT_EQ(tf->getTextFormat()->bold, true);
  EXPECT_EQ(tf->getTextFormat(4, 6)->color, 0xFF0000u);
  EXPECT_FALSE(pm::make<TextFormat>()->bold.has_value());
  // New text takes the default format again.
  tf->setText("xyz");
  EXPECT_EQ(tf->getTextFormat()->size, 16.0);
  EXPECT_EQ(tf->getTextFormat()->bold, false);
  // The default format is copied both ways.
  auto d = tf->defaultTextFormat();
  d->size = 99.0;
  EXPECT_EQ(tf->defaultTextFormat()->size, 16.0);
}

TEST_F(TextFieldTest, AlignmentPlacesLinesWithoutGutter) {
  // A centred single line in a 160-px field starts at trunc((160 - w) / 2), w the auto-sized width.
  const std::string text = "CREDITS";
  auto left = field(text);
  const double w = left->width();
  auto leftPx = pixelsOf(*left);
  const int lw = left->contentBitmap()->width(), lh = left->contentBitmap()->height();
  for (auto [align, expectedX] : {std::pair{TextFormatAlign::CENTER, std::trunc((160 - w) / 2)},
                                  std::pair{TextFormatAlign::RIGHT, 160 - w}, std::pair{TextFormatAlign::LEFT, 0.0}}) {
    auto tf = field(text, "DejaVu Sans", 16, 160);
    auto f = pm::make<TextFormat>();
    f->align = align;
    tf->setTextFormat(*f);
    auto* bd = tf->contentBitmap();
    ASSERT_TRUE(bd);
    EXPECT_EQ(bd->width(), 160);
    const int ox = static_cast<int>(expectedX);
    for (int y = 0; y < lh; ++y)
      for (int x = 0; x < lw; ++x)
        ASSERT_EQ(bd->getPixel32(x + ox, y), leftPx[size_t(y) * lw + x]) << align << " " << x << "," << y;
  }
}

TEST_F(TextFieldTest, UnknownFaceFallsBackAndTextColourApplies) {
  auto known = field("Abc", "DejaVu Sans");
  auto unknown = field("Abc", "No Such Face");
  EXPECT_EQ(Font::fallbackFace()->fontName, "DejaVu Sans");
  EXPECT_EQ(pixelsOf(*known), pixelsOf(*unknown));
  known->setTextColor(0x12345678);
  EXPECT_EQ(known->textColor(), 0x345678u);
  bool found = false;
  for (uint32_t p : pixelsOf(*known)) found = found || p == 0xFF345678u;
  EXPECT_TRUE(found);
}

// A registered face draws every size from its file as it was when registered: a size first drawn
// after the file is gone, and a size first drawn for another face at the same path, each look as
// the face's own file draws them.
TEST_F(TextFieldTest, ARegisteredFaceDrawsFromItsFileAsRegistered) {
  namespace fs = std::filesystem;
  const std::string mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  const std::string dir = glurbTestOwnFolder("registered_face");
  const std::string copy = dir + "/face.ttf";
  fs::remove_all(dir);
  fs::create_directories(dir);
  // What the system's own copy of a face draws.
  auto asItsFileDraws = [](const std::string& text, const std::string& face, double size) {
    auto tf = field(text, face, size);
    tf->setEmbedFonts(false);
    return pixelsOf(*tf);
  };
  Font::clearRegistry();
  fs::copy_file(kSans, copy);
  ASSERT_TRUE(Font::registerFile(copy));
  EXPECT_EQ(pixelsOf(*field("Ag", "DejaVu Sans", 16)), asItsFileDraws("Ag", "DejaVu Sans", 16));
  fs::remove(copy);
  EXPECT_EQ(pixelsOf(*field("Ag", "DejaVu Sans", 21)), asItsFileDraws("Ag", "DejaVu Sans", 21));
  // Another face at the same path, at the size the first one drew there.
  fs::copy_file(mono, copy);
  ASSERT_TRUE(Font::registerFile(copy));
  EXPECT_EQ(pixelsOf(*field("Ag", "DejaVu Sans Mono", 16)), asItsFileDraws("Ag", "DejaVu Sans Mono", 16));
  fs::remove_all(dir);
}

TEST_F(TextFieldTest, HeadlessScreenshotOfARegisteredFace) {
  auto tf = field("Pebblemint", "DejaVu Sans", 16);
  auto f = pm::make<TextFormat>();
  f->align = TextFormatAlign::CENTER;
  tf->setTextFormat(*f);
  auto stage = platform::BitmapData::create(320, 180, false, 0xFF000000);
  platform::Matrix m(1, 0, 0, 1, 100, 80);
  stage->draw(*tf, &m);
  const std::string dir = glurbTestOwnFolder("screenshots");
  std::filesystem::create_directories(dir);
  stage->savePng(dir + "/textfield.png");
  // White text inside the field's rectangle, black everywhere else.
  int white = 0, outside = 0;
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 320; ++x) {
      uint32_t p = stage->getPixel32(x, y);
      bool inField = x >= 100 && x < 100 + std::ceil(tf->width()) && y >= 80 && y < 80 + tf->textHeight();
      if (p == 0xFFFFFFFFu) white += inField;
      if (!inField && p != 0xFF000000u) ++outside;
    }
  EXPECT_GT(white, 50);
  EXPECT_EQ(outside, 0);
  auto back = platform::BitmapData::loadFile(dir + "/textfield.png");
  EXPECT_EQ(back->getPixel32(0, 0), 0xFF000000u);
  std::filesystem::remove_all(dir);
}

// The splash caption: a field on the stage as wide as the stage, centred text, faded by alpha.
TEST_F(TextFieldTest, CaptionOnTheStage) {
  auto stage = pm::make<platform::Stage>(320, 180, 0x000000);
  auto tf = pm::make<TextField>();
  tf->selectable = false;
  tf->setEmbedFonts(true);
  tf->setDefaultTextFormat(*pm::make<TextFormat>("DejaVu Sans", 16.0, 0xFFFFFFu, std::nullopt, std::nullopt,
                                                  std::nullopt, std::nullopt, std::nullopt, TextFormatAlign::CENTER));
  tf->setText("Pebblemint");
  stage->addChild(*tf);
  tf->setWidth(320);
  tf->y = 100;
  const double w = measured(kSans, 16, "Pebblemint");
  const int left = static_cast<int>(std::trunc((320 - w) / 2));
  auto frame = platform::BitmapData::create(320, 180, false, 0);
  auto render = [&] { stage->renderTo(platform::RasterTarget{frame->pixels(), 320, 180, true}); };
  render();
  frame->markModified();
  int lit = 0, stray = 0, minX = 320;
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 320; ++x) {
      const uint32_t p = frame->getPixel32(x, y);
      if (p == 0xFF000000u) continue;
      const bool inside = x >= left && x < left + w + 1 && y >= 100 && y < 100 + tf->textHeight();
      (inside ? lit : stray)++;
      minX = std::min(minX, x);
    }
  EXPECT_GT(lit, 50);
  EXPECT_EQ(stray, 0);
  EXPECT_LE(minX - left, 3);  // the first glyph's side bearing only
  // Half alpha: the brightest pixel is about half white.
  tf->alpha = 0.5;
  render();
  uint32_t brightest = 0;
  for (int i = 0; i < 320 * 180; ++i) brightest = std::max(brightest, frame->pixels()[i] & 0xFF);
  EXPECT_NEAR(static_cast<int>(brightest), 128, 2);
}
