/*
 * Keeps the manager list in insertion order and fans every engine event out to it through the
 * shared each helper, which skips null entries.
 */
#include "pebblemint/system/frontEnds/InputFrontEnd.h"

#include "pebblemint/input/mouse/PmMouse.h"
#include "pebblemint/util/PmDestroyUtil.h"
#include "pebblemint/util/PmStringUtil.h"

PM_CLASS_DEF(InputFrontEnd, pm::Object, "pebblemint.system.frontEnds.InputFrontEnd")

void InputFrontEnd::addManager(const pm::Ref<IPmInputManager>& manager) {
  if (!manager) return;
  // Only short names are compared, so a same-named class from another package counts as a
  // duplicate.
  for (auto& m : list)
    if (PmStringUtil::sameClassName(m->asObject(), manager->asObject(), true)) return;
  list.push_back(manager);
}

pm::Ref<PmMouse> InputFrontEnd::replace(const pm::Ref<PmMouse>& oldManager, const pm::Ref<PmMouse>& newManager) {
  for (auto& m : list) {
    // Entries are interface references, so identity is tested on the underlying object. The slot
    // is overwritten in place, which keeps the manager's turn in every pass.
    if (oldManager && m->asObject() == oldManager.get()) {
      m = pm::Ref<IPmInputManager>(newManager);
      return newManager;
    }
  }
  return nullptr;
}

void InputFrontEnd::reset() {
  each([](IPmInputManager& m) { m.reset(); });
}
void InputFrontEnd::update() {
  each([](IPmInputManager& m) { m.update(); });
}
void InputFrontEnd::onFocus() {
  each([](IPmInputManager& m) { m.onFocus(); });
}
void InputFrontEnd::onFocusLost() {
  each([](IPmInputManager& m) { m.onFocusLost(); });
}
void InputFrontEnd::onStateSwitch() {
  if (resetOnStateSwitch) reset();
}
void InputFrontEnd::destroy() {
  each([](IPmInputManager& m) { m.destroy(); });
}
