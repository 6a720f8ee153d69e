#include "game/glurbLevel/PickerAction.h"

#include "game/glurbLevel/GlurbLevel.h"
#include "game/glurbLevel/StageRunBudget.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"

PM_CLASS_DEF(PickerAction, pm::Object, "glurbLevel.PickerAction")

void PickerAction::construct(ActionList actions, bool noRepeat, GlurbLevel* level) {
  pm::Object::construct();
  _actions = std::move(actions);
  _noRepeat = noRepeat;
  _level = level;
}

void PickerAction::trigger(ILevelObject* parent) {
  if (_actions.empty()) return;
  if (GlurbLevel::offline) {
    // The check judges the picker by its costliest choice, whatever the seed: the first time, each
    // choice is run from the same frame's work and from what the stage had built before it (one
    // that alone would pass a bound refuses the stage), and the stage goes on as after the
    // costliest: the frame's work of the choice that took the most, and of what the choices built,
    // kind by kind, the most any one of them built (a match builds one; at the check all are built,
    // and charged as one). Later runs run the costliest choice only (so pickers within pickers, or
    // met again through events, are each tried once).
    if (_costliest >= 0) {
      _actions[static_cast<size_t>(_costliest)]->trigger(parent);
      return;
    }
    const int64_t before = StageRunBudget::frameWork();
    const StageBudget built = _level ? _level->budget() : StageBudget();
    int64_t most = -1;
    StageBudget mostBuilt;
    // Met again within its own trial (an event firing itself through it): the first choice.
    _costliest = 0;
    for (size_t i = 0; i < _actions.size(); ++i) {
      StageRunBudget::setFrameWork(before);
      _actions[i]->trigger(parent);
      if (StageRunBudget::frameWork() - before > most) {
        most = StageRunBudget::frameWork() - before;
        _costliest = static_cast<int32_t>(i);
      }
      if (_level) mostBuilt = mostBuilt.most(_level->takeBack(built));
    }
    StageRunBudget::setFrameWork(before + most);
    if (_level) _level->charge(mostBuilt, "a picker action");
    return;
  }
  std::vector<int32_t> excludes{_last};
  int32_t i = PmG::random->int_(0, static_cast<int32_t>(_actions.size()) - 1, &excludes);
  if (_noRepeat && _actions.size() > 1) _last = i;
  _actions[static_cast<size_t>(i)]->trigger(parent);
}
