#pragma once
// PmTextBorderStyle: how a text sprite draws a border around its text. The text sprites draw it
// (PmText, PmBitmapText) as copies of the text in the border colour:
// - NONE: no border;
// - SHADOW: copies displaced diagonally down and to the right by growing amounts;
// - OUTLINE: copies around the text, eight directions per step;
// - OUTLINE_FAST: copies in the four diagonal directions per step.
// The order (and so the index) is NONE 0, SHADOW 1, OUTLINE 2, OUTLINE_FAST 3.
#include <string>

#include "core/Enum.h"

enum class PmTextBorderStyle { NONE, SHADOW, OUTLINE, OUTLINE_FAST };

PM_ENUM(PmTextBorderStyle, "pebblemint.text.PmTextBorderStyle", "NONE", "SHADOW", "OUTLINE", "OUTLINE_FAST");

// "PmTextBorderStyle." followed by the constructor name ("PmTextBorderStyle.OUTLINE").
std::string toString(PmTextBorderStyle style);
