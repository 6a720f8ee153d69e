#pragma once
// RainbowSequence: the rainbow glurb (clock 26 s 50 f to 27 s 52 f), looping a short animation in
// front of a still background. Its first step shows it, starts the loop and names the successor.
#include "core/Ref.h"
#include "game/states/AnimSequence.h"
#include "pebblemint/PmSprite.h"

class RainbowSequence : public AnimSequence {
  PM_CLASS(RainbowSequence)
 public:
  pm::Ref<PmSprite> _bg;
  pm::Ref<PmSprite> _rainbowGlurb;

  void construct();
  void update(double elapsed) override;
};
