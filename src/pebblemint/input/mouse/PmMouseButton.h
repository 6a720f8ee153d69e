#pragma once
// PmMouseButton: one mouse button (left -1, middle -2, right -3): an input cell plus the screen
// position and game time of the step in which it was last seen just pressed. The step that sees it
// just released appends one swipe to PmG::swipes.
//
// A press and a release before the same step are seen as just released only, so the swipe carries
// the previous press's position and time ((0, 0) and -1 for the first press ever).
#include <cstdint>

#include "pebblemint/input/PmInput.h"
#include "pebblemint/util/IPmDestroyable.h"

namespace platform {
class Event;
}
class PmPoint;

class PmMouseButton : public PmInput, public IPmDestroyable {
  PM_CLASS(PmMouseButton)
 public:
  static constexpr int32_t LEFT = -1;
  static constexpr int32_t MIDDLE = -2;
  static constexpr int32_t RIGHT = -3;

  PmPoint* justPressedPosition = nullptr;
  int32_t justPressedTimeInTicks = -1;

  void construct(int32_t ID = 0);

  // The button of the current PmG::mouse for -1, -2, -3; null for any other id.
  static PmMouseButton* getByID(int32_t ID);

  void update() override;
  // Stage handlers: press or release while PmG::mouse is enabled.
  void onDown(platform::Event& event);
  void onUp(platform::Event& event);
  void destroy() override;
};
