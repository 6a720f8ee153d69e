#pragma once
// GlurbUI: the factory of the menu kit. It owns the game's fonts (five bitmap fonts, built on first
// use and kept for the run, and the TrueType font paths), makes every piece of menu text from an
// English key in the font that suits the current language's character set ("Latin", "Cyrillic",
// "Japanese", "Chinese") with the vertical offset that font needs, makes a few stock sprites
// (labels, plain bitmap text, the rounded bar behind buttons) and holds the one scrolling menu
// background shared by every menu screen. Static members only; main thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "core/Ref.h"
#include "game/glurbUI/GlurbBgAnimation.h"

class GlurbBackground;
class LocalizedText;
class PmBitmapFont;
class PmBitmapText;
class PmSprite;
class PmText;

class GlurbUI {
 public:
  GlurbUI() = delete;

  static inline std::string latinBigFont = "assets/fonts/Gelatinous.ttf";
  // Chinese text: the 12-pixel face for small text, a 14-pixel face of its own for large text (so
  // size 14 draws one font pixel per screen pixel instead of the small face scaled by 14/12).
  static inline std::string chineseFont = "assets/fonts/fireflysung.ttf";
  static inline std::string chineseLargeFont = "assets/fonts/fireflysung14.ttf";
  // Declared for Japanese TrueType text; Japanese text uses the two Japanese bitmap fonts.
  static inline std::string japaneseSmallFont = "assets/fonts/PixelMplus10-Regular.ttf";
  static inline std::string japaneseLargeFont = "assets/fonts/PixelMplus12-Regular.ttf";

  static const pm::Ref<PmBitmapFont>& get_latinBitmapFont();
  static const pm::Ref<PmBitmapFont>& get_cyrillicBitmapFont();
  static const pm::Ref<PmBitmapFont>& get_japaneseSmallBitmapFont();
  static const pm::Ref<PmBitmapFont>& get_japaneseBigBitmapFont();
  // The match timer's digits "0123456789:" from the glyph strip.
  static const pm::Ref<PmBitmapFont>& get_numericMonospaceFont();

  // Small menu text: the key translated (raw: shown as it stands; empty text is never looked up).
  // detect: the font follows the text's own characters instead of the language. Throws
  // pm::Error "Invalid character set: <set>" for a set outside the four.
  static pm::Ref<LocalizedText> makeLocTextSmall(double x = 0, double y = 0, int32_t width = 0,
                                                 const std::string& text = "", bool raw = false,
                                                 bool detect = false);
  static pm::Ref<LocalizedText> makeLocTextLarge(double x = 0, double y = 0, int32_t width = 0,
                                                 const std::string& text = "", bool raw = false);
  // Small or large text in the faces of a character set ("Latin", "Cyrillic", "Japanese",
  // "Chinese"), the text shown as given. Throws like the makers above for any other set.
  static pm::Ref<LocalizedText> makeTextIn(const std::string& set, double x, double y, int32_t width,
                                           const std::string& shown, bool large);
  // The two faces of a character set: small text and large text.
  enum class Face { Small, Large };
  // The character set whose face of a size draws a text a player or a stage author wrote, faces
  // judged face by face: the language's where its face of that size holds every letter of it, else
  // the one its own letters pick (LocalizationStrings::DetectCharacterSet) where that set's face of
  // the size lacks fewer of them. A letter neither holds shows as the missing-letter mark. So a
  // Czech text in the Chinese menus takes the small Latin face, which holds all its letters, and
  // keeps the large Chinese face, which lacks no more of them than the large Latin one.
  static std::string characterSetFor(const std::string& shown, Face face);
  // The same for a language of the character set `languageSet`.
  static std::string characterSetFor(const std::string& shown, Face face, const std::string& languageSet);
  // The letters of a text (accents composed into their letters; each once, in order of first use)
  // that a character set's face of a size lacks: those it draws as the missing-letter mark. Only
  // its first kLettersExamined code points count: no field shows more (a text is cut to its room,
  // and a room has fewer pixels), while a stage's text may run to a megabyte.
  static std::u32string lettersLacking(const std::string& text, const std::string& set, Face face);
  // The letters that the small or the large face of a set lacks (empty: both faces draw it whole).
  static std::u32string lettersLacking(const std::string& text, const std::string& set);
  static constexpr size_t kLettersExamined = 1024;
  static int32_t textOffsetSmall();
  static int32_t textOffsetLarge();
  // The y to give large text (makeLocTextLarge) so that its letters stand in the middle of a bar
  // whose rows run from `top` for `height` rows, under the current character set: the band the
  // letters fill (capitals and digits; kana and kanji; ideographs) is centred, an odd spare row
  // going below it. Buttons and plates place their labels with it.
  static int32_t largeTextYIn(int32_t top, int32_t height);
  // That band: its first row below the text's y (the text's offset included) and its rows.
  struct LetterBand {
    int32_t top;
    int32_t rows;
  };
  static LetterBand largeLetterBand();
  // Untranslated text in the Latin bitmap font; a field width of 1 or more fixes the width, centred.
  static pm::Ref<PmBitmapText> bitmapText(double x, double y, const std::string& text, int32_t fieldWidth = 0);
  // A centred large label with a soft shadow; in Latin languages the underlined label.
  static pm::Ref<LocalizedText> makeLabel(const std::string& text);
  // The label in the large Latin font over a white underline broken where letters reach into it.
  static pm::Ref<LocalizedText> makeLabel_Latin(const std::string& text);
  // Breaks a one-pixel underline where letters reach into it: the text is drawn, and wherever its
  // pixel (c, row) is inked, for c below width, the underline's pixels c + shift to c + shift + 2
  // become transparent (a column beyond the underline is left alone).
  static void gapUnderline(PmText& text, PmSprite& underline, int32_t width, int32_t row, int32_t shift);
  // A bar with cut corners, tinted with the colour, as opaque as the colour's alpha byte.
  static pm::Ref<PmSprite> makeOblong(int32_t width, int32_t height, uint32_t color = 0x44000000);
  // The shared background, first starting the animation on it when one is given.
  static pm::Ref<GlurbBackground> getBackground(std::optional<GlurbBgAnimation> animation = std::nullopt,
                                                bool immediate = false);

 private:
  // Whether a character set's small or large face has a glyph for the code point.
  static bool faceHolds(const std::string& set, bool large, char32_t c);
  // The letters of a text that `holds` says no to (as lettersLacking).
  template <typename Holds>
  static std::u32string lettersNotHeld(const std::string& text, Holds holds);
};
