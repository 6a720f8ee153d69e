#pragma once
// ThiefSequence: the thief glurb (clock 35 s 32 f to 37 s 20 f), a full-screen animation in two
// parts over a background: "merge", and when it has run through, "down", chained through the
// animation's finish hook. Its first step also names the arena scene.
#include "core/Ref.h"
#include "game/states/AnimSequence.h"
#include "pebblemint/PmSprite.h"

class ThiefSequence : public AnimSequence {
  PM_CLASS(ThiefSequence)
 public:
  pm::Ref<PmSprite> _bg;
  pm::Ref<PmSprite> _mergeFrames;

  void construct();
  void update(double elapsed) override;
};
