#pragma once
// JumpSequence: three glurbs thrown up from below the screen (clock 13 s 19 f to 14 s 27 f). The
// bunny, lightning and puddle glurbs move by the engine's own motion from the scene's first update
// on, before it shows; each shows its rising frame until it stops rising, then its falling frame
// with a weaker pull. The scene names its successor at its first step.
#include "core/Ref.h"
#include "game/states/AnimSequence.h"
#include "pebblemint/PmSprite.h"

class JumpSequence : public AnimSequence {
  PM_CLASS(JumpSequence)
 public:
  pm::Ref<PmSprite> _bg;
  pm::Ref<PmSprite> _bunny;
  pm::Ref<PmSprite> _lightning;
  pm::Ref<PmSprite> _puddle;

  void construct();
  void update(double elapsed) override;
};
