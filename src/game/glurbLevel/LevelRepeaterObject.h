#pragma once
// LevelRepeaterObject: fires all of its events again and again, every `_repeatDelay` seconds
// plus a random share of `_repeatRandomness`, at most once per step; the time a step runs past
// the end of a period shortens the next one. It sits at its parent's origin.
#include "game/glurbLevel/LevelObject.h"

class LevelRepeaterObject : public LevelObject {
  PM_CLASS(LevelRepeaterObject)
 public:
  double _repeatDelay = 0;
  double _repeatRandomness = 0;
  double _repeatTimer = 0;

  void construct(LevelObjectGroup* parent = nullptr, double delay = 0, double randomness = 0);
  void update(double elapsed) override;
};
