#pragma once
// GlurbBgAnimation: the three animations of the shared menu background: the checker scrolling
// diagonally, the same mirrored, or sliding.
#include "core/Enum.h"

enum class GlurbBgAnimation { Scroll, FlipScroll, Slide };
PM_ENUM(GlurbBgAnimation, "glurbUI.GlurbBgAnimation", "Scroll", "FlipScroll", "Slide");
