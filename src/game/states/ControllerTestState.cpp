/*
 * Builds a fixed set of 32 labels once, then only rewrites their text on each step from the shared
 * pad table. The order in which create hands out the labels decides what update may write, because
 * the list sizes bound its loops. If the pad leaves the table, nothing resets the labels and the
 * last values stay on screen.
 */
#include "game/states/ControllerTestState.h"

#include <cmath>
#include <vector>

#include "core/Numbers.h"
#include "game/glurbInput/GlurbInput.h"
#include "game/states/ScreenRoutes.h"
#include "pebblemint/PmG.h"
#include "pebblemint/input/PmInput.h"
#include "pebblemint/input/keyboard/PmKey.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"

PM_CLASS_DEF(ControllerTestState, PmState, "states.ControllerTestState")

std::string ControllerTestState::formatAxis(double value) {
  // Adding 0.5 before floor sends halves upward on both sides of zero: 0.125 becomes 0.13, but
  // -0.125 becomes -0.12, where std::round would give -0.13.
  return pm::formatFloat(std::floor(value * 100 + 0.5) / 100);
}

void ControllerTestState::create() {
  auto title = pm::make<PmText>(0, 170, 0, std::string("CONTROLLER DEBUG MODE"), 8);
  title->set_color(PmColor(0xFFAAAAAAu));
  add(title);
  // The labels are appended below, so lists left filled would keep old labels at the front, and
  // update would write to those.
  buttonTexts.clear();
  axisTexts.clear();
  for (int i = 0; i < 32; ++i) {
    // Fills column by column through integer division: label 19 lands in column 2, row 3, at x
    // 140, y 60.
    auto label = pm::make<PmText>((i / MAXROWS) * XSPACING, (i % MAXROWS) * YSPACING, XSPACING, std::string("_"), 8);
    add(label);
    if (i < 20) buttonTexts.push_back(label);
    else if (i < 30) axisTexts.push_back(label);
    else if (i == 30) vendor = label;
    else product = label;
  }
}

void ControllerTestState::update(double elapsed) {
  auto it = GlurbInput::pads.find(PAD);
  if (it != GlurbInput::pads.end()) {
    GlurbPad& pad = *it->second;
    vendor->set_text("vend: " + pad.vendor);
    product->set_text("prod: " + pad.product);
    // The first 20 buttons and 10 axes: the screen has labels for no more.
    for (int i = 0; i < pad.numButtons && i < static_cast<int>(buttonTexts.size()); ++i) {
      // A lookup with find leaves the pad's map unchanged; a button with no entry yet reads as not
      // pressed.
      auto b = pad.currentButtons.find(i);
      const bool down = b != pad.currentButtons.end() && b->second;
      buttonTexts[static_cast<size_t>(i)]->set_text("btn" + std::to_string(i) + " " + (down ? "true" : "false"));
    }
    for (int i = 0; i < pad.numAxes && i < static_cast<int>(axisTexts.size()); ++i) {
      auto a = pad.currentAxes.find(i);
      const double v = a != pad.currentAxes.end() ? a->second : 0.0;
      axisTexts[static_cast<size_t>(i)]->set_text("axis" + std::to_string(i) + " " + formatAxis(v));
    }
  }
  static const std::vector<int32_t> leave{PmKey::DELETE, PmKey::BACKSPACE, PmKey::ESCAPE, PmKey::ENTER};
  if (PmG::keys && PmG::keys->checkKeyArrayState(&leave, PmInput::JUST_PRESSED)) ScreenRoutes::goToTitle();
  PmState::update(elapsed);
}
