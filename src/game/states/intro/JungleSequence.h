#pragma once
// JungleSequence: the jungle scene (clock 5 s 14 f to 6 s 42 f). It fades in from white on a
// jungle: a tiny sun sinks behind the plants, eight fireflies drift, the mushroom glurb turns, the
// rainbow glurb sits still; then a giant beetle flies up across the screen from the lower left, a
// black wipe follows it until the screen is black, and the comic scene takes over.
#include <vector>

#include "core/Ref.h"
#include "game/states/AnimSequence.h"
#include "pebblemint/PmSprite.h"

class JungleSequence : public AnimSequence {
  PM_CLASS(JungleSequence)
 public:
  struct Firefly {
    int32_t frame;
    double x;
    double y;
  };
  static const std::vector<Firefly> FIREFLIES;

  pm::Ref<PmSprite> _jungleBg;
  pm::Ref<PmSprite> _tinySun;
  pm::Ref<PmSprite> _plantsLayer;
  std::vector<pm::Ref<PmSprite>> _fireFlies;
  pm::Ref<PmSprite> _rainbowGlurb;
  pm::Ref<PmSprite> _mushroomGlurb;
  pm::Ref<PmSprite> _beetleWipe;
  pm::Ref<PmSprite> _beetle;

  void construct();
  void destroy() override;
  void update(double elapsed) override;
};
