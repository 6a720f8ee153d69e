#pragma once
// GlurbPad: one native pad as the game sees it: its name, vendor and product (four upper-case hex
// digits each), its button and axis counts, and the button and axis state of the latest and the
// previous poll, so that just-pressed and just-released questions have one answer per step.
#include <map>
#include <string>

#include "core/Object.h"

class GlurbPad : public pm::Object {
  PM_CLASS(GlurbPad)
 public:
  std::map<int, bool> lastButtons;
  std::map<int, bool> currentButtons;
  std::map<int, double> lastAxes;
  std::map<int, double> currentAxes;
  std::string deviceName;
  std::string product;
  std::string vendor;
  int numAxes = 0;
  int numButtons = 0;
  // The native pad was still present at the latest poll.
  bool updated = true;
  // The axis indices of the pad's first hat (horizontal and vertical), or -1 when it has none.
  int hatXAxis = -1;
  int hatYAxis = -1;

  void construct() {}

  // A number's hex digits, upper case, padded on the left with "0" to at least 4 characters.
  static std::string hex4(int value);
};
