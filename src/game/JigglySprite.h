#pragma once
// JigglySprite: a sprite that wobbles when kicked.
//
// jiggle(amount) raises the jiggle level (inertia) to at least `amount`; every update then lowers it
// by jiggleDecay per second and sets the sprite's scale from what is left: a triangle wave over the
// remaining inertia (one period per jiggleFreq of inertia), wider and flatter, then narrower and
// taller, with an amplitude proportional to the inertia, so the wobble fades out. At rest the scale is
// held at (1, 1): while a jiggly object updates, its scale belongs to the effect. JigglyText does the
// same for a text, through applyJiggle.
#include "pebblemint/PmSprite.h"

class JigglySprite : public PmSprite {
  PM_CLASS(JigglySprite)
 public:
  double jiggleX = 0.2;
  double jiggleY = 0.2;
  double jiggleFreq = 0.2;
  double jiggleInertia = 0;
  double jiggleDecay = 1.0;

  void construct(double x = 0, double y = 0, const pm::Dynamic& graphic = nullptr);

  // A kick never shortens a wobble in progress.
  void jiggle(double amount);
  void update(double elapsed) override;

  // One step of the wobble: lowers `inertia` by decay x elapsed (not below 0) and sets `scale`.
  static void applyJiggle(double& inertia, double decay, double freq, double amountX, double amountY,
                          double elapsed, PmPoint* scale);
};
