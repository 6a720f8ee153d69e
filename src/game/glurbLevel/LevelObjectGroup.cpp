/*
 * Moves a stage group and passes its velocity on to its members. An update steps the members
 * first, then places the group, then changes their velocities, so the members' own velocities are
 * already set when the group's is added. Prefab requests climb from parent to parent.
 */
#include "game/glurbLevel/LevelObjectGroup.h"

#include "core/Trace.h"
#include "game/glurbLevel/LevelObject.h"
#include "game/glurbLevel/StageTrace.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/math/PmPoint.h"

PM_CLASS_DEF(LevelObjectGroup, PmTypedSpriteGroup, "glurbLevel.LevelObjectGroup")

void LevelObjectGroup::construct(LevelObjectGroup* parent) {
  PmTypedSpriteGroup::construct(0, 0, 0);
  _parent = parent;
  // The engine group keeps no previous position; a stage group needs one for its velocity.
  if (!last) last = PmPoint::get(x, y);
}

void LevelObjectGroup::destroy() {
  auto guard = pm::self(this);
  _parts.destroyedNow(this);
  _parts.letGo();
  PmTypedSpriteGroup::destroy();
  _parts.gone(this);
}

void LevelObjectGroup::update(double elapsed) {
  auto guard = pm::self(this);
  // Taken before the group moves, because place derives the velocity from the distance to this
  // point.
  if (last) last->set(x, y);
  PmTypedSpriteGroup::update(elapsed);
  LevelObjectGroup* parent = _parent.get();
  // Without a parent the group is its own base, so with no motions and a start of 0 it stays where
  // it is.
  _parts.place(this, parent ? parent : this, elapsed);
  if (!_parts.motions.empty() && velocity && group) {
    auto members = group->members;
    for (size_t i = 0; members && i < members->size(); ++i) {
      PmBasic* b = (*members)[i].get();
      auto* s = dynamic_cast<PmSprite*>(b);
      if (!s || !s->exists || !s->velocity) continue;
      auto* o = dynamic_cast<ILevelObject*>(b);
      if (o && !o->hasMotions()) {
        // A member that does not move by itself rides with the group at this step's velocity.
        s->velocity->set(velocity->x, velocity->y);
      } else {
        // A member moving at 10 in a group moving at 30 ends at 40.
        s->velocity->set(s->velocity->x + velocity->x, s->velocity->y + velocity->y);
      }
    }
  }
  _parts.runEffects(this, elapsed);
}

// Unlike a sprite's draw, this takes no slot off the queue, so a group does not count as a turn.
void LevelObjectGroup::draw() {
  if (_parts.renderOffset == 0) drawImmediate();
  else LevelObject::PushToRenderQueue(pm::Ref<ILevelObject>(this), _parts.renderOffset);
}

void LevelObjectGroup::triggerEvent(const std::string& id) {
  if (!_parts.fire(id)) StageTrace::line("Unkown event name: " + StageTrace::id(id) + " in " + std::to_string(ID));
}

pm::Ref<PmSprite> LevelObjectGroup::spawnPrefab(const std::string& prefabId, LevelObjectGroup* targetGroup,
                                                std::optional<double> px, std::optional<double> py,
                                                const std::optional<std::string>&) {
  // The first group asked becomes the target and stays so on the way up. A group that is its own
  // parent ends the climb.
  if (!targetGroup) targetGroup = this;
  LevelObjectGroup* parent = _parent.get();
  if (!parent || parent == this) return nullptr;
  return parent->spawnPrefab(prefabId, targetGroup, px.value_or(0), py.value_or(0), std::nullopt);
}
