#pragma once
// AngelDevilSequence: the imp and the angel (clock 15 s 44 f to 17 s 34 f), one full-screen
// animation played once. Its first step shows it with a hard cut, starts the animation and names
// the successor.
#include "core/Ref.h"
#include "game/states/AnimSequence.h"
#include "pebblemint/PmSprite.h"

class AngelDevilSequence : public AnimSequence {
  PM_CLASS(AngelDevilSequence)
 public:
  pm::Ref<PmSprite> _splitFrames;

  void construct();
  void update(double elapsed) override;
};
