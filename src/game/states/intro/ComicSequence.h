#pragma once
// ComicSequence: the comic page (clock 6 s 42 f to 8 s 23 f). It fades in from black, shows its
// panels one after another, and fades to white, under which the king and knight scene takes over.
#include "core/Ref.h"
#include "game/states/AnimSequence.h"
#include "pebblemint/PmSprite.h"

class ComicSequence : public AnimSequence {
  PM_CLASS(ComicSequence)
 public:
  pm::Ref<PmSprite> _comicFrames;

  void construct();
  void update(double elapsed) override;
};
