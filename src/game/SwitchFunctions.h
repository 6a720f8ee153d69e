#pragma once
// SwitchFunctions: the switch policies, what the swap button does in each game mode. The match
// settings carry one and every glurb copies it; the local glurb calls it when its player presses
// swap while the glurb is free. `freeSwitch` walks the player's list of glurbs (Swap mode);
// `noSwitch` does nothing (every other mode); `nextOnly` switches to the second glurb of the list
// while the first is in play.
class GlurbCharacter;

class SwitchFunctions {
 public:
  static void noSwitch(GlurbCharacter* glurb);
  static void freeSwitch(GlurbCharacter* glurb);
  static void nextOnly(GlurbCharacter* glurb);
};
