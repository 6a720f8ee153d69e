/*
 * Gives a packed integer the interface of a colour while staying as cheap to copy as the integer.
 * It converts implicitly from and to integers, so it can be passed wherever a raw colour is
 * expected. Getters decode the bytes on demand and setters change the object in place, while the
 * from... functions and the variants build new values. The harmony methods hand back small structs
 * of such values.
 */
#pragma once
// PmColor: a 32-bit ARGB colour (0xAARRGGBB) held as a plain signed integer, with named
// constants, channel properties, construction from channels and text, text forms, blending, the
// CMYK, HSB and HSL colour models, darker and lighter variants and colour harmonies.
//
// Float channels become integer channels by the float rule: value × 255 rounded half up,
// clamped to 0..255, not-a-number giving 0.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Declared ahead because they hold PmColor by value and can be defined only once the class is
// complete; the methods below need just their names.
struct HarmonyColors;
struct TriadicColors;

class PmColor {
 public:
  // Opaque colours are negative when read as a number, since alpha fills the sign bit: WHITE is
  // -1.
  int32_t value = 0;

  constexpr PmColor() = default;
  // Takes the bits as they stand and adds no alpha: 0xFF0000 is a fully transparent red, not an
  // opaque one.
  constexpr PmColor(int32_t v) : value(v) {}
  constexpr PmColor(uint32_t v) : value(static_cast<int32_t>(v)) {}
  // Because of this conversion, the built-in + on two colours adds the packed integers, and
  // channels can carry into each other; add() works by channel.
  constexpr operator int32_t() const { return value; }
  constexpr uint32_t u32() const { return static_cast<uint32_t>(value); }
  // Alpha counts too: TRANSPARENT and BLACK have the same red, green and blue but are not equal.
  friend constexpr bool operator==(PmColor a, PmColor b) { return a.value == b.value; }

  // Only declared here, because a class cannot hold constexpr objects of its own type before it is
  // complete; the values follow below the class.
  static const PmColor TRANSPARENT;
  static const PmColor WHITE;
  static const PmColor GRAY;
  static const PmColor BLACK;
  static const PmColor GREEN;
  static const PmColor LIME;
  static const PmColor YELLOW;
  static const PmColor ORANGE;
  static const PmColor RED;
  static const PmColor PURPLE;
  static const PmColor BLUE;
  static const PmColor BROWN;
  static const PmColor PINK;
  static const PmColor MAGENTA;
  static const PmColor CYAN;
  // The fifteen constants under their upper-case names, in the order above.
  static const std::vector<std::pair<std::string, PmColor>>& colorLookup();

  static PmColor _new(int32_t v = 0) { return PmColor(v); }
  static PmColor fromInt(int32_t v) { return PmColor(v); }
  static PmColor fromRGB(int red, int green, int blue, int alpha = 255);
  static PmColor fromRGBFloat(double red, double green, double blue, double alpha = 1);
  static PmColor fromCMYK(double cyan, double magenta, double yellow, double black, double alpha = 1);
  static PmColor fromHSB(double hue, double saturation, double brightness, double alpha = 1);
  static PmColor fromHSL(double hue, double saturation, double lightness, double alpha = 1);
  // A colour from "0x"/"#" and six or eight hex digits, or from one of the fifteen names.
  static std::optional<PmColor> fromString(const std::string& str);
  static std::vector<PmColor> getHSBColorWheel(int alpha = 255);
  static PmColor interpolate(PmColor color1, PmColor color2, double factor = 0.5);
  // The ease function receives a position from 0 to 1 and returns the one to use.
  static std::vector<PmColor> gradient(PmColor color1, PmColor color2, int steps,
                                       const std::function<double(double)>& ease = nullptr);
  static PmColor multiply(PmColor lhs, PmColor rhs);
  static PmColor add(PmColor lhs, PmColor rhs);
  static PmColor subtract(PmColor lhs, PmColor rhs);

  // Changes this object and returns a copy of it, so a further call chained on the result alters
  // the copy and not the original. Leaving alpha out makes the colour opaque, whatever it was
  // before.
  PmColor setRGB(int red, int green, int blue, int alpha = 255);
  PmColor setRGBFloat(double red, double green, double blue, double alpha = 1);
  PmColor setCMYK(double cyan, double magenta, double yellow, double black, double alpha = 1);
  // Alpha has no default here or in setHSL, unlike in fromHSB and fromHSL, so callers must pass
  // the present alpha to keep it.
  PmColor setHSB(double hue, double saturation, double brightness, double alpha);
  PmColor setHSL(double hue, double saturation, double lightness, double alpha);
  PmColor setHSChromaMatch(double hue, double saturation, double chroma, double match, double alpha);

  // Clears the alpha byte, so the result drawn as ARGB would be fully transparent.
  PmColor to24Bit() const { return PmColor(value & 0xFFFFFF); }
  std::string toHexString(bool alpha = true, bool prefix = true) const;
  std::string toWebString() const;
  PmColor getInverted() const;
  std::string getColorInfo() const;
  PmColor getDarkened(double factor = 0.2) const;
  PmColor getLightened(double factor = 0.2) const;
  PmColor getComplementHarmony() const;
  HarmonyColors getAnalogousHarmony(int threshold = 30) const;
  HarmonyColors getSplitComplementHarmony(int threshold = 30) const;
  TriadicColors getTriadicHarmony() const;

  int boundChannel(int v) const { return v < 0 ? 0 : (v > 255 ? 255 : v); }
  PmColor getThis() const { return *this; }
  void validate() const {}

  // Shifting a negative value can bring in copies of the sign bit; the mask removes them.
  int get_red() const { return (value >> 16) & 0xFF; }
  int get_green() const { return (value >> 8) & 0xFF; }
  int get_blue() const { return value & 0xFF; }
  // Shifts the unsigned form, so opaque gives 255 where the signed value would give -1.
  int get_alpha() const { return static_cast<int>(u32() >> 24); }
  int set_red(int v);
  int set_green(int v);
  int set_blue(int v);
  int set_alpha(int v);
  // Steps of 1/255: after set_redFloat(0.5) the byte is 128 and this returns about 0.502.
  double get_redFloat() const { return get_red() / 255.0; }
  double get_greenFloat() const { return get_green() / 255.0; }
  double get_blueFloat() const { return get_blue() / 255.0; }
  double get_alphaFloat() const { return get_alpha() / 255.0; }
  double set_redFloat(double v);
  double set_greenFloat(double v);
  double set_blueFloat(double v);
  double set_alphaFloat(double v);

  double get_cyan() const;
  double get_magenta() const;
  double get_yellow() const;
  double get_black() const;
  // In degrees, while the other model components are fractions.
  double get_hue() const;
  double get_saturation() const;
  double get_brightness() const;
  double get_lightness() const;
  double set_cyan(double v);
  double set_magenta(double v);
  double set_yellow(double v);
  double set_black(double v);
  double set_hue(double v);
  double set_saturation(double v);
  double set_brightness(double v);
  double set_lightness(double v);
  double maxColor() const;
  double minColor() const;

  // The float rule and the truncation rule of channels.
  static int floatChannel(double v);
  // Used for blending, where 127.5 becomes 127; the float rule would have rounded it up.
  static int truncChannel(double v);

 private:
  // The shift selects the byte: 24 alpha, 16 red, 8 green, 0 blue. Values outside 0..255 are
  // clamped.
  void setChannel(int shift, int v);
};

inline constexpr PmColor PmColor::TRANSPARENT{0x00000000u};
inline constexpr PmColor PmColor::WHITE{0xFFFFFFFFu};
inline constexpr PmColor PmColor::GRAY{0xFF808080u};
inline constexpr PmColor PmColor::BLACK{0xFF000000u};
// Half-strength green; the full green channel is LIME.
inline constexpr PmColor PmColor::GREEN{0xFF008000u};
inline constexpr PmColor PmColor::LIME{0xFF00FF00u};
inline constexpr PmColor PmColor::YELLOW{0xFFFFFF00u};
inline constexpr PmColor PmColor::ORANGE{0xFFFFA500u};
inline constexpr PmColor PmColor::RED{0xFFFF0000u};
inline constexpr PmColor PmColor::PURPLE{0xFF800080u};
inline constexpr PmColor PmColor::BLUE{0xFF0000FFu};
inline constexpr PmColor PmColor::BROWN{0xFF8B4513u};
inline constexpr PmColor PmColor::PINK{0xFFFFC0CBu};
inline constexpr PmColor PmColor::MAGENTA{0xFFFF00FFu};
inline constexpr PmColor PmColor::CYAN{0xFF00FFFFu};

// Filled by position in the harmony methods, so the field order must stay. The second field takes
// the hue minus the threshold, the third the hue plus it.
struct HarmonyColors {
  PmColor original;
  PmColor warmer;
  PmColor colder;
};

// The first is the starting colour itself, the others follow at steps of about 120 degrees.
struct TriadicColors {
  PmColor color1;
  PmColor color2;
  PmColor color3;
};
