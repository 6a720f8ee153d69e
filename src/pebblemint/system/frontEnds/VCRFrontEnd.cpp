/*
 * Flips the paused flag and keeps the system cursor in step with it, leaving the cursor alone when
 * the engine mouse already uses it.
 */
#include "pebblemint/system/frontEnds/VCRFrontEnd.h"

#include "core/Property.h"
#include "pebblemint/PmG.h"
#include "pebblemint/input/mouse/PmMouse.h"
#include "platform/system/System.h"

PM_CLASS_DEF(VCRFrontEnd, pm::Object, "pebblemint.system.frontEnds.VCRFrontEnd", PM_FIELD(paused),
             PM_FIELD(stepRequested))

static bool mouseUsesSystemCursor() { return PmG::mouse && PmG::mouse->useSystemCursor; }

void VCRFrontEnd::pause() {
  // Repeated calls return here, so the cursor changes only on a real transition.
  if (paused) return;
  if (!mouseUsesSystemCursor()) platform::Mouse::show();
  paused = true;
}

void VCRFrontEnd::resume() {
  if (!paused) return;
  if (!mouseUsesSystemCursor()) platform::Mouse::hide();
  paused = false;
}
