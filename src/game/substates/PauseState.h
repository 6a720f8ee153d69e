#pragma once
// PauseState: the overlay a local player's start press opens over the match. The match stands
// still beneath it (drawn, darkened by the half-transparent black background). A local player
// resumes with start, or quits to the title screen by holding jump and attack together for half
// a second (each player holding adds to the hold, so two players quit in half the time); quitting
// while some glurb is down to its last stock reports achievement "1_25". The first 0.05 s after
// opening ignore presses, so the press that opened it does not close it. Online, quitting leaves
// online play first. No sound of its own.
#include <vector>

#include "core/Ref.h"
#include "game/glurbInput/PlayerInputSource.h"
#include "pebblemint/PmSubState.h"
#include "pebblemint/system/PmBGSprite.h"

class PlayerInputObject;

class PauseState : public PmSubState {
  PM_CLASS(PauseState)
 public:
  std::vector<pm::Ref<PlayerInputObject>> inputs;
  double holdTimer = 0;
  double delayTimer = 0.05;

  void construct(const std::vector<PlayerInputSource>& sources = {});
  void update(double elapsed) override;
  void create() override;
};
