#pragma once
// YeeHawSequence: the lettering and the whip (clock 17 s 34 f to 20 s 44 f). A full-screen
// scrolling lettering and, above it, a whip-cracking glurb start together at the scene's first
// step, which also names the successor.
#include "core/Ref.h"
#include "game/states/AnimSequence.h"
#include "pebblemint/PmSprite.h"

class YeeHawSequence : public AnimSequence {
  PM_CLASS(YeeHawSequence)
 public:
  pm::Ref<PmSprite> _bebopText;
  pm::Ref<PmSprite> _whip;

  void construct();
  void update(double elapsed) override;
};
