/*
 * Turns menu keys and raw strings into text objects whose font follows a character set, and builds
 * a few stock sprites. The two text makers translate and choose a set, then hand over to
 * makeTextIn, which picks the font. faceHolds repeats that choice of fonts to tell which letters a
 * face can draw, and characterSetFor uses the answer to pick a set for text in any language, so
 * the two must change together. Fonts and the scrolling background live in function statics,
 * created on first use and shared by their callers.
 */
#include "game/glurbUI/GlurbUI.h"

#include <map>

#include "core/Error.h"
#include "core/MissingLetters.h"
#include "core/Numbers.h"
#include "core/Utf8.h"
#include "game/glurbUI/GlurbBackground.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/glurbUI/LocalizedText.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/text/PmBitmapFont.h"
#include "pebblemint/text/PmBitmapText.h"
#include "pebblemint/text/PmText.h"
#include "pebblemint/util/PmSpriteUtil.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/text/Font.h"

namespace {
// Hands out the holder itself, so getBackground can fill it on first use and later calls find the
// same object.
pm::Ref<GlurbBackground>& scrollingBackground() {
  static pm::Ref<GlurbBackground> bg;
  return bg;
}

// A font destroyed with the graphics cache (glyphs gone, as when one engine follows another) is read
// again.
const pm::Ref<PmBitmapFont>& angelCode(pm::Ref<PmBitmapFont>& field, const char* image, const char* descriptor) {
  if (!field || !field->frame) field = PmBitmapFont::fromAngelCode(pm::Dynamic(std::string(image)), pm::Dynamic(std::string(descriptor)));
  return field;
}
}  // namespace

const pm::Ref<PmBitmapFont>& GlurbUI::get_latinBitmapFont() {
  static pm::Ref<PmBitmapFont> font;
  return angelCode(font, "assets/fonts/ubuntu-bitmap_0.png", "assets/fonts/ubuntu-bitmap.fnt");
}

const pm::Ref<PmBitmapFont>& GlurbUI::get_cyrillicBitmapFont() {
  static pm::Ref<PmBitmapFont> font;
  return angelCode(font, "assets/fonts/Ubuntu-Bold_0.png", "assets/fonts/Ubuntu-Bold.fnt");
}

const pm::Ref<PmBitmapFont>& GlurbUI::get_japaneseSmallBitmapFont() {
  static pm::Ref<PmBitmapFont> font;
  return angelCode(font, "assets/fonts/PixelMplus10_bitmap_0.png", "assets/fonts/PixelMplus10_bitmap.fnt");
}

const pm::Ref<PmBitmapFont>& GlurbUI::get_japaneseBigBitmapFont() {
  static pm::Ref<PmBitmapFont> font;
  return angelCode(font, "assets/fonts/PixelMplus12_bitmap_0.png", "assets/fonts/PixelMplus12_bitmap.fnt");
}

const pm::Ref<PmBitmapFont>& GlurbUI::get_numericMonospaceFont() {
  static pm::Ref<PmBitmapFont> font;
  // The characters are matched to the strip's glyphs in order, so the string must list them as the
  // image does.
  if (!font)
    font = PmBitmapFont::fromXNA(pm::Dynamic(std::string("assets/fonts/ubuntu-timer-bitmap.png")),
                                 std::string("0123456789:"));
  return font;
}

// The caller has already settled the wording and the set. Small Cyrillic text shares the Latin
// bitmap font, while large Cyrillic text has a font of its own.
pm::Ref<LocalizedText> GlurbUI::makeTextIn(const std::string& set, double x, double y, int32_t width,
                                           const std::string& shown, bool large) {
  pm::Ref<LocalizedText> t;
  if (set == "Latin") {
    if (large) t = LocalizedText::createPebblemintText(x, y, width, shown, 14, latinBigFont);
    else t = LocalizedText::createBitmapText(x, y, width, shown, get_latinBitmapFont());
  } else if (set == "Cyrillic") {
    t = LocalizedText::createBitmapText(x, y, width, shown, large ? get_cyrillicBitmapFont() : get_latinBitmapFont());
  } else if (set == "Japanese") {
    t = LocalizedText::createBitmapText(x, y, width, shown,
                                        large ? get_japaneseBigBitmapFont() : get_japaneseSmallBitmapFont());
    // These offsets, and the Chinese one below, are repeated in textOffsetSmall and
    // textOffsetLarge for code that places sprites beside the text. Change both together.
    t->set_yOffset(large ? 6 : 3);
  } else if (set == "Chinese") {
    t = LocalizedText::createPebblemintText(x, y, width, shown, large ? 14 : 12, large ? chineseLargeFont : chineseFont);
    if (large) t->set_yOffset(3);
  } else {
    throw pm::Error("Invalid character set: " + LocalizationStrings::characterSet());
  }
  return t;
}

pm::Ref<LocalizedText> GlurbUI::makeLocTextSmall(double x, double y, int32_t width, const std::string& text, bool raw,
                                                 bool detect) {
  std::string shown = !raw && !text.empty() ? LocalizationStrings::getTranslation(text) : text;
  // Detection looks at the translated text, since that is what will be drawn, so the translation
  // has to come first.
  std::string set = detect ? LocalizationStrings::DetectCharacterSet(shown) : LocalizationStrings::characterSet();
  return makeTextIn(set, x, y, width, shown, false);
}

pm::Ref<LocalizedText> GlurbUI::makeLocTextLarge(double x, double y, int32_t width, const std::string& text,
                                                 bool raw) {
  std::string shown = !raw && !text.empty() ? LocalizationStrings::getTranslation(text) : text;
  // Large text follows the language's character set; a caller that wants another set uses
  // makeTextIn directly.
  return makeTextIn(LocalizationStrings::characterSet(), x, y, width, shown, true);
}

// Must name the same font for each set and size as makeTextIn, or letters would be judged by a
// face that does not draw them. An unknown set holds nothing, where makeTextIn throws.
bool GlurbUI::faceHolds(const std::string& set, bool large, char32_t c) {
  auto bitmap = [c](const pm::Ref<PmBitmapFont>& font) { return font && font->getCharFrame(static_cast<int32_t>(c)); };
  auto trueType = [c](const std::string& font) {
    static std::map<std::string, pm::Ref<platform::Font>> faces;
    auto it = faces.find(font);
    // Each face is looked up once. A lookup that gives null is remembered too, and such a face
    // then counts as lacking every letter.
    if (it == faces.end()) it = faces.emplace(font, platform::Assets::getFont(font)).first;
    return it->second && it->second->holds(c);
  };
  if (set == "Latin") return large ? trueType(latinBigFont) : bitmap(get_latinBitmapFont());
  if (set == "Cyrillic") return bitmap(large ? get_cyrillicBitmapFont() : get_latinBitmapFont());
  if (set == "Japanese") return bitmap(large ? get_japaneseBigBitmapFont() : get_japaneseSmallBitmapFont());
  if (set == "Chinese") return trueType(large ? chineseLargeFont : chineseFont);
  return false;
}

template <typename Holds>
std::u32string GlurbUI::lettersNotHeld(const std::string& text, Holds holds) {
  std::u32string lacking;
  // The mark is never asked for as held: the text stays as it is, each lacking code point noted
  // but those that take no room.
  std::u32string examined;
  // utf8Next moves i forward itself, so the loop has no step of its own. It stops at the end of
  // the text or after kLettersExamined code points, so a very long text costs no more than a short
  // one.
  for (size_t i = 0; i < text.size() && examined.size() < kLettersExamined;) examined += pm::utf8Next(text, i);
  pm::lettersToDraw(examined, [&](size_t, char32_t c) {
    if (c == pm::kMissingLetterMark) return false;
    const bool held = holds(c);
    // The search through lacking keeps each letter to one entry, so the size of the result counts
    // different letters, not occurrences.
    if (!held && !pm::takesNoRoom(c) && lacking.find(c) == std::u32string::npos) lacking += c;
    return held;
  });
  return lacking;
}

std::u32string GlurbUI::lettersLacking(const std::string& text, const std::string& set, Face face) {
  return lettersNotHeld(text, [&](char32_t c) { return faceHolds(set, face == Face::Large, c); });
}

std::u32string GlurbUI::lettersLacking(const std::string& text, const std::string& set) {
  // A letter counts as lacking when either face is without it.
  return lettersNotHeld(text, [&](char32_t c) { return faceHolds(set, false, c) && faceHolds(set, true, c); });
}

std::string GlurbUI::characterSetFor(const std::string& shown, Face face) {
  return characterSetFor(shown, face, LocalizationStrings::characterSet());
}

std::string GlurbUI::characterSetFor(const std::string& shown, Face face, const std::string& language) {
  // An empty text lacks nothing and keeps the language's set.
  const size_t lacking = lettersLacking(shown, language, face).size();
  if (lacking == 0) return language;
  const std::string own = LocalizationStrings::DetectCharacterSet(shown);
  // The text's own set must lack strictly fewer letters to win, so a tie stays with the language.
  // If the language's face lacks 4 letters and the other 1, the other is taken; at 4 against 4 the
  // language is kept. Testing for the same set first saves a second count.
  return own != language && lettersLacking(shown, own, face).size() < lacking ? own : language;
}

int32_t GlurbUI::textOffsetSmall() { return LocalizationStrings::characterSet() == "Japanese" ? 3 : 0; }

int32_t GlurbUI::textOffsetLarge() {
  std::string set = LocalizationStrings::characterSet();
  return set == "Chinese" ? 3 : set == "Japanese" ? 6 : 0;
}

GlurbUI::LetterBand GlurbUI::largeLetterBand() {
  // Measured from the fonts (the kit's tests measure them again): Latin capitals of the large menu
  // font, Cyrillic capitals of the bold bitmap font, Japanese kana and kanji of the large bitmap
  // font and Chinese ideographs of the 14-pixel face, each below its offset.
  const std::string set = LocalizationStrings::characterSet();
  if (set == "Cyrillic") return {3, 10};
  if (set == "Japanese") return {6, 11};
  if (set == "Chinese") return {4, 13};
  // Latin, and any set not named above.
  return {2, 10};
}

int32_t GlurbUI::largeTextYIn(int32_t top, int32_t height) {
  const LetterBand band = largeLetterBand();
  // For a bar of 21 rows from 0 in Latin, (21 - 10) / 2 gives 5, less 2 makes y = 3. The letters
  // then fill rows 5 to 14, with five rows free above and six below.
  return top + pm::div32(height - band.rows, 2) - band.top;
}

pm::Ref<PmBitmapText> GlurbUI::bitmapText(double x, double y, const std::string& text, int32_t fieldWidth) {
  auto t = pm::make<PmBitmapText>(get_latinBitmapFont());
  t->setPosition(x, y);
  t->set_text(text);
  // Centring needs a field of fixed width, so automatic sizing is turned off first. Without a
  // width the field fits the text.
  if (fieldWidth >= 1) {
    t->set_autoSize(false);
    t->set_fieldWidth(fieldWidth);
    t->set_alignment("center");
  } else {
    t->set_autoSize(true);
  }
  t->pixelPerfectPosition = true;
  return t;
}

pm::Ref<LocalizedText> GlurbUI::makeLabel(const std::string& text) {
  if (LocalizationStrings::characterSet() == "Latin") return makeLabel_Latin(text);
  auto t = makeLocTextLarge(0, 0, 0, text);
  t->set_alignment("center");
  t->setBorderStyle(PmTextBorderStyle::SHADOW, 0x44000000, 1, 1);
  t->pixelPerfectPosition = true;
  return t;
}

pm::Ref<LocalizedText> GlurbUI::makeLabel_Latin(const std::string& text) {
  std::string shown = LocalizationStrings::getTranslation(text);
  auto t = pm::make<PmText>(0, 0, 0, shown, 14);
  t->set_font(latinBigFont);
  // Measured after the font is set, as the width depends on it; the underline's length and the
  // columns scanned for gaps both follow from it.
  const int32_t w = pm::toInt32(t->get_width());
  // Starts one pixel left of the text and is two pixels longer, so it sticks out by one at each
  // end. Its y of 17 is also the text row that is tested for ink below.
  auto underline = pm::make<PmSprite>(-1, 17);
  underline->makeGraphic(w + 2, 1, PmColor(0xFFFFFFFFu), true);
  // With the line starting at -1, ink in text column 5 clears line pixels 5 to 7, which stand at 4
  // to 6: the column and one pixel on each side of it.
  gapUnderline(*t, *underline, w, 17, 0);
  auto label = pm::make<LocalizedText>(0, 0);
  label->pebblemintText = t;
  label->add(pm::Ref<PmSprite>(t));
  label->bitmapMode = false;
  label->add(underline);
  return label;
}

void GlurbUI::gapUnderline(PmText& text, PmSprite& underline, int32_t width, int32_t row, int32_t shift) {
  // Draws the text first so that its pixels exist to be read. If either sprite has no pixels, the
  // line is left whole.
  text.draw();
  auto textPixels = text.get_pixels();
  auto linePixels = underline.get_pixels();
  if (!textPixels || !linePixels) return;
  for (int32_t c = 0; c < width; ++c) {
    if ((textPixels->getPixel32(c, row) >> 24) == 0) continue;
    for (int32_t k = 0; k < 3; ++k) linePixels->setPixel32(c + shift + k, 0, 0x00000000);
  }
  // The pixels were changed directly, so the sprite has to be told to refresh what it shows.
  underline.dirty = true;
}

pm::Ref<PmSprite> GlurbUI::makeOblong(int32_t width, int32_t height, uint32_t color) {
  auto bar = pm::make<PmSprite>(0, 0);
  bar->makeGraphic(width, height, PmColor(0x00000000u));
  // Three overlapping rectangles leave the corners cut. At height 20 the outermost column has rows
  // 3 to 16, the next two rows 1 to 18, and from the fourth on all 20.
  PmSpriteUtil::drawRect(bar.get(), 0, 3, width, height - 6, 0xFFFFFFFF);
  PmSpriteUtil::drawRect(bar.get(), 1, 1, width - 2, height - 2, 0xFFFFFFFF);
  PmSpriteUtil::drawRect(bar.get(), 3, 0, width - 6, height, 0xFFFFFFFF);
  // The shape is painted white so that the tint gives the exact colour. Opacity is set separately
  // from the top byte: 0x44 is 68, and 68 / 255 is about 0.27.
  bar->set_color(PmColor(color));
  bar->set_alpha((color >> 24) / 255.0);
  bar->pixelPerfectPosition = true;
  return bar;
}

pm::Ref<GlurbBackground> GlurbUI::getBackground(std::optional<GlurbBgAnimation> animation, bool immediate) {
  auto& bg = scrollingBackground();
  if (!bg) bg = pm::make<GlurbBackground>();
  // Without an animation argument the shared background goes on with what it was doing, so a
  // screen can fetch it without disturbing it.
  if (animation) bg->playAnimation(*animation, immediate);
  return bg;
}
