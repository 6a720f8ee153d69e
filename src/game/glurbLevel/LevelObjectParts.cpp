#include "game/glurbLevel/LevelObjectParts.h"

#include "core/Trace.h"
#include "game/glurbLevel/StageLimits.h"
#include "game/glurbLevel/StageRunBudget.h"
#include "game/glurbLevel/StageTrace.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/math/PmPoint.h"
#include "platform/geom/Matrix.h"

void LevelObjectParts::addMotion(const pm::Ref<GlurbMotion>& motion, const std::optional<std::string>& id) {
  if (destroyed) return;
  // A motion listed again is updated again each step (it moves that much faster), up to
  // kMaxMotionListings times: an `addmotion` fired every frame starts its motion again but leaves
  // the list (walked every step) as it is.
  if (motion) {
    int& listings = listed[motion.get()];
    if (listings < StageLimits::kMaxMotionListings) {
      ++listings;
      motions.push_back(motion);
    } else {
      StageRunBudget::traceCut("a motion would be listed more than " + std::to_string(StageLimits::kMaxMotionListings) +
                                   " times by its object (it runs as listed)",
                               StageRunBudget::Cut::Motions);
    }
  }
  if (id) namedMotions[*id] = motion;
}

std::weak_ptr<LevelObjectParts::StageHold> LevelObjectParts::StageHold::building;

void LevelObjectParts::destroyedNow(PmSprite* owner) {
  if (destroyed) return;
  destroyed = true;
  if (auto hold = stage.lock()) hold->destroyed.emplace_back(owner);
}

void LevelObjectParts::gone(PmSprite* alive) {
  if (!whenGone) return;
  auto run = std::move(whenGone);
  whenGone = nullptr;
  run(alive);
}

void LevelObjectParts::letGoOfEventsWhenDone() {
  if (keepsEvents()) return;
  auto dropped = std::move(events);
  events.clear();
  share.reset();
}

void LevelObjectParts::letGo() {
  letGoOfEventsWhenDone();
  stopAll();
  auto held = std::move(motions);
  motions.clear();
  listed.clear();
  namedMotions.clear();
  for (auto& m : held) m->destroy();
}

namespace {
// A waiting delay's hold on its owner: the owner alive, and its events while it is destroyed.
struct DelayHold {
  DelayHold(PmSprite* o, LevelObjectParts* p) : owner(o), parts(p) { ++parts->delaysWaiting; }
  DelayHold(const DelayHold&) = delete;
  DelayHold& operator=(const DelayHold&) = delete;
  pm::Ref<PmSprite> owner;
  LevelObjectParts* parts;
  ~DelayHold() {
    // Runs before `owner` is let go, so the parts are still there.
    --parts->delaysWaiting;
    parts->letGoOfEventsWhenDone();
  }
};
}  // namespace

LevelObjectParts::Running::Running(LevelObjectParts* parts, PmSprite* owner) : _owner(owner), _parts(parts) {
  if (_parts) ++_parts->runsGoing;
}

LevelObjectParts::Running::~Running() {
  // Runs before `_owner` is let go, so the parts are still there.
  if (!_parts) return;
  --_parts->runsGoing;
  _parts->letGoOfEventsWhenDone();
}

std::shared_ptr<void> LevelObjectParts::holdWhileWaiting(PmSprite* owner) {
  return std::make_shared<DelayHold>(owner, this);
}

bool LevelObjectParts::fire(const std::string& id) {
  auto it = events.find(id);
  if (it == events.end()) return false;
  pm::Ref<LevelEvent> event = it->second;
  event->trigger();
  return true;
}

std::shared_ptr<InstanceRecord> LevelObjectParts::eventRecord() const {
  if (auto r = record.lock()) return r;
  return madeForInstance ? InstanceRecord::gone() : nullptr;
}

void LevelObjectParts::changeMotion(const std::string& id, MotionChange command) {
  if (destroyed) return;
  auto it = namedMotions.find(id);
  if (it == namedMotions.end()) {
    StageTrace::line("Unknown motion ID: " + StageTrace::id(id));
    return;
  }
  GlurbMotion* m = it->second.get();
  switch (command) {
    case MotionChange::Start: m->start(); break;
    case MotionChange::Stop: m->stop(); break;
    case MotionChange::Reverse: m->reverse(); break;
    case MotionChange::Reset: m->reset(); break;
  }
}

void LevelObjectParts::place(PmSprite* self, const PmSprite* parent, double elapsed) {
  if (motions.empty()) {
    self->setPosition(parent->x + startX, parent->y + startY);
    return;
  }
  platform::Matrix m;
  // The list only grows: a motion added while the motions run waits for the next step. Each is
  // held while it runs.
  const size_t count = motions.size();
  for (size_t i = 0; i < count && i < motions.size(); ++i) {
    pm::Ref<GlurbMotion> motion = motions[i];
    motion->update(m, elapsed);
  }
  double px = m.a * startX + m.c * startY + m.tx;
  double py = m.b * startX + m.d * startY + m.ty;
  self->setPosition(parent->x + px, parent->y + py);
  if (elapsed != 0 && self->velocity && self->last)
    self->velocity->set((self->x - self->last->x) / elapsed, (self->y - self->last->y) / elapsed);
}

void LevelObjectParts::runEffects(PmSprite* self, double elapsed) {
  for (auto& effect : effects) effect->update(self, elapsed);
}

void LevelObjectParts::startAll() {
  for (auto& m : motions) m->start();
  for (auto& e : effects) e->start();
}

void LevelObjectParts::stopAll() {
  for (auto& m : motions) m->stop();
  for (auto& e : effects) e->stop();
}
