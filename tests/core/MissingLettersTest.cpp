#include "core/MissingLetters.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/Utf8.h"

namespace {
// What a face drawing `chars` shows, with 0 (nothing drawn) as "_" and the mark as "#".
std::string drawnBy(const std::u32string& held, const std::string& text) {
  const std::u32string drawn = pm::lettersToDraw(pm::utf8Decode(text), [&held](size_t, char32_t c) {
    return held.find(c) != std::u32string::npos;
  });
  std::u32string shown;
  for (char32_t c : drawn) shown += c == 0 ? U'_' : c == pm::kMissingLetterMark ? U'#' : c;
  return pm::utf8Encode(shown);
}

// A row of a table of texts and what a face draws of them.
struct LettersDrawnCase {
  const char* text;
  const char* drawn;
};

void expectLettersDrawn(const std::u32string& held, std::initializer_list<LettersDrawnCase> cases) {
  for (const LettersDrawnCase& c : cases) EXPECT_EQ(drawnBy(held, c.text), c.drawn) << c.text;
}
}  // namespace

// A character (a letter with its accents, an emoji with its modifiers, a flag) the face lacks is
// one mark, in place of its first code point; an accent written after its letter is composed with
// it; a face without the mark draws the text as it stands.
TEST(MissingLetters, ACharacterTheFaceLacksIsOneMarkAndAccentsCompose) {
  const std::u32string latin = U"ACEHacefhé❤й\U0000FFFD";
  expectLettersDrawn(latin, {
      {"Ace", "Ace"},
      {"Cafe\u0301", "Café_"},                  // e + U+0301: é, which the face holds
      {"Cafe\u0301\u0301", "Café_#"},           // a second acute composes with nothing: a mark after é
      {"A\u0308", "#_"},                        // Ä, which the face lacks: one mark
      {"и\u0306", "й_"},                        // Cyrillic short i from и and a breve
      {"AÜC", "A#C"},                           // a precomposed letter the face lacks
      {"a北c", "a#c"},                          // an ideograph
      {"a\U0001F389c", "a#c"},                  // an emoji
      {"\U0001F44D\U0001F3FDe", "#_e"},         // an emoji with its skin tone: one character
      {"\U0001F1EF\U0001F1F5\U0001F1EB", "#_#"},  // a flag, then half a flag
      {"\u2764\uFE0F", "❤_"},                   // a held heart with the emoji selector: the heart
      {"\U0001F468\u200D\U0001F469e", "#__e"},  // a joined family: one character
      {"e\u200De\u0301", "e_é_"},              // an accent after a joiner goes to the letter after it
      {"A C\nH\t", "A C\nH\t"},                 // spaces and controls need no glyph
      {"\xFF", "#"},                            // a malformed byte reads as U+FFFD, the mark itself
  });
  // A face without the mark: the text stands, accents still composed.
  EXPECT_EQ(drawnBy(U"ACEHacehé", "a北Cafe\u0301"), "a北Café_");
}

// A space, a control and a letter the face holds are drawn as they are, never taken into a mark,
// whatever joins them: a code point that joins its predecessor is a mark of its own after them,
// or nothing where it takes no room (a joiner, a variation selector).
TEST(MissingLetters, WhatTheFaceHoldsNeverGoesIntoAMark) {
  const std::u32string held = U"JNabcdehijnoqrtwx\U0001F468\U0001F469\U0000FFFD";
  expectLettersDrawn(held, {
      {"ab\n\u0301cd", "ab\n#cd"},                  // the line break stays
      {"ab \u0301cd", "ab #cd"},                      // the space stays
      {"ab\t\u0301cd", "ab\t#cd"},                  // the tab stays
      {"width\u200DJoiner", "width_Joiner"},          // a joiner between letters the face holds
      {"a\u200D\nb", "a_\nb"},                      // a joiner before a line break
      {"ab \u200Dcd", "ab _cd"},                      // a joiner after a space: nothing
      {"ab \uFE0Fcd", "ab _cd"},                      // a variation selector after a space: nothing
      {"\u200Dab", "_ab"},                            // a joiner first in the text
      {"b\u0301\u0301c", "b#_c"},                    // accents a held letter lacks: one mark after it
      {"b\u200D北c", "b_#c"},                         // an ideograph joined to a held letter
      {"x\u0301\u200Dq\u0301", "x#_q#"},          // after a held letter a lacking accent is a mark again
      {"\U0001F468\u200D\U0001F469", "\U0001F468_\U0001F469"},  // a family of held emoji, the joiner lacked
      {"\U0001F468\U0001F3FD\u200D\U0001F469", "\U0001F468#_\U0001F469"},  // a skin tone the face lacks
  });
}

TEST(MissingLetters, ComposedLettersOfLatinCyrillicAndKana) {
  EXPECT_EQ(pm::composedLetter(U'e', 0x0301), U'é');
  EXPECT_EQ(pm::composedLetter(U'U', 0x0308), U'Ü');
  EXPECT_EQ(pm::composedLetter(U'е', 0x0308), U'ё');
  EXPECT_EQ(pm::composedLetter(U'か', 0x3099), U'が');
  EXPECT_EQ(pm::composedLetter(U'Â', 0x0301), U'Ấ');  // a letter that carries an accent already
  EXPECT_EQ(pm::composedLetter(U'q', 0x0301), 0u);
  EXPECT_EQ(pm::composedLetter(U'e', U'e'), 0u);
}
