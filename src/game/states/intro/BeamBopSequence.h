#pragma once
// BeamBopSequence: a beam shot (clock 27 s 52 f to 28 s 59 f), one full-screen animation played
// once. Its first step shows it, starts the animation and names the successor.
#include "core/Ref.h"
#include "game/states/AnimSequence.h"
#include "pebblemint/PmSprite.h"

class BeamBopSequence : public AnimSequence {
  PM_CLASS(BeamBopSequence)
 public:
  pm::Ref<PmSprite> _shootFrames;

  void construct();
  void update(double elapsed) override;
};
