#pragma once
// PmPrerotatedAnimation: picks the frame from the sprite's angle, for a sprite whose frames hold
// the same image drawn at a fixed number of rotations `baked` degrees apart. It always reaches
// its controller's frame index, current or not.
#include <cstdint>
#include <string>

#include "pebblemint/animation/PmBaseAnimation.h"

class PmPrerotatedAnimation : public PmBaseAnimation {
  PM_CLASS(PmPrerotatedAnimation)
 public:
  // The name every prerotated animation bears.
  static const std::string PREROTATED;

  int32_t rotations = 0;
  double baked = 0;
  double angle = 0;

  void construct(PmAnimationController* parent = nullptr, double baked = 0);

  double get_angle() const { return angle; }
  double set_angle(double value);
  int32_t set_curIndex(int32_t value) override;
  pm::Ref<PmBaseAnimation> clone(PmAnimationController* newParent) override;
};
