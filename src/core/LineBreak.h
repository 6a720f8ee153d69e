#pragma once
// LineBreak: where a wrapped line of text may end. Latin and Cyrillic text breaks at spaces (and
// after hyphens, where the text layer says so); Chinese and Japanese have no spaces and break
// between any two of their characters, except that a line never starts with closing punctuation,
// small kana or the prolonged sound mark (。、，．）」』】！？ー っ ゃ …) and never ends with opening
// punctuation (（「『【 …), the usual rules of both languages. Nor does a wrapped paragraph end in a
// line of one such character alone (with its closing punctuation: "…してもい / い？"): the line
// before gives up its last character to it ("…しても / いい？").
#include <string_view>

namespace pm {

// A character of the scripts that break between characters (CJK ideographs, kana, Hangul, CJK
// and full-width punctuation and forms).
bool breaksBetweenCharacters(char32_t c);
// Characters that may not start a line / may not end one.
bool mayNotStartLine(char32_t c);
bool mayNotEndLine(char32_t c);
// Whether a line may break between `before` and `after` without a space (Latin words never break
// inside; a CJK character on either side allows a break unless the rules above forbid it).
bool mayBreakBetween(char32_t before, char32_t after);
// Whether a paragraph's last line is one character of the scripts that break between characters
// followed by nothing but characters that may not start a line ("た。", "い？"): too short to stand
// alone under the line before it.
bool lonelyLastLine(std::u32string_view line);
// Whether the line before such a last line may give up its last character to it: a break is
// allowed before that character and the line keeps two at least.
bool mayGiveUpLast(std::u32string_view before);

}  // namespace pm
