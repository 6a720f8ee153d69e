#pragma once
// PlayAnimAction (`playanim`): plays an animation of the owner's sprite and installs hooks on its
// animation controller: action lists run whenever a given frame number of an animation is shown
// (the hook stays for later animations), and a completion list runs once, at the first finished
// animation after the firing.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "game/glurbLevel/EventAction.h"
#include "game/glurbLevel/LevelEvent.h"

class PlayAnimAction : public pm::Object, public EventAction {
  PM_CLASS(PlayAnimAction)
 public:
  std::string _animName;
  std::map<int32_t, ActionList> _frameActions;
  std::optional<ActionList> _completeActions;

  void construct(const std::string& animName = "");
  void addOnFrame(int32_t frame, ActionList actions) { _frameActions[frame] = std::move(actions); }
  void addComplete(ActionList actions) { _completeActions = std::move(actions); }
  void trigger(ILevelObject* parent) override;
};
