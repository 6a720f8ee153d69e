#pragma once
// SunSequence: the first scene of every intro (clock 0 s to 5 s 9 f). It starts the intro track; a
// sun rises at the centre of a star field and flies a curved path across and beyond the screen
// while the stars scroll; then the big rivid grows to four times its size behind a big sun that
// shrinks to a quarter, and the screen fades to white, under which the jungle scene takes over.
#include <vector>

#include "core/Ref.h"
#include "game/states/AnimSequence.h"
#include "pebblemint/PmSprite.h"

class SunSequence : public AnimSequence {
  PM_CLASS(SunSequence)
 public:
  static inline const char* const MUSIC = "assets/Sound/Intro_InGame.ogg";
  // The sun's path: even points are passed through, each odd point is the control point of the
  // curve between its neighbours.
  static const std::vector<std::pair<double, double>> SUN_PATH;

  pm::Ref<PmSprite> _spaceBG;
  pm::Ref<PmSprite> _sunSprite;
  pm::Ref<PmSprite> _bigRivid;
  pm::Ref<PmSprite> _bigSun;

  void construct();
  void update(double elapsed) override;

  // The path's easing: the path's time in 8.2 parts, of which the fifth covers 1.75 parts of the
  // way and the sixth only 0.25; elsewhere the sun keeps its plain pace.
  static double sunEase(double p);
};
