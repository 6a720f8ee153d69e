/*
 * Answers a pad button's queries by passing the stored pad id and button index to GlurbInput.
 */
#include "game/glurbInput/ButtonMapping.h"

#include "game/glurbInput/GlurbInput.h"

PM_CLASS_DEF(ButtonMapping, ActionMapping, "glurbInput.ButtonMapping")

void ButtonMapping::construct(int b) { button = b; }

bool ButtonMapping::justPressed() { return GlurbInput::getButtonJustPressed(gamepadID, button); }
bool ButtonMapping::pressed() { return GlurbInput::getButton(gamepadID, button); }
bool ButtonMapping::justReleased() { return GlurbInput::getButtonJustReleased(gamepadID, button); }

// The pad id is not copied, so a clone needs its own setPadID call.
pm::Ref<ActionMapping> ButtonMapping::clone() { return pm::make<ButtonMapping>(button); }

std::string ButtonMapping::toString() { return "# " + std::to_string(button); }

bool ButtonMapping::equal(ActionMapping* other) {
  // The cast gives null for another kind of mapping or a null pointer, so both compare as unequal.
  auto* o = dynamic_cast<ButtonMapping*>(other);
  return o && o->button == button;
}
