#pragma once
// BombSequence: three bombs and the blast (clock 28 s 59 f to 31 s 30 f). A small bomb over a first
// background changes to its second frame; a medium bomb over a second background does the same; a
// large bomb over a third background explodes; a full-screen blast closes the scene. Each shot
// covers the one before; nothing is hidden again and nothing moves.
#include "core/Ref.h"
#include "game/states/AnimSequence.h"
#include "pebblemint/PmSprite.h"

class BombSequence : public AnimSequence {
  PM_CLASS(BombSequence)
 public:
  pm::Ref<PmSprite> _bg1;
  pm::Ref<PmSprite> _smallBomb;
  pm::Ref<PmSprite> _bg2;
  pm::Ref<PmSprite> _medBomb;
  pm::Ref<PmSprite> _bg3;
  pm::Ref<PmSprite> _bigBomb;
  pm::Ref<PmSprite> _bombSplode;

  void construct();
  void update(double elapsed) override;
};
