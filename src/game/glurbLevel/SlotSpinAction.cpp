/*
 * Spins the parent if a dynamic_cast finds a slot machine; any other parent, null included, gets a
 * trace line instead.
 */
#include "game/glurbLevel/SlotSpinAction.h"

#include "core/Trace.h"
#include "game/glurbLevel/LevelSlotMachine.h"
#include "game/glurbLevel/StageTrace.h"

PM_CLASS_DEF(SlotSpinAction, pm::Object, "glurbLevel.SlotSpinAction")

void SlotSpinAction::trigger(ILevelObject* parent) {
  if (auto* machine = dynamic_cast<LevelSlotMachine*>(parent)) machine->spin();
  else StageTrace::line(NOT_A_SLOT_MACHINE);
}
