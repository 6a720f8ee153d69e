/*
 * Steps, places and draws a single stage sprite. An update runs the sprite's own step, places it
 * against its parent and then runs its effects. A draw takes one slot off the shared render queue
 * before the sprite is drawn or queued, so each such draw counts as one turn. BeginRenderFrame has
 * to run before a frame's draws, since entries are aged by its counter.
 */
#include "game/glurbLevel/LevelObject.h"

#include "core/Trace.h"
#include "game/glurbLevel/LevelObjectGroup.h"
#include "game/glurbLevel/StageTrace.h"
#include "pebblemint/math/PmPoint.h"

PM_CLASS_DEF(LevelObject, PmSprite, "glurbLevel.LevelObject")

std::deque<LevelObject::RenderSlot> LevelObject::RenderQueue;
uint64_t LevelObject::RenderFrame = 0;

// The given position is kept as the start offset from the parent, and the first update under a
// parent places the sprite from it.
void LevelObject::construct(LevelObjectGroup* parent, double x, double y) {
  PmSprite::construct(x, y);
  _parent = parent;
  _parts.startX = x;
  _parts.startY = y;
  set_immovable(true);
}

// A negative n counts as 0. With n = 1 the next sprite's draw takes slot 0 and the one after it
// takes slot 1. Objects sharing a slot are drawn last queued first.
void LevelObject::PushToRenderQueue(const pm::Ref<ILevelObject>& object, int32_t n) {
  if (n < 0) n = 0;
  // Slot n, with placeholders filling the slots in front of it.
  while (static_cast<int32_t>(RenderQueue.size()) <= n) RenderQueue.push_back(std::nullopt);
  RenderSlot& slot = RenderQueue[static_cast<size_t>(n)];
  if (!slot) slot.emplace();
  slot->push_front(RenderEntry{object, RenderFrame});
}

namespace {

void drawWaiting(const pm::Ref<ILevelObject>& o) {
  PmSprite* s = o->getSprite();
  // An object destroyed while it waited is not drawn.
  if (s && s->exists) o->drawImmediate();
}

}  // namespace

void LevelObject::DrawRenderQueueHead() {
  if (RenderQueue.empty()) return;
  // The slot leaves the queue before anything is drawn, because drawing a group can queue its
  // members and change the queue.
  RenderSlot slot = std::move(RenderQueue.front());
  RenderQueue.pop_front();
  if (!slot) return;
  while (!slot->empty()) {
    pm::Ref<ILevelObject> o = std::move(slot->front().object);
    slot->pop_front();
    drawWaiting(o);
  }
}

void LevelObject::ClearRenderQueue() { RenderQueue.clear(); }

void LevelObject::BeginRenderFrame(bool drawing) {
  ++RenderFrame;
  std::vector<pm::Ref<ILevelObject>> stale;
  for (auto& slot : RenderQueue) {
    if (!slot) continue;
    for (auto it = slot->begin(); it != slot->end();) {
      // An entry queued in frame 5 stays through frame 6 (5 + 1 is not below 6) and is taken out
      // as frame 7 begins.
      if (it->frame + 1 < RenderFrame) {
        stale.push_back(std::move(it->object));
        it = slot->erase(it);
      } else {
        ++it;
      }
    }
  }
  // Slots left empty at the back are not kept.
  while (!RenderQueue.empty() && (!RenderQueue.back() || RenderQueue.back()->empty())) RenderQueue.pop_back();
  // Drawn after the queue is settled: a group drawn here may queue its members again.
  if (drawing)
    for (auto& o : stale) drawWaiting(o);
}

size_t LevelObject::RenderQueueEntries() {
  size_t n = 0;
  for (const auto& slot : RenderQueue)
    if (slot) n += slot->size();
  return n;
}

bool LevelObject::set_exists(bool value) {
  if (value) _parts.startAll();
  else _parts.stopAll();
  return PmSprite::set_exists(value);
}

void LevelObject::destroy() {
  auto guard = pm::self(this);
  // Marking comes first, since letGo keeps the events of an owner not yet marked destroyed. The
  // motions are let go before the sprite releases its own parts, and whenGone runs last.
  _parts.destroyedNow(this);
  _parts.letGo();
  PmSprite::destroy();
  _parts.gone(this);
}

void LevelObject::update(double elapsed) {
  auto guard = pm::self(this);
  PmSprite::update(elapsed);
  // Placing overrides the position from the sprite's own step. Once the parent is freed, the
  // sprite keeps that position.
  if (LevelObjectGroup* parent = _parent.get()) _parts.place(this, parent, elapsed);
  _parts.runEffects(this, elapsed);
}

void LevelObject::draw() {
  DrawRenderQueueHead();
  if (_parts.renderOffset == 0) drawImmediate();
  else PushToRenderQueue(pm::Ref<ILevelObject>(this), _parts.renderOffset);
}

void LevelObject::triggerEvent(const std::string& id) {
  if (!_parts.fire(id)) StageTrace::line("Unknown event ID: " + StageTrace::id(id));
}

pm::Ref<PmSprite> LevelObject::spawnPrefab(const std::string& prefabId, LevelObjectGroup* group,
                                           std::optional<double> x, std::optional<double> y,
                                           const std::optional<std::string>&) {
  LevelObjectGroup* parent = _parent.get();
  if (!parent) return nullptr;
  // Coordinates count from the start offset, not the current place: a start x of 100 and an x of
  // 10 give 110.
  return parent->spawnPrefab(prefabId, group, x.value_or(0) + _parts.startX, y.value_or(0) + _parts.startY,
                             std::nullopt);
}
