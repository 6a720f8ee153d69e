#pragma once
// NeonGenesisRudavorevovivaSequence: seven stills flashed one after another (clock 31 s 31 f to
// 32 s 38 f), each covering the one before. Unlike the other scenes it is visible from its
// construction with every still hidden, shows one still per stamp, and names its successor (the
// wing and wave scene) in its constructor.
#include "game/states/AnimSequence.h"

class NeonGenesisRudavorevovivaSequence : public AnimSequence {
  PM_CLASS(NeonGenesisRudavorevovivaSequence)
 public:
  static constexpr int32_t STILLS = 7;

  void construct();
  void update(double elapsed) override;
};
