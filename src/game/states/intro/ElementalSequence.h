#pragma once
// ElementalSequence: the three elemental glurbs (clock 12 s 13 f to 13 s 20 f). After a hard cut
// the wave, flame and stone glurbs slide in from the sides to their resting places, set from the
// intro clock; then a small "zz" mark shows and plays once.
#include "core/Ref.h"
#include "game/states/AnimSequence.h"
#include "pebblemint/PmSprite.h"

class ElementalSequence : public AnimSequence {
  PM_CLASS(ElementalSequence)
 public:
  pm::Ref<PmSprite> _bg;
  pm::Ref<PmSprite> _wave;
  pm::Ref<PmSprite> _flame;
  pm::Ref<PmSprite> _stone;
  pm::Ref<PmSprite> _zzz;

  void construct();
  void update(double elapsed) override;
};
