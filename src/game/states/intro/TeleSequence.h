#pragma once
// TeleSequence: the teleport (clock 14 s 27 f to 15 s 44 f), one full-screen animation played once
// over a still background. Its first step shows it with a hard cut, starts the animation and names
// the successor.
#include "core/Ref.h"
#include "game/states/AnimSequence.h"
#include "pebblemint/PmSprite.h"

class TeleSequence : public AnimSequence {
  PM_CLASS(TeleSequence)
 public:
  pm::Ref<PmSprite> _bg;
  pm::Ref<PmSprite> _teleport;

  void construct();
  void update(double elapsed) override;
};
