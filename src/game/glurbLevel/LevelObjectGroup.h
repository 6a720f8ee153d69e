#pragma once
// LevelObjectGroup: a stage group (and the base of the stage itself, the slot machine and the
// ambient particles). Its members move with it; it keeps its place relative to its parent, moves
// by its own motions and carries its members' velocities with it: a member with motions ends a
// step with its own velocity plus the group's, a member without motions with the group's velocity
// of that step. Its render offset defers the drawing of the whole group.
#include <optional>
#include <string>

#include "core/WeakLink.h"
#include "game/glurbLevel/ILevelObject.h"
#include "game/glurbLevel/LevelObjectParts.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"

class LevelObjectGroup : public PmTypedSpriteGroup, public ILevelObject {
  PM_CLASS(LevelObjectGroup)
 public:
  // A back-reference to a stage group that reads null once the group is freed: a member may
  // outlive the group it was built into (a delay keeps the object whose event started it until
  // it has run, while that object's group may be destroyed and let go meanwhile).
  using Link = pm::WeakLink<LevelObjectGroup>;

  // The group that holds this one (itself for the stage).
  Link _parent;
  LevelObjectParts _parts;
  bool _renderOverCharacters = false;

  void construct(LevelObjectGroup* parent = nullptr);

  void update(double elapsed) override;
  void destroy() override;
  void draw() override;

  LevelObjectParts& parts() override { return _parts; }
  PmSprite* getSprite() override { return this; }
  void drawImmediate() override { PmTypedSpriteGroup::draw(); }
  void triggerEvent(const std::string& id) override;
  pm::Ref<PmSprite> spawnPrefab(const std::string& prefabId, LevelObjectGroup* group, std::optional<double> x,
                                std::optional<double> y, const std::optional<std::string>& nameId) override;

 private:
  // What the links to this group read (null once it is freed).
  friend Link;
  Link::Target _link{this};
};
