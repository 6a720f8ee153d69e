// The drawing kit of the intro's pictures: glurbs of the roster placed anywhere at any size (drawn
// small and scaled up for the big close-ups, so their pixels stay chunky like the rest of the art),
// mirrored pictures, skies with stars, suns, clouds, hills, grass and sparkles, and a sheet builder
// that draws a frame grid cell by cell. Every scene of IntroArt.cpp is built from these, in the
// palette of Palette.h, so the intro looks like the rest of the game.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "../common/Draw.h"
#include "GlurbLooks.h"

namespace content::intro {

using glurb::Pose;

// A repeatable pseudo-random number in [0, 1) for (a, b, seed): the pictures have no randomness.
double noise(int a, int b, int seed);
// Smooth value noise in [0, 1): lattice values `cell` pixels apart, blended with a smoothstep.
double smoothNoise(double x, double y, double cell, int seed);
// An ordered-dither threshold in [0, 1) for pixel (x, y) (4 x 4 Bayer matrix).
double bayer(int x, int y);
Argb mix(Argb a, Argb b, double t);
Argb withAlpha(Argb c, int alpha);

// A glurb of the roster whose body fills (x, y, w, h) of `dst` (parts such as wings and hats reach
// beyond it), in a pose of its sheet; `flip` mirrors it to face left. With `scale` > 1 the glurb is
// drawn at 1/scale of the size and scaled up (x, y, w, h are then in `dst` pixels).
void glurbAt(Image& dst, const std::string& name, int x, int y, int w, int h, const Pose& pose = Pose{},
             bool flip = false, int scale = 1);
// The same glurb seen from behind: the body and its parts without face or eyes.
void glurbBack(Image& dst, const std::string& name, int x, int y, int w, int h, int scale = 1);

Image mirrored(const Image& img);
// Multiplies every pixel's alpha by a (0..1).
Image faded(const Image& img, double a);
// Draws `src` scaled by the factor about its top left at (x, y) (nearest pixel).
void drawScaled(Image& dst, const Image& src, double x, double y, double factor);

// A shaded disc with an ink outline.
void ball(Image& img, int cx, int cy, int r, const pal::Ramp& ramp, bool outlined = true);
// A sun: a glowing disc with rays (rayPhase turns them) and, with `face`, happy closed eyes.
void sun(Image& img, int cx, int cy, int r, double rayPhase, bool face, int eyesOpen = 1);
// Stars over the whole image (deterministic by seed), with a few bright crosses.
void stars(Image& img, int seed, double density, int x0 = 0, int y0 = 0);
// A cloud of overlapping puffs filling roughly (x, y, w, h), outlined, lit from above.
void cloud(Image& img, int x, int y, int w, int h, Argb base = pal::white, Argb shadow = pal::cloud);
// Grass on a ground line: a strip of colour from `y` down with tufts above it.
void grass(Image& img, int y, const pal::Ramp& ramp, int seed);
// A four-pointed sparkle of radius r.
void sparkle(Image& img, int cx, int cy, int r, Argb c);
// A filled ring (annulus) between radii r0 and r1.
void ring(Image& img, double cx, double cy, double r0, double r1, Argb c);
// Radial bands of two colours around (cx, cy), `n` rays, turned by phase (0..1).
void sunburst(Image& img, double cx, double cy, int n, double phase, Argb a, Argb b);

// Builds a sheet of `cols` x `rows` cells of fw x fh, drawing `count` cells with `frame(k, cell)`.
Image sheet(int cols, int rows, int fw, int fh, int count, const std::function<void(int, Image&)>& frame);

}  // namespace content::intro
