#pragma once
// ILevelObject: what every stage object (a stage sprite, a stage group, the stage itself) offers
// the stage builder, the stage events and their actions, whatever its kind. The motions, effects,
// events, start position and render offset live in the object's LevelObjectParts (`parts()`); the
// operations on them are written once here for every kind.
#include <cstdint>
#include <optional>
#include <string>

#include "core/Object.h"
#include "core/Ref.h"
#include "game/glurbLevel/MotionChange.h"

class GlurbMotion;
class GlurbEffect;
class LevelEvent;
class LevelObjectGroup;
class LevelObjectParts;
class PmSprite;

class ILevelObject : public pm::Interface {
  PM_INTERFACE(ILevelObject)
 public:
  // The object's motions, effects, events, start position and render offset.
  virtual LevelObjectParts& parts() = 0;
  // The engine sprite that shows the object (the object itself).
  virtual PmSprite* getSprite() = 0;
  // Draws at once, never touching the render queue.
  virtual void drawImmediate() = 0;
  virtual void triggerEvent(const std::string& id) = 0;
  // What a `destroy` action does to the object: destroys its sprite (a group with its members).
  // The stage itself keeps what the running match still reads of it (GlurbLevel).
  virtual void destroyByEvent();

  // The start position (relative to the parent) is kept and the object placed there.
  void setStartPosition(double x, double y);
  // A negative offset counts as 0.
  void setRenderOffset(int32_t offset);
  void addMotion(const pm::Ref<GlurbMotion>& motion, const std::optional<std::string>& id);
  void addEffect(const pm::Ref<GlurbEffect>& effect);
  void addEvent(const std::string& id, const pm::Ref<LevelEvent>& event);
  void changeMotion(const std::string& id, MotionChange command);
  bool hasMotions();
  // True once the object was destroyed (also when an instant event destroyed it while it was read).
  bool isDestroyed();
  // Builds the prefab template `prefabId` through the chain of parents up to the stage; returns
  // the object built (or null).
  virtual pm::Ref<PmSprite> spawnPrefab(const std::string& prefabId, LevelObjectGroup* group,
                                        std::optional<double> x, std::optional<double> y,
                                        const std::optional<std::string>& nameId) = 0;
};
