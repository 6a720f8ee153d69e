#pragma once
// TutorialState: the overlay the main menu opens from its tutorial entry: a full-screen picture in
// the current language, a bouncing professor glurb, and four small figures demonstrating the four
// kinds of jump (normal, hat, flutter, king), each with the button presses that make it. The
// figures take turns every 2 s (their heights follow curves of their own); a start, jump or attack
// press of a player who opened it closes the overlay (not within its first 0.05 s).
#include <vector>

#include "core/Ref.h"
#include "game/glurbInput/PlayerInputSource.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/PmSubState.h"
#include "pebblemint/system/PmBGSprite.h"

class PlayerInputObject;

class TutorialState : public PmSubState {
  PM_CLASS(TutorialState)
 public:
  std::vector<pm::Ref<PlayerInputObject>> inputs;
  pm::Ref<PmSprite> normJump;
  pm::Ref<PmSprite> hatJump;
  pm::Ref<PmSprite> flutterJump;
  pm::Ref<PmSprite> kingJump;
  pm::Ref<PmSprite> btn1, btn2, btn3, btn4, btn5, btn6;
  double jumpTimer = 0;
  int32_t jumpCounter = 0;
  double delayTimer = 0.05;

  void construct(const std::vector<PlayerInputSource>& sources = {});
  void destroy() override;
  void update(double elapsed) override;
  void create() override;

  // Toggles the parent's persistent update (bound to no input).
  void onSwitchUpdate();
  void onSwitchDraw() {}

  // The figures' heights at time t of a demonstration, for the figure being demonstrated
  // (0 normal, 1 hat, 2 flutter, 3 king); the others stand at their resting heights.
  static double figureY(int32_t figure, double t, double currentY);
};
