#include "game/glurbLevel/PickerAction.h"

#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"

PM_CLASS_DEF(PickerAction, pm::Object, "glurbLevel.PickerAction")

void PickerAction::construct(ActionList actions, bool noRepeat) {
  pm::Object::construct();
  _actions = std::move(actions);
  _noRepeat = noRepeat;
}

void PickerAction::trigger(ILevelObject* parent) {
  if (_actions.empty()) return;
  std::vector<int32_t> excludes{_last};
  int32_t i = PmG::random->int_(0, static_cast<int32_t>(_actions.size()) - 1, &excludes);
  if (_noRepeat && _actions.size() > 1) _last = i;
  _actions[static_cast<size_t>(i)]->trigger(parent);
}
