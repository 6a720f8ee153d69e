// The game's palette. Every drawn asset takes its colours from here, so that creatures, menus and
// scenes made by different recipes look like one game. Each hue has a dark, a base and a light
// step; `ink` is the outline colour of everything.
#pragma once

#include "Image.h"

namespace content::pal {

inline constexpr Argb clear = 0x00000000;
inline constexpr Argb ink = opaque(0x1C1530);    // outlines, pupils
inline constexpr Argb night = opaque(0x2E2550);  // deep backgrounds, panel frames
inline constexpr Argb dusk = opaque(0x4A3F7A);   // panel fill, shadows on light colours
inline constexpr Argb lilac = opaque(0x8E7FD0);  // panel highlights
inline constexpr Argb cloud = opaque(0xE9E4FF);  // light details
inline constexpr Argb white = opaque(0xFFFFFF);  // eye whites, text
inline constexpr Argb mintDark = opaque(0x1E8A63);
inline constexpr Argb mint = opaque(0x3CD394);
inline constexpr Argb mintLight = opaque(0xA7F5CF);
inline constexpr Argb coralDark = opaque(0xA22845);
inline constexpr Argb coral = opaque(0xF2566E);
inline constexpr Argb coralLight = opaque(0xFFA3AE);
inline constexpr Argb sunDark = opaque(0xC98516);
inline constexpr Argb sun = opaque(0xFFC53D);
inline constexpr Argb sunLight = opaque(0xFFE9A3);
inline constexpr Argb skyDark = opaque(0x2560B8);
inline constexpr Argb sky = opaque(0x47B0FF);
inline constexpr Argb skyLight = opaque(0xB3E2FF);
inline constexpr Argb stoneDark = opaque(0x4D4A5C);
inline constexpr Argb stone = opaque(0x8A879C);
inline constexpr Argb stoneLight = opaque(0xC9C6D8);

// Three steps of one hue, used by the shape helpers.
struct Ramp {
  Argb dark, base, light;
};
inline constexpr Ramp mintRamp{mintDark, mint, mintLight};
inline constexpr Ramp coralRamp{coralDark, coral, coralLight};
inline constexpr Ramp sunRamp{sunDark, sun, sunLight};
inline constexpr Ramp skyRamp{skyDark, sky, skyLight};
inline constexpr Ramp stoneRamp{stoneDark, stone, stoneLight};
inline constexpr Ramp lilacRamp{dusk, lilac, cloud};

// Neutral greys for images tinted at run time (r = g = b).
inline constexpr Argb grey(int level) {
  return opaque(uint32_t(level) * 0x010101u);
}

}  // namespace content::pal
