// The looks of the 32 glurbs: body colour and shape, and the drawing of each one's own parts
// (headbands, hats, wings, crowns) and attack move, for the glurb sheets and icons of GlurbArt.cpp.
#pragma once

#include <functional>
#include <string>

#include "../common/Image.h"
#include "../common/Palette.h"

namespace content::glurb {

struct Box {
  int x, y, w, h;
  int cx() const { return x + w / 2; }
  int right() const { return x + w - 1; }
  int bottom() const { return y + h - 1; }
};

// The row of the eyes' centre below the top of a body box.
inline int eyeRow(const Box& b) {
  return b.h * 11 / 20;
}

// One frame of an animation: phase `phase` of `count` frames; `frame` is the sheet cell.
struct Pose {
  std::string anim = "stand";
  int phase = 0, count = 1, frame = 0;
  // 0 while winding up, 1 at the blow, 0.6 while recovering (attack frames).
  double strike() const;
};

enum class Eyes { Open, Blink, Happy, Hurt, Squint, Wide, Closed, Fierce };
enum class Hands { None, Up, Ledge };
enum class Dust { None, Front, Both };
enum class Shape { Round, Rocky, Drop };

// What the pose makes of one frame.
struct Frame {
  Box body;  // the body box in this pose
  Box rest;  // the body box standing
  Pose pose;
  int u = 1;  // the pixel unit: 1 for small glurbs, 2 for big ones
  Eyes eyes = Eyes::Open;
  Hands hands = Hands::None;
  Dust dust = Dust::None;
  int feet = -1;  // walk phase for the feet, -1 none
  int lookX = 1, lookY = 0;
  bool flash = false, airborne = false, portrait = false;
};

// A part drawer: draws into a layer (outlined afterwards, or clipped to the body for marks).
using Part = std::function<void(const Frame&, Image&, const pal::Ramp&)>;

struct Look {
  uint32_t colour = 0xFFFFFF;  // body colour
  Shape shape = Shape::Round;
  double widthShare = 1.0;  // body width against the hit box width
  int extraHeight = 0, shiftX = 0;
  int eyeShift = 0, eyeDrop = 0;
  Eyes restEyes = Eyes::Open;  // the eyes of the calm poses
  bool lightEyes = false, noEyes = false, shine = true;
  Part back, marks, face, front, attack;
  Argb accent = 0;  // the colour of the glurb's tiny icon mark
};

const Look& lookOf(const std::string& name);
// The tiny roster icon: the glurb as a round dot with its accent.
void drawDot(Image& cell, const Look& look);

Argb mix(Argb a, Argb b, double t);
pal::Ramp rampOf(uint32_t rgb);
void drawGlurb(Image& img, const Look& look, const Box& rest, const Pose& pose, bool portrait);

}  // namespace content::glurb
