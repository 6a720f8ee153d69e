#pragma once
// WingWaveSequence: wings and a wave (clock 32 s 38 f to 35 s 32 f). In a sky with drifting clouds
// five small winged glurbs and a big one fly to the right and slowly upwards; then the whole
// picture, a background twice as tall as the screen, slides up from the sky to the sea, where a
// surfing glurb rides in from the lower left. The tilt moves every member, not the camera.
#include <vector>

#include "core/Ref.h"
#include "game/states/AnimSequence.h"
#include "pebblemint/PmSprite.h"

class WingWaveSequence : public AnimSequence {
  PM_CLASS(WingWaveSequence)
 public:
  // A small wing: its start position and its extra horizontal speed.
  struct Wing {
    double x;
    double y;
    double extraSpeed;
  };
  static const std::vector<Wing> WINGS;

  pm::Ref<PmSprite> _bg;
  std::vector<pm::Ref<PmSprite>> _clouds;
  std::vector<pm::Ref<PmSprite>> _smallWings;
  pm::Ref<PmSprite> _bigWing;
  pm::Ref<PmSprite> _surfer;

  void construct();
  void destroy() override;
  void update(double elapsed) override;
  // Moves the surfer by (50 e, 400 e²).
  void animateSea(double elapsed);
};
