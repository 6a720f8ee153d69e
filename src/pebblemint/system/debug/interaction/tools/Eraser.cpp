/*
 * Deletes the selection in two strengths. Both ways in, the Delete key and activation, read Shift
 * and end in doDeletion; without Shift the objects are killed but stay in their groups.
 */
#include "pebblemint/system/debug/interaction/tools/Eraser.h"

#include "pebblemint/PmG.h"
#include "pebblemint/PmState.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/input/keyboard/PmKey.h"
#include "pebblemint/system/debug/interaction/Interaction.h"

PM_CLASS_DEF(Eraser, Tool, "pebblemint.system.debug.interaction.tools.Eraser")

Tool* Eraser::init(Interaction* brain) {
  Tool::init(brain);
  _name = "Eraser";
  return this;
}

void Eraser::update() {
  if (_brain->keyJustPressed(PmKey::DELETE)) doDeletion(_brain->keyPressed(PmKey::SHIFT));
}

void Eraser::activate() {
  doDeletion(_brain->keyPressed(PmKey::SHIFT));
  // Activation is a one-shot: this nested call undoes the setActiveTool call that is still
  // running.
  _brain->setActiveTool(nullptr);
}

void Eraser::doDeletion(bool remove) {
  if (!_brain->selectedItems) return;
  findAndDelete(_brain->selectedItems.get(), remove);
  // Cleared after the walk, which reads the same member list.
  _brain->selectedItems->clear();
}

void Eraser::findAndDelete(PmTypedGroup* group, bool remove) {
  if (!group || !group->members) return;
  auto members = group->members;
  for (size_t i = 0; i < members->size(); ++i) {
    pm::Ref<PmBasic> member = (*members)[i];
    if (!member || dynamic_cast<PmTypedGroup*>(member.get())) continue;
    member->kill();
    if (remove) removeFromMemory(member.get(), PmG::get_state());
  }
}

// Does not stop at the first hit: it goes on through the tree and descends into each group,
// because one item can sit in several groups.
void Eraser::removeFromMemory(PmBasic* item, PmTypedGroup* group) {
  if (!group) return;
  for (int32_t i = 0; group->members && i < static_cast<int32_t>(group->members->size()); ++i) {
    pm::Ref<PmBasic> member = (*group->members)[i];
    if (!member) continue;
    if (auto* inner = dynamic_cast<PmTypedGroup*>(member.get()))
      removeFromMemory(item, inner);
    else if (member.get() == item)
      group->remove(member);
  }
}
