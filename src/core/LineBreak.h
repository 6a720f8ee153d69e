#pragma once
// LineBreak: where a wrapped line of text may end. Latin and Cyrillic text breaks at spaces (and
// after hyphens, where the text layer says so); Chinese and Japanese have no spaces and break
// between any two of their characters, except that a line never starts with closing punctuation,
// small kana or the prolonged sound mark (。、，．）」』】！？ー っ ゃ …) and never ends with opening
// punctuation (（「『【 …), the usual rules of both languages.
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

}  // namespace pm
