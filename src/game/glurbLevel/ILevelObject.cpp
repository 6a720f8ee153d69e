#include "game/glurbLevel/ILevelObject.h"

#include "game/glurbLevel/LevelObjectParts.h"
#include "pebblemint/PmSprite.h"

PM_INTERFACE_DEF(ILevelObject, "glurbLevel.ILevelObject")

void ILevelObject::setStartPosition(double x, double y) {
  parts().startX = x;
  parts().startY = y;
  getSprite()->setPosition(x, y);
}

void ILevelObject::setRenderOffset(int32_t offset) { parts().renderOffset = offset < 0 ? 0 : offset; }

void ILevelObject::addMotion(const pm::Ref<GlurbMotion>& motion, const std::optional<std::string>& id) {
  parts().addMotion(motion, id);
}

void ILevelObject::addEffect(const pm::Ref<GlurbEffect>& effect) { parts().effects.push_back(effect); }

void ILevelObject::addEvent(const std::string& id, const pm::Ref<LevelEvent>& event) {
  // A destroyed object has let go of its events (one read after that would hold it for ever),
  // but for while anything can still fire them: the builder still reading it (the rest of the run
  // that destroyed it), delays its events started.
  if (parts().keepsEvents()) parts().events[id] = event;
}

void ILevelObject::changeMotion(const std::string& id, MotionChange command) { parts().changeMotion(id, command); }

bool ILevelObject::hasMotions() { return !parts().motions.empty(); }

void ILevelObject::destroyByEvent() {
  pm::Ref<PmSprite> s = getSprite();
  if (s) s->destroy();
}

bool ILevelObject::isDestroyed() {
  return parts().destroyed;
}
