#pragma once
// SpawnPrefabAction (`spawnprefab`): builds a prefab template at an offset from the owner's start
// position, inside the owner's group (or inside the owner when it is a group).
#include <cstdint>
#include <string>

#include "game/glurbLevel/EventAction.h"
#include "game/glurbLevel/LevelEvent.h"

class SpawnPrefabAction : public pm::Object, public EventAction {
  PM_CLASS(SpawnPrefabAction)
 public:
  std::string _prefabId;
  double _xOffset = 0;
  double _yOffset = 0;

  void construct(const std::string& prefabId = "", double xOffset = 0, double yOffset = 0);
  void trigger(ILevelObject* parent) override;
};
