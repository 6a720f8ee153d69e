#pragma once
// ControlsState: a help screen showing four keyboard layouts (P1 to P4) in fixed English text, with
// the mouse cursor and a back button (assets/backbutton.png, frames of 52 × 13) that returns to the
// title screen, as do ENTER and DELETE. The texts are literals, not translated. No menu leads here:
// only the title screen's `onControls`, which none of its controls calls.
#include <array>

#include "core/Ref.h"
#include "pebblemint/PmState.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/ui/PmButton.h"

class ControlsState : public PmState {
  PM_CLASS(ControlsState)
 public:
  static constexpr const char* BACK_BUTTON = "assets/backbutton.png";
  // The five lines, top to bottom, at y 5, 30, 55, 80 and 105.
  static const std::array<const char*, 5> LINES;

  pm::Ref<PmButton> backButton;
  pm::Ref<PmTypedGroup> text;

  void construct() { PmState::construct(); }
  void create() override;
  void update(double elapsed) override;
  void destroy() override;
  // Back to the title screen.
  void onBack();
};
