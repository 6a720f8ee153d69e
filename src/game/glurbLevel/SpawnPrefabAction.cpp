/*
 * Keeps a template id and an offset and hands them to the parent's spawnPrefab, which does the
 * building; repeated triggers ask for the same offset again.
 */
#include "game/glurbLevel/SpawnPrefabAction.h"

#include "game/glurbLevel/ILevelObject.h"
#include "pebblemint/PmSprite.h"

PM_CLASS_DEF(SpawnPrefabAction, pm::Object, "glurbLevel.SpawnPrefabAction")

void SpawnPrefabAction::construct(const std::string& prefabId, double xOffset, double yOffset) {
  pm::Object::construct();
  _prefabId = prefabId;
  _xOffset = xOffset;
  _yOffset = yOffset;
}

void SpawnPrefabAction::trigger(ILevelObject* parent) {
  parent->spawnPrefab(_prefabId, nullptr, _xOffset, _yOffset, std::nullopt);
}
