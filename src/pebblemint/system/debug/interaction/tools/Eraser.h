#pragma once
// Eraser: kills the selected objects when Delete is pressed (once per release of the key, in every
// active update whatever tool is active), and with Shift held also removes each of them from every
// group of the running state's tree (not from sprite groups or substates). Groups in the selection
// are left alone; the selection is empty afterwards. Making the eraser the active tool deletes at
// once and leaves no tool active. It has no button and no cursor.
#include "pebblemint/PmBasic.h"
#include "pebblemint/system/debug/interaction/tools/Tool.h"

class PmTypedGroup;

class Eraser : public Tool {
  PM_CLASS(Eraser)
 public:
  Tool* init(Interaction* brain) override;
  void update() override;
  void activate() override;

  void doDeletion(bool remove);
  void findAndDelete(PmTypedGroup* group, bool remove = false);
  void removeFromMemory(PmBasic* item, PmTypedGroup* group);
};
