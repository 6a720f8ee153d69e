#include "game/glurbLevel/PickerAction.h"

#include "game/glurbLevel/GlurbLevel.h"
#include "game/glurbLevel/StageRunBudget.h"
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
  if (GlurbLevel::offline) {
    // The check judges the picker by its costliest choice, whatever the seed: the first time, each
    // choice is run from the same frame's work (one that alone would pass the bound refuses the
    // stage) and the frame goes on as after the costliest; later runs run that choice only (so
    // pickers within pickers, or met again through events, are each tried once).
    if (_costliest >= 0) {
      _actions[static_cast<size_t>(_costliest)]->trigger(parent);
      return;
    }
    const int64_t before = StageRunBudget::frameWork();
    int64_t most = -1;
    // Met again within its own trial (an event firing itself through it): the first choice.
    _costliest = 0;
    for (size_t i = 0; i < _actions.size(); ++i) {
      StageRunBudget::setFrameWork(before);
      _actions[i]->trigger(parent);
      if (StageRunBudget::frameWork() - before > most) {
        most = StageRunBudget::frameWork() - before;
        _costliest = static_cast<int32_t>(i);
      }
    }
    StageRunBudget::setFrameWork(before + most);
    return;
  }
  std::vector<int32_t> excludes{_last};
  int32_t i = PmG::random->int_(0, static_cast<int32_t>(_actions.size()) - 1, &excludes);
  if (_noRepeat && _actions.size() > 1) _last = i;
  _actions[static_cast<size_t>(i)]->trigger(parent);
}
