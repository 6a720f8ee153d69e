// Drawing helpers for pixel art: plain shapes, and the look of the game built from them (outlined
// blobs with eyes for creatures, framed panels and buttons for menus, simple scenes).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Image.h"
#include "Palette.h"

namespace content::draw {

void fillRect(Image& img, int x, int y, int w, int h, Argb c);
void rect(Image& img, int x, int y, int w, int h, Argb c);  // one-pixel frame
void line(Image& img, int x0, int y0, int x1, int y1, Argb c);
// Ellipse inside the box (x, y, w, h), decided per pixel centre, so it is symmetric.
void fillEllipse(Image& img, int x, int y, int w, int h, Argb c);
// Even-odd fill of a polygon by pixel centres.
void fillPolygon(Image& img, const std::vector<std::pair<double, double>>& pts, Argb c);
// Adds a one-pixel outline of colour c around every non-transparent pixel (4-neighbourhood).
void outline(Image& img, Argb c);
// Darkens the opaque pixels of the lower-right rim and lightens the upper-left rim of a shape.
void shade(Image& img, Argb dark, Argb light);

// A creature body: an outlined, shaded blob filling (x, y, w, h) (outline included).
void blob(Image& img, int x, int y, int w, int h, const pal::Ramp& ramp);
// A pair of eyes centred at (cx, cy), `gap` pixels apart, looking by (lookX, lookY) in -1..1.
void eyes(Image& img, int cx, int cy, int gap, int size, int lookX = 0, int lookY = 0);
// A framed panel: ink border, base fill, light top edge and dark bottom edge.
void panel(Image& img, int x, int y, int w, int h, const pal::Ramp& ramp);
// A button face in one of three states: 0 normal, 1 highlighted, 2 pressed (sunk by one pixel).
void button(Image& img, int x, int y, int w, int h, int state);
// A vertical gradient of bands between two colours (pixel-art dithering at band edges).
void skyGradient(Image& img, int x, int y, int w, int h, Argb top, Argb bottom, int bands);
// A rounded hill line filled below, for scenes.
void hills(Image& img, int baseY, int amplitude, int period, Argb c, int phase = 0);

// Tiny 3x5 digits and letters for debug numbers and labels (A-Z, 0-9, a few signs).
void tinyText(Image& img, int x, int y, const std::string& text, Argb c);
int tinyTextWidth(const std::string& text);

}  // namespace content::draw
