#pragma once
// ControllerTestState: a diagnostic screen for gamepads. It shows the vendor, the product, the
// button states ("btn3 true") and the axis values ("axis1 -0.57") of the first pad opened since
// start-up (pad id 0), refreshed every step: the first 20 buttons and 10 axes on a grid of four
// columns. Without that pad the labels stay "_". DELETE, BACKSPACE, ESCAPE or ENTER go back to the
// title screen.
#include <vector>

#include "core/Ref.h"
#include "pebblemint/PmState.h"
#include "pebblemint/text/PmText.h"

class ControllerTestState : public PmState {
  PM_CLASS(ControllerTestState)
 public:
  static constexpr double XSPACING = 70;
  static constexpr double YSPACING = 20;
  static constexpr int MAXROWS = 8;
  // The pad the screen shows.
  static constexpr int PAD = 0;

  std::vector<pm::Ref<PmText>> buttonTexts;
  std::vector<pm::Ref<PmText>> axisTexts;
  pm::Ref<PmText> vendor;
  pm::Ref<PmText> product;

  void construct() { PmState::construct(); }
  void create() override;
  void update(double elapsed) override;

  // An axis value as the screen writes it: rounded to hundredths, halves going up ("-0.12").
  static std::string formatAxis(double value);
};
