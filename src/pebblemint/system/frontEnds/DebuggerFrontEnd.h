#pragma once
// DebuggerFrontEnd (PmG::debugger). No on-screen debugger is shown: the layout, button and
// tracker operations accept their arguments and do nothing. What the engine reads of it is the
// precision of debug texts; drawDebug and visible keep what is assigned (no signal fires).
#include <cstdint>
#include <string>
#include <vector>

#include "core/Callback.h"
#include "core/Object.h"
#include "pebblemint/util/PmHorizontalAlign.h"
#include "pebblemint/util/PmSignal.h"
#include "platform/display/BitmapData.h"

#include "pebblemint/system/ui/PmSystemButton.h"
class TrackerProfile;
enum class PmDebuggerLayout : int;

class DebuggerFrontEnd : public pm::Object {
  PM_CLASS(DebuggerFrontEnd)
 public:
  // Decimal places to which debug texts round numbers (0 or less: whole numbers).
  int32_t precision = 3;
  // Keys that would toggle the debugger: F2, GRAVEACCENT, BACKSLASH.
  std::vector<int32_t> toggleKeys = {113, 192, 220};
  bool drawDebug = false;
  pm::Ref<PmSignal0> drawDebugChanged = pm::make<PmSignal0>();
  pm::Ref<PmSignal0> visibilityChanged = pm::make<PmSignal0>();
  bool visible = false;

  void construct() {}

  void setLayout(PmDebuggerLayout) {}
  void resetLayout() {}
  // No button is made: returns null.
  pm::Ref<PmSystemButton> addButton(PmHorizontalAlign, platform::BitmapData*, const pm::Callback<void()>&,
                                    bool = false, bool = false) {
    return nullptr;
  }
  // No window is made: returns null.
  pm::Ref<pm::Object> track(pm::Object*, const std::string& = "") { return nullptr; }
  void addTrackerProfile(TrackerProfile*) {}
  void removeButton(PmSystemButton*, bool = true) {}

  bool set_drawDebug(bool value);
  bool get_drawDebug() const { return drawDebug; }
  bool set_visible(bool value);
  bool get_visible() const { return visible; }
};
