#pragma once
// WizSequence: the wizard (clock 20 s 44 f to 25 s 17 f). A full-screen wizard animation plays in
// three parts ("sand", "others", then "cast" when "others" ends); then a sand layer rises from the
// bottom over the picture and sinks again while the jump background comes down from the top, so
// that the scene ends on the background the second jump scene plays on.
#include "core/Ref.h"
#include "game/states/AnimSequence.h"
#include "pebblemint/PmSprite.h"

class WizSequence : public AnimSequence {
  PM_CLASS(WizSequence)
 public:
  pm::Ref<PmSprite> _bg;
  pm::Ref<PmSprite> _wizFrames;
  pm::Ref<PmSprite> _bigSand;
  pm::Ref<PmSprite> _jumpBG;

  void construct();
  void update(double elapsed) override;
};
