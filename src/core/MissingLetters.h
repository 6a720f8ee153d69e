#pragma once
// MissingLetters: what a face draws of a text, so that no letter vanishes without a trace. An accent
// written as a combining mark after its letter (e + U+0301) is drawn as the precomposed letter (é);
// what the face lacks of a character (a letter with its accents, an emoji with its modifiers, a
// flag) is drawn as one missing-letter mark, U+FFFD, which every face of the game draws as a hollow
// box as tall as its capitals (the content pipeline's `mark=true`); what it holds, a space and a
// line break stay. A face without the mark draws the text as it stands. Both text paths (bitmap
// text and TrueType text) draw through it.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace pm {

constexpr char32_t kMissingLetterMark = 0xFFFD;

// The precomposed letter of a letter and one combining accent (Latin, Cyrillic, the kana voicing
// marks), or 0 where there is none.
char32_t composedLetter(char32_t letter, char32_t accent);
// A variation selector (it picks a look of the character before it and is no letter itself).
bool isVariationSelector(char32_t c);
// Whether a code point only picks a look or joins its neighbours (a variation selector, the
// zero-width joiner, an emoji tag): it takes no room, and a face that lacks it draws nothing for it.
bool takesNoRoom(char32_t c);
// Whether a code point is drawn without a glyph: the controls (a line break, a tab) and the space
// (pm::utf8SpaceOrControl: each stands alone, never part of another character).
bool drawnWithoutGlyph(char32_t c);
// The code points to draw, as long as `chars`: each place the code point drawn there, or 0 where
// nothing is (an accent composed into its letter, the rest of a mark). holds(i, c): whether the
// face that draws place i holds c. Within a character (pm::utf8StartsCharacter) its accents are
// composed into their letter first; then every code point the face holds, a space and a control
// are drawn as they are, never taken into a mark. A code point the face lacks is left out where it
// takes no room (takesNoRoom), else drawn as the mark, which also stands for the lacking code
// points right after it in the same character (an emoji with its skin tone or a joined family the
// face lacks is one mark; a stray accent after a letter the face holds a mark of its own).
std::u32string lettersToDraw(std::u32string_view chars, const std::function<bool(size_t, char32_t)>& holds);

}  // namespace pm
