#pragma once
// JumpFunctions: the jump scripts, chosen by the glurb's `jumpFunction`: "jump" (the plain jump,
// with held boost and optional extra jumps), "bounce" (a jump and a dive that bounces), "flutter"
// (a short jump that turns into an upward push while jump is held) and "hover" (a jump that hangs
// still while jump is held). Any other name gives no jump at all. `jump` runs the script for one
// step; `stop` ends the sound a flutter or hover keeps playing.
//
// The scripts read the jump bookkeeping the local glurb's movement step keeps (`justJumped`,
// `justJumpPressed`, `jumpHoldingTime`, `jumpReleases`, `airTime`) and the script's arguments,
// which the roster checks at load; they write the vertical velocity, `timesJumped` and sounds.
class GlurbCharacter;

class JumpFunctions {
 public:
  static void jump(GlurbCharacter* glurb, double elapsed);
  static void stop(GlurbCharacter* glurb, double elapsed);

  static void glurb(GlurbCharacter* glurb, double elapsed);
  static void bounce(GlurbCharacter* glurb, double elapsed);
  static void flutter(GlurbCharacter* glurb, double elapsed);
  static void hover(GlurbCharacter* glurb, double elapsed);
};
