#pragma once
// SecondJumpSequence: jumping glurbs (clock 25 s 17 f to 26 s 50 f), one full-screen animation over
// the jump background that the wizard scene ends on. Its first step shows it, starts the animation
// and names the successor.
#include "core/Ref.h"
#include "game/states/AnimSequence.h"
#include "pebblemint/PmSprite.h"

class SecondJumpSequence : public AnimSequence {
  PM_CLASS(SecondJumpSequence)
 public:
  pm::Ref<PmSprite> _bg;
  pm::Ref<PmSprite> _jumpFrames;

  void construct();
  void update(double elapsed) override;
};
