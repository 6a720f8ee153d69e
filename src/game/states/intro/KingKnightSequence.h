#pragma once
// KingKnightSequence: the king and the knight (clock 8 s 30 f to 12 s 13 f). Over an animated
// background a big king drops in and slams, with a flash of the slam and two blobs that fly apart
// and fade; the king slides out to the left while a small knight seen from behind crosses to the
// right; then a big knight slides in from the right while a small king crosses. Between stamps the
// positions and alphas follow the intro clock.
#include "core/Ref.h"
#include "game/states/AnimSequence.h"
#include "pebblemint/PmSprite.h"

class KingKnightSequence : public AnimSequence {
  PM_CLASS(KingKnightSequence)
 public:
  pm::Ref<PmSprite> _bg;
  pm::Ref<PmSprite> _knightBack;
  pm::Ref<PmSprite> _kingSlam;
  pm::Ref<PmSprite> _bigKing;
  pm::Ref<PmSprite> _leftBlob;
  pm::Ref<PmSprite> _rightBlob;
  pm::Ref<PmSprite> _kingBack;
  pm::Ref<PmSprite> _bigKnight;

  void construct();
  void update(double elapsed) override;
};
