/*
 * Exercises PmColor as a packed 32-bit value with alpha in the top byte, then red, green and blue.
 * Colors are built from channels, text and color models, then changed, blended or turned into
 * harmonies, and the result is mostly compared as a whole hexadecimal word. Such a comparison also
 * catches a change in a channel the operation should have left alone. Several expected values
 * depend on how a fraction becomes a byte, so the rounding is part of what is tested.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "pebblemint/util/PmColor.h"

namespace {
uint32_t u(PmColor c) { return c.u32(); }
}  // namespace

TEST(PmColor, FromChannels) {
  // Channels are clamped to 0..255: 300 becomes FF and -5 becomes 00, while 128 is 80. Alpha is
  // left out and defaults to FF.
  EXPECT_EQ(u(PmColor::fromRGB(300, -5, 128)), 0xFFFF0080u);
  EXPECT_EQ(u(PmColor::fromRGB(0, 0, 0, 0)), 0x00000000u);
  // 0.5 * 255 is 127.5, which rounds up to 128 (80).
  EXPECT_EQ(u(PmColor::fromRGBFloat(0.5, 0, 0)), 0xFF800000u);
  EXPECT_EQ(u(PmColor()), 0u);
  EXPECT_EQ(u(PmColor::fromInt(-1)), 0xFFFFFFFFu);
}

TEST(PmColor, FromString) {
  struct Case {
    const char* text;
    // An empty optional marks a text that must be refused.
    std::optional<uint32_t> color;
  } cases[] = {
      {"#ff0000", 0xFFFF0000u},   {"0XFF0000", 0xFFFF0000u}, {"0x80FF0000", 0x80FF0000u},
      {"0x00FF0000", 0x00FF0000u}, {"  red  ", 0xFFFF0000u},  {"TrAnSpArEnT", 0x00000000u},
      {"#fff", std::nullopt},      {"#fffff", std::nullopt},  {"#fffffff", std::nullopt},
      {"ff0000", std::nullopt},    {"#gg0000", std::nullopt}, {"chartreuse", std::nullopt},
  };
  for (auto& c : cases) {
    auto got = PmColor::fromString(c.text);
    // Stops the test on a mismatch, so the expected color below is read only when both sides hold
    // a value.
    ASSERT_EQ(got.has_value(), c.color.has_value()) << c.text;
    if (got) {
      EXPECT_EQ(u(*got), *c.color) << c.text;
    }
  }
}

TEST(PmColor, TextForms) {
  PmColor c(0xFF00FF80u);
  EXPECT_EQ(c.toHexString(), "0xFF00FF80");
  // The first flag includes alpha and the second the 0x prefix.
  EXPECT_EQ(c.toHexString(false, true), "0x00FF80");
  EXPECT_EQ(c.toWebString(), "#00FF80");
  EXPECT_EQ(PmColor(0x80FF0000u).toHexString(false, false), "FF0000");
}

TEST(PmColor, Blending) {
  // The halfway value 127.5 is cut to 7F here, where fromRGBFloat rounds it to 80.
  EXPECT_EQ(u(PmColor::interpolate(PmColor::BLACK, PmColor::WHITE)), 0xFF7F7F7Fu);
  // Alpha is interpolated like the other channels, from 00 to 7F.
  EXPECT_EQ(u(PmColor::interpolate(PmColor::TRANSPARENT, PmColor::WHITE, 0.5)), 0x7F7F7F7Fu);
  EXPECT_EQ(u(PmColor::interpolate(PmColor::RED, PmColor::BLUE, 0)), u(PmColor::RED));
  EXPECT_EQ(u(PmColor::interpolate(PmColor::RED, PmColor::BLUE, 1)), u(PmColor::BLUE));
  auto g = PmColor::gradient(PmColor::BLACK, PmColor::WHITE, 3);
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(u(g[0]), 0xFF000000u);
  EXPECT_EQ(u(g[1]), 0xFF7F7F7Fu);
  EXPECT_EQ(u(g[2]), 0xFFFFFFFFu);
  EXPECT_TRUE(PmColor::gradient(PmColor::BLACK, PmColor::WHITE, 0).empty());
  EXPECT_TRUE(PmColor::gradient(PmColor::BLACK, PmColor::WHITE, -1).empty());
  auto one = PmColor::gradient(PmColor::BLACK, PmColor::WHITE, 1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(u(one[0]), 0u);
  // The ease function maps the position of each step. This one returns 1 throughout, so even the
  // first entry is the end color.
  auto eased = PmColor::gradient(PmColor::BLACK, PmColor::WHITE, 2, [](double) { return 1.0; });
  EXPECT_EQ(u(eased[0]), 0xFFFFFFFFu);
  // Channels multiply as fractions of 255: 128 * 128 / 255 is about 64 (40). The alpha of 80 is
  // not carried over; the result is opaque.
  EXPECT_EQ(u(PmColor::multiply(PmColor(0x80FF8000u), PmColor(0xFF808080u))), 0xFF804000u);
  EXPECT_EQ(u(PmColor::add(PmColor::GRAY, PmColor::GRAY)), 0xFFFFFFFFu);
  // Channels stop at 0 instead of wrapping, and alpha is not subtracted.
  EXPECT_EQ(u(PmColor::subtract(PmColor::RED, PmColor::WHITE)), 0xFF000000u);
  EXPECT_EQ(u(PmColor(0x80FF0000u).getInverted()), 0x8000FFFFu);
  EXPECT_EQ(u(PmColor(0x80FF0000u).to24Bit()), 0x00FF0000u);
}

TEST(PmColor, Channels) {
  EXPECT_EQ(PmColor::WHITE.get_alpha(), 255);
  EXPECT_EQ(static_cast<int32_t>(PmColor::WHITE), -1);
  PmColor c = PmColor::BLACK;
  // The setter returns the value it was given, while the stored channel is clamped to 255.
  EXPECT_EQ(c.set_redFloat(2.0), 2.0);
  EXPECT_EQ(c.get_red(), 255);
  c.set_alphaFloat(0.5);
  EXPECT_EQ(c.get_alpha(), 128);
  EXPECT_EQ(c.set_red(300), 300);
  EXPECT_EQ(c.get_red(), 255);
  c.set_green(-4);
  EXPECT_EQ(c.get_green(), 0);
  // NaN is stored as 0.
  c.set_blueFloat(NAN);
  EXPECT_EQ(c.get_blue(), 0);
  EXPECT_EQ(u(c.setRGB(1, 2, 3, 4)), 0x04010203u);
  EXPECT_EQ(c.get_alphaFloat(), 4 / 255.0);
  EXPECT_EQ(PmColor().boundChannel(-3), 0);
  EXPECT_EQ(PmColor().boundChannel(256), 255);
  EXPECT_EQ(PmColor::colorLookup().size(), 15u);
  EXPECT_EQ(PmColor::colorLookup()[0].first, "TRANSPARENT");
  EXPECT_EQ(PmColor::colorLookup()[14].first, "CYAN");
}

TEST(PmColor, FromModels) {
  // A hue of 390 acts as 30, where green is 127.5, stored as 80. Negative hues do not wrap round:
  // -30 gives red instead of the color at 330, and -90 gives 0. The fifth CMYK argument is alpha.
  struct Case {
    PmColor got;
    uint32_t expected;
  } cases[] = {
      {PmColor::fromHSB(120, 1, 1), 0xFF00FF00u},      {PmColor::fromHSB(390, 1, 1), 0xFFFF8000u},
      {PmColor::fromHSB(360, 1, 1), 0xFFFF0000u},      {PmColor::fromHSB(-90, 1, 1), 0x00000000u},
      {PmColor::fromHSB(-30, 1, 1), 0xFFFF0000u},      {PmColor::fromHSL(0, 1, 0.5), 0xFFFF0000u},
      {PmColor::fromHSB(240, 1, 0.5), 0xFF000080u},    {PmColor::fromCMYK(0, 1, 1, 0), 0xFFFF0000u},
      {PmColor::fromCMYK(0, 0, 0, 0.5), 0xFF808080u},  {PmColor::fromCMYK(0, 0, 0, 0, 0.5), 0x80FFFFFFu},
  };
  int i = 0;
  for (auto& c : cases) EXPECT_EQ(u(c.got), c.expected) << "case " << i++;
}

TEST(PmColor, ModelProperties) {
  EXPECT_EQ(PmColor::GRAY.get_hue(), 0);
  EXPECT_EQ(PmColor::GRAY.get_saturation(), 0);
  EXPECT_EQ(PmColor::GRAY.get_lightness(), 128 / 255.0);
  EXPECT_EQ(PmColor::BLUE.get_hue(), 240);
  EXPECT_EQ(PmColor::CYAN.get_hue(), 180);
  // The hue is computed in floating point, so these two miss 120 and 60 by a rounding error. The
  // exact doubles are expected, so reordering the arithmetic can fail the test.
  EXPECT_EQ(PmColor::LIME.get_hue(), 120.00000000000001);
  EXPECT_EQ(PmColor::YELLOW.get_hue(), 59.99999999999999);
  // Black has brightness 0, which leaves its saturation undefined.
  EXPECT_TRUE(std::isnan(PmColor::BLACK.get_saturation()));
}

TEST(PmColor, ModelWrites) {
  PmColor c = PmColor::RED;
  c.set_hue(120);
  EXPECT_EQ(u(c), 0xFF00FF00u);
  c = PmColor::RED;
  c.set_hue(-90);
  EXPECT_EQ(u(c), u(PmColor::RED));
  c = PmColor::RED;
  c.set_saturation(0);
  EXPECT_EQ(u(c), 0xFFFFFFFFu);
  c = PmColor::RED;
  c.set_lightness(1);
  EXPECT_EQ(u(c), 0xFFFFFFFFu);
  c = PmColor::BLACK;
  // Black's NaN saturation spreads to the channels, and NaN is stored as 0, so the color stays
  // black.
  c.set_brightness(0.5);
  EXPECT_EQ(u(c), u(PmColor::BLACK));
}

TEST(PmColor, DarkenLightenAndHarmonies) {
  // The default factor is 0.2: 255 * 0.8 is 204 (CC).
  EXPECT_EQ(u(PmColor::WHITE.getDarkened()), 0xFFCCCCCCu);
  EXPECT_EQ(u(PmColor::RED.getDarkened()), 0xFFCC0000u);
  EXPECT_EQ(u(PmColor::RED.getLightened(0.5)), 0xFFFF8080u);
  EXPECT_EQ(u(PmColor::BLACK.getLightened()), u(PmColor::BLACK));
  EXPECT_EQ(u(PmColor::RED.getComplementHarmony()), 0xFF00FFFFu);
  EXPECT_EQ(u(PmColor::GRAY.getComplementHarmony()), u(PmColor::GRAY));
  EXPECT_EQ(u(PmColor(0x80FF0000u).getComplementHarmony()), 0x8000FFFFu);
  // The hue just under 60 is cut to 59 before 180 is added. At 239 green still has 1/60 of 255,
  // about 4, so the result is not pure blue.
  EXPECT_EQ(u(PmColor::YELLOW.getComplementHarmony()), 0xFF0004FFu);
  HarmonyColors a = PmColor::RED.getAnalogousHarmony();
  EXPECT_EQ(u(a.original), u(PmColor::RED));
  // Warmer is 30 degrees below the hue (330) and colder 30 above it. The split complement below
  // does the same around 180, giving 150 and 210.
  EXPECT_EQ(u(a.warmer), 0xFFFF0080u);
  EXPECT_EQ(u(a.colder), 0xFFFF8000u);
  HarmonyColors s = PmColor::RED.getSplitComplementHarmony();
  EXPECT_EQ(u(s.warmer), 0xFF00FF80u);
  EXPECT_EQ(u(s.colder), 0xFF0080FFu);
  TriadicColors t = PmColor::RED.getTriadicHarmony();
  EXPECT_EQ(u(t.color1), 0xFFFF0000u);
  EXPECT_EQ(u(t.color2), 0xFF00FF00u);
  EXPECT_EQ(u(t.color3), 0xFF0000FFu);
}

TEST(PmColor, ColorWheelAndInfo) {
  auto wheel = PmColor::getHSBColorWheel();
  ASSERT_EQ(wheel.size(), 360u);
  // The index is the hue in degrees.
  EXPECT_EQ(u(wheel[0]), 0xFFFF0000u);
  EXPECT_EQ(u(wheel[60]), 0xFFFFFF00u);
  EXPECT_EQ(u(wheel[120]), 0xFF00FF00u);
  EXPECT_EQ(u(wheel[240]), 0xFF0000FFu);
  // The argument is the alpha of the whole wheel, clamped like other channels.
  EXPECT_EQ(PmColor::getHSBColorWheel(0)[10].get_alpha(), 0);
  EXPECT_EQ(PmColor::getHSBColorWheel(300)[10].get_alpha(), 255);
  EXPECT_EQ(PmColor::RED.getColorInfo(),
            "0xFFFF0000\nAlpha: 255 Red: 255 Green: 0 Blue: 0\nHue: 0 Saturation: 1 Brightness: 1 Lightness: 0.5");
  std::string info = PmColor(0xFF336699u).getColorInfo();
  // Only the last line is compared. For 51, 102, 153 the saturation is 102 / 153, shown as 0.67,
  // and the lightness is 204 / 510, or 0.4.
  EXPECT_EQ(info.substr(info.rfind('\n') + 1), "Hue: 210 Saturation: 0.67 Brightness: 0.6 Lightness: 0.4");
}
