/*
 * Declares the class entry, with the two flags as properties, and defines their setters, which
 * hand back the given value so an assignment can be chained.
 */
#include "pebblemint/system/frontEnds/DebuggerFrontEnd.h"

#include "core/Property.h"

PM_CLASS_DEF(DebuggerFrontEnd, pm::Object, "pebblemint.system.frontEnds.DebuggerFrontEnd", PM_FIELD(precision),
             PM_PROP(drawDebug, get_drawDebug, set_drawDebug), PM_PROP(visible, get_visible, set_visible))

bool DebuggerFrontEnd::set_drawDebug(bool value) {
  if (drawDebug != value) drawDebug = value;
  return value;
}

bool DebuggerFrontEnd::set_visible(bool value) {
  if (visible != value) visible = value;
  return value;
}
