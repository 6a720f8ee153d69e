// The debugger overlay's container, layout names and text-field factory, and the five log styles.
#include <gtest/gtest.h>

#include "core/Enum.h"
#include "pebblemint/system/PmAssets.h"
#include "pebblemint/system/debug/DebuggerUtil.h"
#include "pebblemint/system/debug/GraphicCloseButton.h"
#include "pebblemint/system/debug/GraphicWindowHandle.h"
#include "pebblemint/system/debug/interaction/GraphicInteractive.h"
#include "pebblemint/system/debug/interaction/tools/GraphicCursorCross.h"
#include "pebblemint/system/debug/interaction/tools/GraphicMoverTool.h"
#include "pebblemint/system/debug/PmDebugger.h"
#include "pebblemint/system/debug/PmDebuggerLayout.h"
#include "pebblemint/system/debug/log/LogStyle.h"
#include "platform/text/TextFormat.h"

using platform::TextFieldAutoSize;

// No arguments are passed, so these are the factory's own defaults: position 0, 0, size 12 and
// opaque white.
TEST(DebuggerUtil, DefaultFieldIsOpaqueWhiteTwelvePointSingleLine) {
  auto f = DebuggerUtil::createTextField();
  EXPECT_EQ(f->x, 0);
  EXPECT_EQ(f->y, 0);
  EXPECT_FALSE(f->multiline);
  EXPECT_FALSE(f->wordWrap());
  EXPECT_TRUE(f->embedFonts());
  EXPECT_FALSE(f->selectable);
  EXPECT_EQ(f->autoSize(), TextFieldAutoSize::LEFT);
  EXPECT_EQ(f->alpha, 1.0);
  auto format = f->defaultTextFormat();
  EXPECT_EQ(format->font, std::optional<std::string>(PmAssets::FONT_DEBUGGER));
  EXPECT_EQ(format->size, std::optional<double>(12));
  EXPECT_EQ(format->color, std::optional<uint32_t>(0xFFFFFF));
  // It grows to the right with its text, in the debugger's own face.
  f->setText("watch");
  // The same field is measured twice, so the first width has to be read before the text is
  // replaced.
  double five = f->width();
  f->setText("watch window");
  EXPECT_GT(five, 0);
  EXPECT_GT(f->width(), five);
}

// The top byte of the colour is divided by 255 for the field's alpha, and the low 24 bits go to
// the text format: 0x80FF0000 gives alpha 128 / 255, about 0.502, and colour 0xFF0000. A top byte
// of 0 gives an invisible field, not a default opacity.
TEST(DebuggerUtil, ColourAlphaByteBecomesTheFieldsAlpha) {
  const struct {
    uint32_t color;
    uint32_t rgb;
    double alpha;
  } cases[] = {{0x80FF0000, 0xFF0000, 128.0 / 255}, {0x00FFFFFF, 0xFFFFFF, 0}, {0xFF5CF878, 0x5CF878, 1}};
  for (auto& c : cases) {
    // A fractional x and a negative y must come through unrounded and unclamped.
    auto f = DebuggerUtil::createTextField(3.5, -1, c.color, 24);
    EXPECT_EQ(f->defaultTextFormat()->color, std::optional<uint32_t>(c.rgb)) << std::hex << c.color;
    EXPECT_DOUBLE_EQ(f->alpha, c.alpha) << std::hex << c.color;
    EXPECT_EQ(f->defaultTextFormat()->size, std::optional<double>(24));
    EXPECT_EQ(f->x, 3.5);
    EXPECT_EQ(f->y, -1);
  }
}

// initTextField returns the field it was handed, so addresses are compared; the text is set first
// to show that preparing doesn't clear it.
TEST(DebuggerUtil, PreparingKeepsTextAndFixSizeKeepsTheBitmap) {
  auto f = pm::make<platform::TextField>();
  f->setText("kept");
  EXPECT_EQ(&DebuggerUtil::initTextField(*f, 1, 2), f.get());
  EXPECT_EQ(f->text(), "kept");
  // At widths 1, 8 and 300 fixSize must hand back the same object, not a copy of equal size.
  for (int w : {1, 8, 300}) {
    auto b = platform::BitmapData::create(w, 3);
    EXPECT_EQ(DebuggerUtil::fixSize(b).get(), b.get());
  }
}

// The overlay's icons come from the content pipeline at their fixed sizes, whatever size is asked.
TEST(DebuggerUtil, IconsHaveTheirSizesAndThePipelinesPixels) {
  // The close button is asked for 40 x 40 yet measures 8 x 8, and the cross is asked for 0 x 0 yet
  // measures 11 x 11.
  const pm::Ref<platform::BitmapData> icons[] = {pm::make<GraphicWindowHandle>(), pm::make<GraphicCloseButton>(40, 40),
                                                 pm::make<GraphicInteractive>(), pm::make<GraphicCursorCross>(0, 0),
                                                 pm::make<GraphicMoverTool>()};
  const int sizes[][2] = {{10, 10}, {8, 8}, {11, 11}, {11, 11}, {11, 11}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(icons[i]->width(), sizes[i][0]) << i;
    EXPECT_EQ(icons[i]->height(), sizes[i][1]) << i;
    // A pixel counts as opaque as soon as its alpha byte is not 0, so partly transparent edges
    // land there too.
    int opaque = 0, clear = 0;
    for (int y = 0; y < icons[i]->height(); ++y)
      for (int x = 0; x < icons[i]->width(); ++x) (icons[i]->getPixel32(x, y) >> 24 ? opaque : clear)++;
    EXPECT_GT(opaque, 4) << i;  // a drawn picture on a clear ground
    EXPECT_GT(clear, 4) << i;
  }
}

TEST(PmDebugger, IsAnEmptyContainerAndLayoutsKeepTheirOrder) {
  auto d = pm::make<PmDebugger>();
  EXPECT_EQ(d->numChildren(), 0);
  EXPECT_TRUE(d->getClass().isSubclassOf(platform::Sprite::staticClass()));
  const char* names[] = {"STANDARD", "MICRO", "BIG", "TOP", "LEFT", "RIGHT"};
  // Casting the index makes declaration order part of the check: moving a layout shifts the names,
  // and index 2, for example, must stay BIG.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(pm::enumName(static_cast<PmDebuggerLayout>(i)), names[i]);
}

TEST(LogStyle, FiveSharedStyles) {
  const struct {
    LogStyle* style;
    const char* prefix;
    const char* color;
    bool sound;
    bool console;
  } cases[] = {{LogStyle::NORMAL.get(), "", "FFFFFF", false, false},
               {LogStyle::WARNING.get(), "[WARNING] ", "D9F85C", true, true},
               {LogStyle::ERROR.get(), "[ERROR] ", "FF8888", true, true},
               {LogStyle::NOTICE.get(), "[NOTICE] ", "5CF878", false, false},
               {LogStyle::CONSOLE.get(), "&#62; ", "5A96FA", false, false}};
  for (auto& c : cases) {
    // A fatal check, since the lines below dereference the pointer; a failure ends the whole test,
    // not just this round.
    ASSERT_NE(c.style, nullptr);
    EXPECT_EQ(c.style->prefix, c.prefix);
    EXPECT_EQ(c.style->color, c.color);
    EXPECT_EQ(c.style->size, 12);
    EXPECT_FALSE(c.style->bold || c.style->italic || c.style->underlined);
    EXPECT_EQ(c.style->errorSound.has_value(), c.sound) << c.prefix;
    EXPECT_EQ(c.style->openConsole, c.console) << c.prefix;
    EXPECT_FALSE(c.style->callbackFunction);
  }
  // Warnings and errors beep with the engine's beep.
  EXPECT_EQ(LogStyle::WARNING->errorSound, std::optional<std::string>(PmAssets::SOUND_BEEP));
  EXPECT_EQ(LogStyle::ERROR->errorSound, LogStyle::WARNING->errorSound);
}

TEST(LogStyle, OmittedOrNullArgumentsTakeTheDefaults) {
  auto plain = pm::make<LogStyle>();
  auto& normal = *LogStyle::NORMAL;
  EXPECT_EQ(plain->prefix, normal.prefix);
  EXPECT_EQ(plain->color, normal.color);
  EXPECT_EQ(plain->size, normal.size);
  EXPECT_EQ(plain->errorSound, normal.errorSound);
  EXPECT_EQ(plain->openConsole, normal.openConsole);
  // An empty optional stands for null: prefix and colour fall back to their defaults while the
  // later positional arguments still apply.
  auto nulls = pm::make<LogStyle>(std::nullopt, std::nullopt, 20, true);
  EXPECT_EQ(nulls->prefix, "");
  EXPECT_EQ(nulls->color, "FFFFFF");
  EXPECT_EQ(nulls->size, 20);
  EXPECT_TRUE(nulls->bold);
  int called = 0;
  // The lambda holds the counter by reference, so the counter is declared first and outlives the
  // style. A count of 1 after one direct call also shows that construction doesn't run the
  // callback.
  auto custom = pm::make<LogStyle>("> ", "123456", 9, false, true, true, "snd", false, [&] { ++called; });
  EXPECT_TRUE(custom->italic && custom->underlined);
  EXPECT_EQ(custom->errorSound, std::optional<std::string>("snd"));
  custom->callbackFunction();
  EXPECT_EQ(called, 1);
}
