#pragma once
// LevelTriggerObject: a stage area that fires its own events: `onchar` for each glurb in it that is
// not respawning, `onatk` for each lethal attack in it, `onempty` in a step in which nothing
// overlapped it. The match calls these every step (no edge detection). An id that names no event
// of the trigger fires nothing.
//
// onCharOverlap and onAttackOverlap accept any glurb type with `isRespawning` and any attack type
// with `isLethal`.
#include <optional>
#include <string>

#include "game/glurbLevel/LevelObject.h"

class LevelTriggerObject : public LevelObject {
  PM_CLASS(LevelTriggerObject)
 public:
  std::optional<std::string> _charEvent;
  std::optional<std::string> _atkEvent;
  std::optional<std::string> _emptyEvent;

  void construct(LevelObjectGroup* parent = nullptr, double x = 0, double y = 0) {
    LevelObject::construct(parent, x, y);
  }
  void setCharEvent(const std::string& id) { _charEvent = id; }
  void setAtkEvent(const std::string& id) { _atkEvent = id; }
  void setEmptyEvent(const std::string& id) { _emptyEvent = id; }

  template <class Glurb>
  void onCharOverlap(const Glurb& glurb) {
    if (_charEvent && !glurb.isRespawning) fire(*_charEvent);
  }
  template <class Attack>
  void onAttackOverlap(const Attack& attack) {
    if (_atkEvent && attack.isLethal) fire(*_atkEvent);
  }
  void onEmpty() {
    if (_emptyEvent) fire(*_emptyEvent);
  }

 private:
  void fire(const std::string& id) { _parts.fire(id); }
};
