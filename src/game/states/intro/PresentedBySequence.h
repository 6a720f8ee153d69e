#pragma once
// PresentedBySequence: the opening scene of the first intro of a run (clock -2.5 s to 0 s). A
// black cover fades out over the studio's presented-by picture; the pixel logo shines with the
// logo sound; the picture fades out, leaving the still that matches the sun scene's first picture,
// and the logo fades last. It names the sun scene at -0.5 s, which covers it from 0 s on.
#include "core/Ref.h"
#include "game/states/AnimSequence.h"
#include "pebblemint/PmSprite.h"

class PresentedBySequence : public AnimSequence {
  PM_CLASS(PresentedBySequence)
 public:
  static inline const char* const LOGO_SOUND = "assets/Sound/logo_sound.wav";

  pm::Ref<PmSprite> _underlay;
  pm::Ref<PmSprite> _presented;
  pm::Ref<PmSprite> _zandrelSprite;
  pm::Ref<PmSprite> _cover;

  void construct();
  void update(double elapsed) override;
};
