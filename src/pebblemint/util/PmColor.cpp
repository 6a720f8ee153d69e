/*
 * Packs four 0..255 channels into one ARGB integer and converts between that and text, CMYK, HSB
 * and HSL. The setters here all end in setChannel, which clamps and writes one byte. The model
 * getters store nothing of their own: they compute from the current bytes, so setting one
 * component reads the others back and rebuilds the whole colour. HSB and HSL differ in how they
 * reach chroma and match, then share setHSChromaMatch. The name table and the pattern are built
 * once and read by fromString.
 */
#include "pebblemint/util/PmColor.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cctype>
#include <cmath>

#include "core/Numbers.h"
#include "pebblemint/math/PmMath.h"
#include "pebblemint/util/PmStringUtil.h"

namespace {

struct ColorRegex {
  // Stays null if the pattern fails to compile; fromString then tries the names alone.
  pcre2_code* code = nullptr;
  ColorRegex() {
    int err = 0;
    PCRE2_SIZE off = 0;
    // Group 1 is the prefix, group 2 all the digits, group 3 the last pair. The anchors make the
    // whole text count, so seven digits or trailing words do not match.
    code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>("^(0x|#)(([A-F0-9]{2}){3,4})$"), PCRE2_ZERO_TERMINATED,
                         PCRE2_CASELESS, &err, &off, nullptr);
  }
  ~ColorRegex() { pcre2_code_free(code); }
};

const ColorRegex& colorRegex() {
  static const ColorRegex re;
  return re;
}

std::string upper(std::string s) {
  // toupper is undefined for a negative argument, which a plain char may be, hence the cast to
  // unsigned char first.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

const char* HEX = "0123456789ABCDEF";
// Gives two digits, high nibble first: 165 is 10 and 5, so "A5". Bits above the low eight are
// dropped.
std::string hex2(int v) { return std::string{HEX[(v >> 4) & 15], HEX[v & 15]}; }

}  // namespace

// Set up at start-up, with the constants: the name table, then the pattern.
[[maybe_unused]] static const bool colorStaticsReady = (PmColor::colorLookup(), colorRegex(), true);

const std::vector<std::pair<std::string, PmColor>>& PmColor::colorLookup() {
  // Being local to the function, the table is ready whenever it is first asked for, even by
  // another start-up initialiser; the constants it copies are constexpr and need no start-up
  // order.
  static const std::vector<std::pair<std::string, PmColor>> table = {
      {"TRANSPARENT", TRANSPARENT}, {"WHITE", WHITE},   {"GRAY", GRAY},   {"BLACK", BLACK},
      {"GREEN", GREEN},             {"LIME", LIME},     {"YELLOW", YELLOW}, {"ORANGE", ORANGE},
      {"RED", RED},                 {"PURPLE", PURPLE}, {"BLUE", BLUE},   {"BROWN", BROWN},
      {"PINK", PINK},               {"MAGENTA", MAGENTA}, {"CYAN", CYAN}};
  return table;
}

// 0.5 becomes 127.5 + 0.5 = 128. The range is settled before the conversion, so toInt32 receives a
// value from 0 to 255.
int PmColor::floatChannel(double v) {
  double r = std::floor(v * 255 + 0.5);
  if (!(r >= 0)) return 0;  // also not-a-number
  if (r > 255) return 255;
  return pm::toInt32(r);
}

// Drops the fraction instead of rounding: 254.9 gives 254. The negated test sends not-a-number to
// 0 as well as negative values.
int PmColor::truncChannel(double v) {
  double r = std::trunc(v);
  if (!(r >= 0)) return 0;
  if (r > 255) return 255;
  return pm::toInt32(r);
}

// Clears one byte, then fills it with the clamped value. With shift 16 and v 300, 0xFF0000FF keeps
// its other bytes and becomes 0xFFFF00FF. The work is done unsigned so that alpha can be shifted
// into the top bit.
void PmColor::setChannel(int shift, int v) {
  uint32_t u = u32() & ~(0xFFu << shift);
  u |= static_cast<uint32_t>(boundChannel(v)) << shift;
  value = static_cast<int32_t>(u);
}

// Returns the argument as given, not what was stored: set_red(300) returns 300 while get_red()
// then gives 255. The other channel and component setters do the same.
int PmColor::set_red(int v) {
  setChannel(16, v);
  return v;
}
int PmColor::set_green(int v) {
  setChannel(8, v);
  return v;
}
int PmColor::set_blue(int v) {
  setChannel(0, v);
  return v;
}
int PmColor::set_alpha(int v) {
  setChannel(24, v);
  return v;
}
double PmColor::set_redFloat(double v) {
  setChannel(16, floatChannel(v));
  return v;
}
double PmColor::set_greenFloat(double v) {
  setChannel(8, floatChannel(v));
  return v;
}
double PmColor::set_blueFloat(double v) {
  setChannel(0, floatChannel(v));
  return v;
}
double PmColor::set_alphaFloat(double v) {
  setChannel(24, floatChannel(v));
  return v;
}

PmColor PmColor::fromRGB(int red, int green, int blue, int alpha) {
  PmColor c;
  return c.setRGB(red, green, blue, alpha);
}

PmColor PmColor::fromRGBFloat(double red, double green, double blue, double alpha) {
  PmColor c;
  return c.setRGBFloat(red, green, blue, alpha);
}

PmColor PmColor::fromCMYK(double cyan, double magenta, double yellow, double black, double alpha) {
  PmColor c;
  return c.setCMYK(cyan, magenta, yellow, black, alpha);
}

// Starts from the zero colour, so a hue that setHSChromaMatch cannot place, such as not-a-number,
// comes back as transparent black.
PmColor PmColor::fromHSB(double hue, double saturation, double brightness, double alpha) {
  PmColor c;
  return c.setHSB(hue, saturation, brightness, alpha);
}

PmColor PmColor::fromHSL(double hue, double saturation, double lightness, double alpha) {
  PmColor c;
  return c.setHSL(hue, saturation, lightness, alpha);
}

// Tries the hex form first, then the names, ignoring surrounding blanks and letter case; nullopt
// means neither matched.
std::optional<PmColor> PmColor::fromString(const std::string& str) {
  std::string s = PmStringUtil::trim(str);

  const ColorRegex& re = colorRegex();
  if (re.code) {
    pcre2_match_data* md = pcre2_match_data_create_from_pattern(re.code, nullptr);
    int rc = pcre2_match(re.code, reinterpret_cast<PCRE2_SPTR>(s.data()), s.size(), 0, 0, md, nullptr);
    std::optional<PmColor> result;
    // The count is the highest matched group plus one, so 3 or more means the digits of group 2
    // are there. Failures are negative.
    if (rc >= 3) {
      PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
      // The offsets come in start and end pairs, so group 2 sits at indexes 4 and 5.
      std::string digits = s.substr(ov[4], ov[5] - ov[4]);
      // Cannot throw: the pattern has let through six or eight hex digits, and eight fill exactly
      // 32 bits.
      uint32_t v = static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
      PmColor c(v);
      // Six digits leave the alpha byte 0. "#FF8000" is read as 0x00FF8000 and becomes 0xFFFF8000;
      // eight digits carry their own alpha first.
      if (digits.size() == 6) c.set_alpha(255);
      result = c;
    }
    // The match data belongs to this call and must be freed before either return below.
    pcre2_match_data_free(md);
    if (result) return result;
  }
  std::string name = upper(s);
  for (auto& [key, color] : colorLookup())
    if (upper(key) == name) return color;
  return std::nullopt;
}

PmColor PmColor::setRGB(int red, int green, int blue, int alpha) {
  set_red(red);
  set_green(green);
  set_blue(blue);
  set_alpha(alpha);
  return *this;
}

PmColor PmColor::setRGBFloat(double red, double green, double blue, double alpha) {
  set_redFloat(red);
  set_greenFloat(green);
  set_blueFloat(blue);
  set_alphaFloat(alpha);
  return *this;
}

// Blue gives "0xFF0000FF", or "0x0000FF" without alpha.
std::string PmColor::toHexString(bool alpha, bool prefix) const {
  std::string s = prefix ? "0x" : "";
  if (alpha) s += hex2(get_alpha());
  return s + hex2(get_red()) + hex2(get_green()) + hex2(get_blue());
}

// Alpha is lost here, so fromString reads the text back as an opaque colour.
std::string PmColor::toWebString() const { return "#" + toHexString(false, false); }

// Alpha is passed through unchanged; the three colour channels are mirrored.
PmColor PmColor::getInverted() const {
  PmColor c = *this;
  c.setRGB(255 - get_red(), 255 - get_green(), 255 - get_blue(), get_alpha());
  return c;
}

// Works on the integer channels, alpha included, and truncates: from 0 to 255 at 0.5 is 127.5,
// stored as 127. A factor outside 0..1 runs past the ends until the channel clamp stops it.
PmColor PmColor::interpolate(PmColor color1, PmColor color2, double factor) {
  auto ch = [factor](int a, int b) { return truncChannel((b - a) * factor + a); };
  return fromRGB(ch(color1.get_red(), color2.get_red()), ch(color1.get_green(), color2.get_green()),
                 ch(color1.get_blue(), color2.get_blue()), ch(color1.get_alpha(), color2.get_alpha()));
}

// Dividing by steps - 1 puts both ends in the list: five steps use 0, 0.25, 0.5, 0.75 and 1. An
// ease function reshapes these positions, so the ends stay exact if it maps 0 to 0 and 1 to 1.
// Zero or fewer steps give an empty list.
std::vector<PmColor> PmColor::gradient(PmColor color1, PmColor color2, int steps,
                                       const std::function<double(double)>& ease) {
  std::vector<PmColor> out;
  if (steps <= 0) return out;
  for (int i = 0; i < steps; ++i) {
    double t = static_cast<double>(i) / static_cast<double>(steps - 1);
    if (ease) t = ease(t);
    out.push_back(interpolate(color1, color2, t));
  }
  return out;
}

// Multiplies channels as fractions: 128 by 128 is 64.25 on the byte scale, stored as 64. The
// operands' alpha is ignored and the result is opaque, as in add and subtract.
PmColor PmColor::multiply(PmColor lhs, PmColor rhs) {
  return fromRGBFloat(lhs.get_redFloat() * rhs.get_redFloat(), lhs.get_greenFloat() * rhs.get_greenFloat(),
                      lhs.get_blueFloat() * rhs.get_blueFloat());
}

// Sums saturate instead of carrying into the next channel: 200 + 100 is stored as 255.
PmColor PmColor::add(PmColor lhs, PmColor rhs) {
  return fromRGB(lhs.get_red() + rhs.get_red(), lhs.get_green() + rhs.get_green(), lhs.get_blue() + rhs.get_blue());
}

// Differences below zero stop at 0.
PmColor PmColor::subtract(PmColor lhs, PmColor rhs) {
  return fromRGB(lhs.get_red() - rhs.get_red(), lhs.get_green() - rhs.get_green(), lhs.get_blue() - rhs.get_blue());
}

// --- Colour models -------------------------------------------------------------------------

double PmColor::maxColor() const {
  double r = get_redFloat(), g = get_greenFloat(), b = get_blueFloat();
  return std::max(r, std::max(g, b));
}

double PmColor::minColor() const {
  double r = get_redFloat(), g = get_greenFloat(), b = get_blueFloat();
  return std::min(r, std::min(g, b));
}

double PmColor::get_black() const { return 1 - get_brightness(); }
// Amounts to (brightness - red) / brightness. For black that is 0 / 0, not-a-number, and likewise
// for magenta, yellow and saturation.
double PmColor::get_cyan() const { return (1 - get_redFloat() - get_black()) / get_brightness(); }
double PmColor::get_magenta() const { return (1 - get_greenFloat() - get_black()) / get_brightness(); }
double PmColor::get_yellow() const { return (1 - get_blueFloat() - get_black()) / get_brightness(); }

// Takes the angle of the colour around the grey axis: red lies at 0, full green at atan2(1.732,
// -1) = 120 degrees. Full blue comes out as -120 and is lifted to 240, keeping the result at 0 or
// more. Greys have both terms 0 and report hue 0.
double PmColor::get_hue() const {
  double r = get_redFloat(), g = get_greenFloat(), b = get_blueFloat();
  double a = std::atan2(1.7320508075688772 * (g - b), 2 * r - g - b);
  if (a == 0) return 0;
  double h = a * (180 / M_PI);
  return h < 0 ? h + 360 : h;
}

double PmColor::get_saturation() const { return (maxColor() - minColor()) / get_brightness(); }
double PmColor::get_brightness() const { return maxColor(); }
double PmColor::get_lightness() const { return (maxColor() + minColor()) / 2; }

// All arguments are computed before setCMYK runs, so the getters still see the old colour. They
// read rounded bytes, so repeated changes can drift slightly.
double PmColor::set_cyan(double v) {
  setCMYK(v, get_magenta(), get_yellow(), get_black(), get_alphaFloat());
  return v;
}
double PmColor::set_magenta(double v) {
  setCMYK(get_cyan(), v, get_yellow(), get_black(), get_alphaFloat());
  return v;
}
double PmColor::set_yellow(double v) {
  setCMYK(get_cyan(), get_magenta(), v, get_black(), get_alphaFloat());
  return v;
}
double PmColor::set_black(double v) {
  setCMYK(get_cyan(), get_magenta(), get_yellow(), v, get_alphaFloat());
  return v;
}
// Setting hue 120 on pure red keeps saturation 1 and brightness 1 and gives pure green.
double PmColor::set_hue(double v) {
  setHSB(v, get_saturation(), get_brightness(), get_alphaFloat());
  return v;
}
double PmColor::set_saturation(double v) {
  setHSB(get_hue(), v, get_brightness(), get_alphaFloat());
  return v;
}
double PmColor::set_brightness(double v) {
  setHSB(get_hue(), get_saturation(), v, get_alphaFloat());
  return v;
}
double PmColor::set_lightness(double v) {
  setHSL(get_hue(), get_saturation(), v, get_alphaFloat());
  return v;
}

// Black scales what each ink leaves over: no ink and black 0.5 gives 0.5 in all three channels, a
// grey of 128.
PmColor PmColor::setCMYK(double cyan, double magenta, double yellow, double black, double alpha) {
  set_redFloat((1 - cyan) * (1 - black));
  set_greenFloat((1 - magenta) * (1 - black));
  set_blueFloat((1 - yellow) * (1 - black));
  set_alphaFloat(alpha);
  return *this;
}

// Brightness is the highest channel and match the lowest. Saturation 0.5 at brightness 0.8 gives
// chroma 0.4 and match 0.4, so channels run from 0.4 to 0.8.
PmColor PmColor::setHSB(double hue, double saturation, double brightness, double alpha) {
  double chroma = brightness * saturation;
  double match = brightness - chroma;
  return setHSChromaMatch(hue, saturation, chroma, match, alpha);
}

// Chroma is widest at lightness 0.5 and shrinks to 0 at both ends. Half of it lies on either side
// of the lightness: 0.25 at saturation 1 gives chroma 0.5 and match 0.
PmColor PmColor::setHSL(double hue, double saturation, double lightness, double alpha) {
  double chroma = (1 - std::fabs(2 * lightness - 1)) * saturation;
  double match = lightness - chroma / 2;
  return setHSChromaMatch(hue, saturation, chroma, match, alpha);
}

// Saturation is not read here, as the callers have already worked it into chroma. The highest
// channel gets chroma + match, the lowest match, and the third mid, which rises and falls along
// the hue. Hue 90 with chroma 1 and match 0 has d = 1.5 and mid 0.5: red 128, green 255, blue 0.
PmColor PmColor::setHSChromaMatch(double hue, double saturation, double chroma, double match, double alpha) {
  // Folds 390 to 30 but keeps the sign, so callers should pass hues from 0 up.
  hue = std::fmod(hue, 360);
  double d = hue / 60;
  double mid = chroma * (1 - std::fabs(std::fmod(d, 2) - 1)) + match;
  double top = chroma + match;
  // Must come before the cast, since converting not-a-number to int is undefined. An infinite hue
  // also ends here, because fmod turns it into not-a-number.
  if (std::isnan(d)) return *this;
  int sector = static_cast<int>(std::trunc(d));  // |d| < 6
  double r, g, b;
  switch (sector) {
    case 0: r = top, g = mid, b = match; break;
    case 1: r = mid, g = top, b = match; break;
    case 2: r = match, g = top, b = mid; break;
    case 3: r = match, g = mid, b = top; break;
    case 4: r = mid, g = match, b = top; break;
    case 5: r = top, g = match, b = mid; break;
    // Leaves the colour as it was, alpha included.
    default: return *this;
  }
  set_redFloat(r);
  set_greenFloat(g);
  set_blueFloat(b);
  set_alphaFloat(alpha);
  return *this;
}

std::string PmColor::getColorInfo() const {
  // Black has no defined saturation, so not-a-number gets its own text before any rounding.
  auto num = [](double v) {
    return std::isnan(v) ? std::string("NaN") : pm::formatFloat(PmMath::roundDecimal(v, 2));
  };
  return toHexString() + "\nAlpha: " + std::to_string(get_alpha()) + " Red: " + std::to_string(get_red()) +
         " Green: " + std::to_string(get_green()) + " Blue: " + std::to_string(get_blue()) + "\nHue: " +
         num(get_hue()) + " Saturation: " + num(get_saturation()) + " Brightness: " + num(get_brightness()) +
         " Lightness: " + num(get_lightness());
}

// Scales the lightness down: pure red at 0.2 goes from 0.5 to 0.4, giving 0xFFCC0000. Factor 1
// reaches black; the colour itself is unchanged.
PmColor PmColor::getDarkened(double factor) const {
  factor = PmMath::bound(factor, 0.0, 1.0);
  PmColor c = *this;
  return c.setHSL(get_hue(), get_saturation(), get_lightness() * (1 - factor), get_alphaFloat());
}

// Moves the lightness by the given share of its distance to 1: pure red at 0.2 goes from 0.5 to
// 0.6, giving 0xFFFF3333.
PmColor PmColor::getLightened(double factor) const {
  factor = PmMath::bound(factor, 0.0, 1.0);
  double l = get_lightness();
  PmColor c = *this;
  return c.setHSL(get_hue(), get_saturation(), l + (1 - l) * factor, get_alphaFloat());
}

// The hue is cut to a whole number of degrees before the half turn, so the fraction is lost. Pure
// red gives cyan.
PmColor PmColor::getComplementHarmony() const {
  int h = pm::toInt32(get_hue());
  return fromHSB(PmMath::wrap(h + 180, 0, 359), get_saturation(), get_brightness(), get_alphaFloat());
}

HarmonyColors PmColor::getAnalogousHarmony(int threshold) const {
  int h = pm::toInt32(get_hue());
  double s = get_saturation(), b = get_brightness(), a = get_alphaFloat();
  return {*this, fromHSB(PmMath::wrap(h - threshold, 0, 359), s, b, a),
          fromHSB(PmMath::wrap(h + threshold, 0, 359), s, b, a)};
}

// Steps to both sides of the opposite hue: for red with threshold 30, hues 150 and 210.
HarmonyColors PmColor::getSplitComplementHarmony(int threshold) const {
  int h = pm::toInt32(get_hue());
  int o = PmMath::wrap(h + 180, 0, 359);
  double s = get_saturation(), b = get_brightness(), a = get_alphaFloat();
  return {*this, fromHSB(PmMath::wrap(o - threshold, 0, 359), s, b, a),
          fromHSB(PmMath::wrap(o + threshold, 0, 359), s, b, a)};
}

TriadicColors PmColor::getTriadicHarmony() const {
  int h = pm::toInt32(get_hue());
  double s = get_saturation(), b = get_brightness(), a = get_alphaFloat();
  PmColor c2 = fromHSB(PmMath::wrap(h + 120, 0, 359), s, b, a);
  // The third hue starts from the second colour's stored bytes, so the rounding in c2 carries over
  // into c3.
  int h2 = pm::toInt32(c2.get_hue());
  PmColor c3 = fromHSB(PmMath::wrap(h2 + 120, 0, 359), s, b, a);
  return {*this, c2, c3};
}

// The index is the hue in degrees, so entry 120 is pure green. Alpha is set afterwards because it
// is a 0..255 value here, while fromHSB takes a fraction.
std::vector<PmColor> PmColor::getHSBColorWheel(int alpha) {
  std::vector<PmColor> out;
  for (int i = 0; i < 360; ++i) {
    PmColor c = fromHSB(i, 1, 1);
    c.set_alpha(alpha);
    out.push_back(c);
  }
  return out;
}
