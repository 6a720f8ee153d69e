#include "game/glurbLevel/GlurbLevel.h"

#include <algorithm>
#include <cstdio>

#include "core/Error.h"
#include "core/Trace.h"
#include "game/glurbLevel/GlurbEffects.h"
#include "game/glurbLevel/GlurbMotions.h"
#include "game/glurbLevel/LevelAmbientParticles.h"
#include "game/glurbLevel/LevelEvent.h"
#include "game/glurbLevel/LevelHazardObject.h"
#include "game/glurbLevel/LevelRepeaterObject.h"
#include "game/glurbLevel/LevelSlotMachine.h"
#include "game/glurbLevel/LevelTriggerObject.h"
#include "game/glurbLevel/LevelUtil.h"
#include "game/glurbLevel/LevelXml.h"
#include "game/glurbLevel/StageLimits.h"
#include "game/glurbLevel/StageRunBudget.h"
#include "pebblemint/PmG.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/PmSizesOnlyScope.h"
#include "pebblemint/graphics/frames/PmTileFrames.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "pebblemint/util/PmTimer.h"
#include "pebblemint/util/PmTimerManager.h"
#include "platform/assets/Assets.h"
#include "platform/sound/PcmBuffer.h"
#include "platform/sound/Sound.h"
#include "game/glurbLevel/StageTrace.h"

using platform::XmlNode;

PM_CLASS_DEF(GlurbLevel, LevelObjectGroup, "glurbLevel.GlurbLevel")

bool GlurbLevel::offline = false;
bool GlurbLevel::checkingForMatch = false;

namespace {

// Templates that spawn templates nest at most this deep (a template spawning itself is a fault).
constexpr int MAX_PREFAB_DEPTH = 32;
int prefabDepth = 0;

std::string decimalText(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

double decimal(const XmlNode& e, const std::string& name) { return LevelUtil::tryParseFloat(LevelXml::att(e, name)); }
int32_t integer(const XmlNode& e, const std::string& name) { return LevelUtil::tryParseInt(LevelXml::att(e, name)); }

std::pair<double, double> position(const XmlNode& e) {
  PmPoint* p = LevelUtil::getPoint(e);
  std::pair<double, double> xy{p->x, p->y};
  p->put();
  return xy;
}

}  // namespace

void GlurbLevel::construct(const std::string& stageFolder, const pm::Ref<XmlNode>& level) {
  LevelObjectGroup::construct(this);
  LevelObject::ClearRenderQueue();
  boxes = pm::make<PmTypedGroup>();
  platforms = pm::make<PmTypedGroup>();
  triggers = pm::make<PmTypedGroup>();
  hazards = pm::make<PmTypedGroup>();
  foreground = pm::make<PmTypedGroup>();
  spawnTotalWeight = 0;
  folder = stageFolder;
  _level = level;
  setStartPosition(0, 0);
  if (!level) return;
  StageRunBudget::beginStage();
  _counting = true;
  // What the file places is the stage's own: destroyed, it keeps its events until the stage is
  // dropped.
  _hold = std::make_shared<LevelObjectParts::StageHold>();
  _parts.stage = _hold;
  try {
    LevelObjectParts::StageHold::Building building(_hold);
    for (const auto& child : level->elements()) {
      parseNode(*child, this);
      // An instant event of the stage's own may destroy it: nothing is left to build into.
      if (isDestroyed()) throw pm::Error(DESTROYED_WHILE_READ);
    }
    _counting = false;
    if (!offline) {
      _running = true;
      _ledger = std::make_shared<RunLedger>();
      _ledger->stage = this;
      if (PmG::signals) {
        _stepSignal = PmG::signals->preUpdate;
        // A stage destroyed by its own event is updated and drawn no more: the instances destroyed
        // with it leave what they made at the start of the next frame instead, and what its
        // foreground groups (still drawn by the match) queue to draw late leaves the render queue
        // as the stage's draw would take it off.
        _beginFrame = [ledger = std::weak_ptr<RunLedger>(_ledger)] {
          StageRunBudget::beginFrame();
          auto l = ledger.lock();
          if (!l || !l->stage->isDestroyed()) return;
          l->stage->sweepGone();
          LevelObject::BeginRenderFrame(false);
        };
        _stepSignal->add(_beginFrame);
      }
    }
  } catch (...) {
    _counting = false;
    // The objects built so far hold each other (events and their owners): let go of them before
    // the error leaves, or a stage that fails half-way would stay in memory.
    destroy();
    throw;
  }
}

void GlurbLevel::destroy() {
  auto guard = pm::self(this);
  // The stage's own objects let go of their events now: those destroyed before (held for it until
  // now), and those the stage destroys below.
  if (_hold) {
    auto held = std::move(_hold->destroyed);
    _hold = nullptr;
    for (auto& o : held)
      if (auto* object = dynamic_cast<ILevelObject*>(o.get())) object->parts().letGoOfEventsWhenDone();
  }
  StageTrace::endStage();
  // Instances destroyed with the stage have nothing to give back to.
  _ledger = nullptr;
  _running = false;
  if (_stepSignal) _stepSignal->remove(_beginFrame);
  _stepSignal = nullptr;
  LevelObject::ClearRenderQueue();
  if (foreground) {
    foreground->destroy();
    foreground = nullptr;
  }
  for (auto& s : spawnPoints) s->destroy();
  spawnPoints.clear();
  named.clear();
  prefabs.clear();
  for (auto* g : {&boxes, &platforms, &triggers, &hazards})
    if (*g) {
      (*g)->clear();
      *g = nullptr;
    }
  LevelObjectGroup::destroy();
}

void GlurbLevel::destroyByEvent() {
  if (isDestroyed()) return;
  auto guard = pm::self(this);
  LevelObjectGroup::destroy();
}

void GlurbLevel::update(double elapsed) {
  auto guard = pm::self(this);
  if (!_stepSignal) StageRunBudget::beginFrame();
  sweepGone();
  LevelObjectGroup::update(elapsed);
}

void GlurbLevel::draw() {
  LevelObject::BeginRenderFrame();
  LevelObjectGroup::draw();
}

void GlurbLevel::sweepGone() {
  if (!_ledger || _ledger->gone.empty()) return;
  auto gone = std::move(_ledger->gone);
  _ledger->gone.clear();
  for (auto& record : gone) record->release();
}

void GlurbLevel::leaveWhenGone(const pm::Ref<PmSprite>& object, std::function<void()> leave) {
  InstanceRecord::adopt([object, leave = std::move(leave)] {
    auto* o = dynamic_cast<ILevelObject*>(object.get());
    if (o && !o->isDestroyed()) object->destroy();
    leave();
  });
}

// --- Spawn points -------------------------------------------------------------------------------

PmPoint* GlurbLevel::spawnAt(double r, bool fromEnd) {
  if (spawnPoints.empty()) return PmPoint::get(160, 90);
  for (auto& a : spawnPoints) {
    if (r <= a->width) return PmPoint::get(a->x + r, a->y);
    r -= a->width;
  }
  if (fromEnd) {
    auto& last = spawnPoints.back();
    return PmPoint::get(last->x + last->width, last->y);
  }
  auto& first = spawnPoints.front();
  return PmPoint::get(first->x, first->y);
}

PmPoint* GlurbLevel::getSpacedSpawn(double fraction) { return spawnAt(fraction * spawnTotalWeight, true); }

PmPoint* GlurbLevel::getRandomSpawn() { return spawnAt(PmG::random->float_(0, spawnTotalWeight), false); }

// --- Prefabs ------------------------------------------------------------------------------------

pm::Ref<PmSprite> GlurbLevel::spawnPrefab(const std::string& prefabId, LevelObjectGroup* group,
                                          std::optional<double> px, std::optional<double> py,
                                          const std::optional<std::string>& nameId) {
  // An event's spawn: while the match runs, an instance of its own, however early in the event of
  // an object still being read it stands.
  return makePrefab(prefabId, group ? group : this, px, py, nameId, _running);
}

pm::Ref<PmSprite> GlurbLevel::makePrefab(const std::string& prefabId, LevelObjectGroup* parent,
                                         std::optional<double> px, std::optional<double> py,
                                         const std::optional<std::string>& nameId, bool ofItsOwn) {
  auto it = prefabs.find(prefabId);
  if (it == prefabs.end()) {
    StageTrace::line("Unknown prefab: " + StageTrace::id(prefabId) + " in folder: " + folder);
    return nullptr;
  }
  // A destroyed group (the owner of the event, or the group of a sprite that asks) takes nothing
  // in: what it would build would go with it at once.
  if (parent->isDestroyed()) return nullptr;
  if (prefabDepth >= MAX_PREFAB_DEPTH)
    throw pm::Error("prefab " + StageTrace::id(prefabId) + " spawns itself without end");
  if (ofItsOwn) return spawnWhileRunning(prefabId, parent, px, py, nameId);
  return buildPrefab(prefabId, parent, px, py, nameId);
}

pm::Ref<PmSprite> GlurbLevel::spawnWhileRunning(const std::string& prefabId, LevelObjectGroup* parent,
                                                std::optional<double> px, std::optional<double> py,
                                                const std::optional<std::string>& nameId) {
  const std::string what = "an instance of prefab " + StageTrace::id(prefabId);
  // A template whose last instance would not fit now is not built at all.
  auto known = _instanceShares.find(prefabId);
  if (known != _instanceShares.end()) {
    if (auto fault = _budget.wouldPass(known->second, what)) {
      StageRunBudget::traceCut(*fault + " (the spawn is left out)", StageRunBudget::Cut::Build);
      return nullptr;
    }
  }
  const int64_t objects = known != _instanceShares.end() ? known->second.spent(StageBudget::Kind::Objects) : 1;
  // Its objects, and what the template's last instance did as it was read (its instant events and
  // what they fired), must fit in the frame's work: an instance built half-way, its instant events
  // cut (the one that destroys it, say), would stay for the rest of the match. The events spend
  // their share as they run.
  const auto lastRead = _instanceReadWork.find(prefabId);
  const int64_t reading = lastRead != _instanceReadWork.end() ? lastRead->second : 0;
  if (!StageRunBudget::work(std::max<int64_t>(objects, 1) + reading, "a spawned template instance"))
    return nullptr;
  StageRunBudget::setFrameWork(StageRunBudget::frameWork() - reading);
  const int64_t workBefore = StageRunBudget::frameWork();
  pm::Ref<PmSprite> made;
  // Everything the instance makes as it is read, and what its events make for it later, is
  // recorded here. What it spends is its own share: an instance that one of its instant events
  // spawns (built while this one is read) counts its own.
  auto record = std::make_shared<InstanceRecord>();
  StageBudget share;
  // The share is given back once nothing made for the instance holds it (LevelObjectParts::share):
  // when it is destroyed, or later, when the last of its destroyed objects lets go of its events
  // (the run that destroyed it has ended and no delay they started waits). What a destroyed
  // instance keeps for its delays thus counts within the stage's bounds, and spawns that would
  // pass one are left out meanwhile.
  auto kept = std::make_shared<StageBudget>();
  std::shared_ptr<void> held(nullptr, [ledger = std::weak_ptr<RunLedger>(_ledger), kept](void*) {
    if (auto l = ledger.lock()) l->stage->_budget.giveBack(*kept);
  });
  record->share = held;
  const bool outerCounting = _counting, outerInstance = _countingInstance;
  StageBudget* const outerShare = _instanceSpending;
  auto restore = [&] {
    _counting = outerCounting;
    _countingInstance = outerInstance;
    _instanceSpending = outerShare;
  };
  _counting = _countingInstance = true;
  _instanceSpending = &share;
  try {
    InstanceRecord::Scope scope(record);
    made = buildPrefab(prefabId, parent, px, py, nameId);
  } catch (...) {
    restore();
    _budget.giveBack(share);
    record->release();
    throw;
  }
  restore();
  *kept = share;
  _instanceShares[prefabId] = share;
  _instanceReadWork[prefabId] = StageRunBudget::frameWork() - workBefore;
  auto* instance = dynamic_cast<ILevelObject*>(made.get());
  if (!instance) {
    if (_ledger) _ledger->gone.push_back(record);
    return made;
  }
  // Judged whole against what the stage holds besides it.
  StageBudget others = _budget;
  others.giveBack(share);
  auto fault = others.wouldPass(share, what);
  if (fault || instance->isDestroyed()) {
    // Over a bound (made, judged whole) or destroyed as it was read: what it made goes at the next
    // frame, and its share comes back once its objects let go of their events (at once, unless a
    // delay they started waits).
    if (!instance->isDestroyed()) made->destroy();
    if (_ledger) _ledger->gone.push_back(record);
    if (fault) {
      StageRunBudget::traceCut(*fault + " (the spawn is left out)", StageRunBudget::Cut::Build);
      return nullptr;
    }
    return made;
  }
  if (_ledger) {
    _ledger->live[made.get()] = record;
    std::weak_ptr<RunLedger> ledger = _ledger;
    const PmSprite* key = made.get();
    instance->parts().whenGone = [ledger, key](PmSprite*) {
      auto l = ledger.lock();
      if (!l) return;
      auto it = l->live.find(key);
      if (it == l->live.end()) return;
      l->gone.push_back(it->second);
      l->live.erase(it);
    };
  }
  return made;
}

pm::Ref<PmSprite> GlurbLevel::buildPrefab(const std::string& prefabId, LevelObjectGroup* parent,
                                          std::optional<double> px, std::optional<double> py,
                                          const std::optional<std::string>& nameId) {
  spend(StageBudget::Kind::Objects, 1, "an instance of prefab " + prefabId);
  pm::Ref<XmlNode> tmpl = prefabs.at(prefabId);
  tmpl->set("x", decimalText(px.value_or(0)));
  tmpl->set("y", decimalText(py.value_or(0)));
  if (nameId && !nameId->empty()) tmpl->set("id", *nameId);
  ++prefabDepth;
  try {
    auto made = parseNode(*tmpl, parent);
    --prefabDepth;
    return made;
  } catch (...) {
    --prefabDepth;
    throw;
  }
}

void GlurbLevel::storePrefabs(const XmlNode& e) {
  for (const auto& t : e.elements()) prefabs[LevelXml::att(*t, "prefabid")] = t;
}

// --- Dispatch -----------------------------------------------------------------------------------

pm::Ref<PmSprite> GlurbLevel::parseNode(const XmlNode& e, LevelObjectGroup* parent) {
  const std::string& n = e.name();
  static const std::set<std::string> kObjects = {"ambientParticles", "box",     "group",  "hazard",
                                                 "platform",         "repeater", "slotMachine", "spawn",
                                                 "sprite",           "trigger"};
  if (kObjects.count(n)) {
    spend(StageBudget::Kind::Objects, 1, "a " + n + " element");
    spendText(e);
  }
  if (n == "ambientParticles") return parseAmbient(e, parent);
  if (n == "box") return parseBox(e, parent);
  if (n == "group") return parseGroup(e, parent);
  if (n == "hazard") return parseHazard(e, parent);
  if (n == "platform") return parsePlatform(e, parent);
  if (n == "prefab") {
    std::string id = LevelXml::att(e, "id");
    double x = decimal(e, "x");
    double y = decimal(e, "y");
    // Built into its parent as part of what is being read (of an instance too).
    return makePrefab(id, parent, x, y, e.get("nameID"), false);
  }
  if (n == "prefabs") {
    storePrefabs(e);
    return nullptr;
  }
  if (n == "repeater") return parseRepeater(e, parent);
  if (n == "slotMachine") return parseSlotMachine(e, parent);
  if (n == "spawn") return parseSpawn(e, parent);
  if (n == "sprite") return parseSprite(e, parent);
  if (n == "trigger") return parseTrigger(e, parent);
  parseSubNode(e, parent);
  return nullptr;
}

// --- Objects ------------------------------------------------------------------------------------

void GlurbLevel::buildArea(const XmlNode& e, LevelObject* o, const std::function<std::pair<double, double>()>& size) {
  commonAttrs(e, o);
  parseSubNodes(e, o);
  if (o->isDestroyed()) return;
  // The size is read after the sub-elements: an area keeps its element's size whatever graphic
  // it shows.
  auto [w, h] = size();
  o->set_width(w);
  o->set_height(h);
  checkGraphic(o);
}

pm::Ref<PmSprite> GlurbLevel::join(LevelObjectGroup* parent, const pm::Ref<PmSprite>& o,
                                   PmTypedGroup* collisionGroup) {
  auto* object = dynamic_cast<ILevelObject*>(o.get());
  if (parent->isDestroyed()) {
    // An event read with the object destroyed its group: it goes the way of the group's members.
    if (object && !object->isDestroyed()) o->destroy();
    return o;
  }
  if (object && object->isDestroyed()) {
    // Destroyed by an instant event while it was read: it stays a member as it is (its points are
    // released, so it is not fitted to the group).
    parent->group->add(pm::Ref<PmBasic>(o));
  } else {
    parent->add(o);
  }
  if (collisionGroup) collisionGroup->add(o);
  if (const auto record = InstanceRecord::current()) {
    // Made for an instance: it leaves what holds it outside the instance when the instance goes.
    if (parent->parts().record.lock() != record) {
      pm::Ref<LevelObjectGroup> home = parent == this ? nullptr : pm::Ref<LevelObjectGroup>(parent);
      leaveWhenGone(o, [this, home, o] {
        LevelObjectGroup* g = home ? home.get() : this;
        if (g->group) g->remove(o, true);
      });
    }
    if (collisionGroup) {
      pm::Ref<PmTypedGroup> held(collisionGroup);
      leaveWhenGone(o, [held, o] { held->remove(pm::Ref<PmBasic>(o), true); });
    }
  }
  spendDrawn(o.get());
  return o;
}

pm::Ref<PmSprite> GlurbLevel::parseSprite(const XmlNode& e, LevelObjectGroup* parent) {
  auto [x, y] = position(e);
  auto o = pm::make<LevelObject>(parent, x, y);
  commonAttrs(e, o.get());
  parseSubNodes(e, o.get());
  if (!o->isDestroyed()) o->set_solid(false);
  return join(parent, o, nullptr);
}

pm::Ref<PmSprite> GlurbLevel::parseBox(const XmlNode& e, LevelObjectGroup* parent) {
  auto [x, y] = position(e);
  auto o = pm::make<LevelObject>(parent, x, y);
  buildArea(e, o.get(), [&] { return std::make_pair<double, double>(integer(e, "width"), integer(e, "height")); });
  return join(parent, o, boxes.get());
}

pm::Ref<PmSprite> GlurbLevel::parsePlatform(const XmlNode& e, LevelObjectGroup* parent) {
  auto [x, y] = position(e);
  auto o = pm::make<LevelObject>(parent, x, y);
  buildArea(e, o.get(), [&] { return std::make_pair<double, double>(integer(e, "width"), 1); });
  return join(parent, o, platforms.get());
}

pm::Ref<PmSprite> GlurbLevel::parseSpawn(const XmlNode& e, LevelObjectGroup* parent) {
  auto [x, y] = position(e);
  auto o = pm::make<LevelObject>(parent, x, y);
  buildArea(e, o.get(), [&] { return std::make_pair<double, double>(integer(e, "width"), 1); });
  if (o->isDestroyed()) return o;  // no place to spawn at
  spawnPoints.push_back(o);
  spawnTotalWeight += o->width;
  leaveWhenGone(o, [this, o] {
    auto spawn = std::find(spawnPoints.begin(), spawnPoints.end(), o);
    if (spawn == spawnPoints.end()) return;
    spawnTotalWeight -= (*spawn)->width;
    spawnPoints.erase(spawn);
  });
  return o;
}

pm::Ref<PmSprite> GlurbLevel::parseTrigger(const XmlNode& e, LevelObjectGroup* parent) {
  auto [x, y] = position(e);
  auto o = pm::make<LevelTriggerObject>(parent, x, y);
  if (auto v = e.get("onchar")) o->setCharEvent(*v);
  if (auto v = e.get("onatk")) o->setAtkEvent(*v);
  if (auto v = e.get("onempty")) o->setEmptyEvent(*v);
  buildArea(e, o.get(), [&] { return std::make_pair(decimal(e, "width"), decimal(e, "height")); });
  return join(parent, o, triggers.get());
}

pm::Ref<PmSprite> GlurbLevel::parseHazard(const XmlNode& e, LevelObjectGroup* parent) {
  auto [x, y] = position(e);
  auto o = pm::make<LevelHazardObject>(parent, x, y);
  o->parseHazardType(e);
  buildArea(e, o.get(), [&] { return std::make_pair(decimal(e, "width"), decimal(e, "height")); });
  return join(parent, o, hazards.get());
}

pm::Ref<PmSprite> GlurbLevel::parseRepeater(const XmlNode& e, LevelObjectGroup* parent) {
  double delay = decimal(e, "delay");
  double randomness = decimal(e, "randomness");
  auto o = pm::make<LevelRepeaterObject>(parent, delay, randomness);
  commonAttrs(e, o.get());
  parseSubNodes(e, o.get());
  if (!o->isDestroyed()) checkGraphic(o.get());
  return join(parent, o, nullptr);
}

pm::Ref<PmSprite> GlurbLevel::parseGroup(const XmlNode& e, LevelObjectGroup* parent) {
  auto [x, y] = position(e);
  auto g = pm::make<LevelObjectGroup>(parent);
  g->setStartPosition(x, y);
  commonAttrs(e, g.get());
  {
    // Reading the group is a run of its events: destroyed by one of them, it keeps its events until
    // its element is read.
    LevelObjectParts::Running reading(&g->parts(), g.get());
    for (const auto& child : e.elements()) {
      // An event read in the group may destroy it: its later events are still read, its later
      // elements are not built.
      if (g->isDestroyed() && !readOnceDestroyed(*child)) continue;
      parseNode(*child, g.get());
    }
  }
  auto fg = e.get("foreground");
  if (fg && LevelXml::lower(*fg) != "false" && !parent->isDestroyed()) {
    foreground->add(g);
    pm::Ref<PmTypedGroup> held = foreground;
    leaveWhenGone(g, [held, g] { held->remove(pm::Ref<PmBasic>(g), true); });
    return g;
  }
  return join(parent, g, nullptr);
}

pm::Ref<PmSprite> GlurbLevel::parseSlotMachine(const XmlNode& e, LevelObjectGroup* parent) {
  auto [x, y] = position(e);
  auto m = pm::make<LevelSlotMachine>(parent);
  m->setStartPosition(x, y);
  m->parse(e, *this);
  commonAttrs(e, m.get());
  parseSubNodes(e, m.get());
  return join(parent, m, nullptr);
}

pm::Ref<PmSprite> GlurbLevel::parseAmbient(const XmlNode& e, LevelObjectGroup* parent) {
  auto [x, y] = position(e);
  auto a = pm::make<LevelAmbientParticles>(parent);
  a->setStartPosition(x, y);
  a->parse(e, *this);
  commonAttrs(e, a.get());
  return join(parent, a, nullptr);
}

// --- Attributes and sub-elements ----------------------------------------------------------------

void GlurbLevel::commonAttrs(const XmlNode& e, ILevelObject* object) {
  PmSprite* s = object->getSprite();
  if (auto v = e.get("image")) loadPicture(s, *v);
  if (auto v = e.get("enabled")) s->set_exists(LevelXml::lower(*v) == "true");
  if (auto v = e.get("id")) {
    pm::Ref<PmSprite> held(s);
    named[*v] = held;
    // Made for an instance: the name is given up when it goes (unless another took it since).
    leaveWhenGone(held, [this, name = *v, held] {
      auto it = named.find(name);
      if (it != named.end() && it->second == held) named.erase(it);
    });
  }
  if (auto v = e.get("renderoffset"))
    object->setRenderOffset(std::min(LevelUtil::tryParseInt(*v), StageLimits::kMaxRenderOffset));
  if (auto v = e.get("offsetX")) s->offset->set_x(LevelUtil::tryParseInt(*v));
  if (auto v = e.get("offsetY")) s->offset->set_y(LevelUtil::tryParseInt(*v));
}

void GlurbLevel::checkGraphic(PmSprite* s) {
  if (s->graphic) return;
  double w = s->width, h = s->height;
  s->makeGraphic(static_cast<int32_t>(w), static_cast<int32_t>(h), PmColor(0));
  // The area keeps the size of its element (a decimal size is not cut to whole pixels).
  s->set_width(w);
  s->set_height(h);
}

bool GlurbLevel::readOnceDestroyed(const XmlNode& e) { return e.name() == "event"; }

void GlurbLevel::parseSubNodes(const XmlNode& e, ILevelObject* object) {
  // Reading the object is a run of its events: destroyed by one of them, it keeps its events until
  // its element is read (a later instant event may fire them, or start a delay that does).
  LevelObjectParts::Running reading(&object->parts(), object->getSprite());
  for (const auto& child : e.elements()) {
    // Destroyed by an instant event read so far: its later events are still read, the rest of its
    // element has nothing to build on.
    if (object->isDestroyed() && !readOnceDestroyed(*child)) continue;
    parseSubNode(*child, object);
  }
}

void GlurbLevel::parseSubNode(const XmlNode& e, ILevelObject* object) {
  const std::string& n = e.name();
  // A motion counts its points (a track's) with it.
  if (n != "point") {
    spend(StageBudget::Kind::Objects, 1 + (n == "motion" ? static_cast<int64_t>(e.elements().size()) : 0),
          "a " + n + " element");
    spendText(e);
  }
  if (n == "effect") parseEffect(e, object);
  else if (n == "event") parseEvent(e, object);
  else if (n == "graphic") parseGraphic(e, object);
  else if (n == "motion") parseMotion(e, object);
  else if (n == "point") return;
  else StageTrace::line("Invalid node in level data: " + StageTrace::id(n) + " in folder: " + folder);
}

void GlurbLevel::parseGraphic(const XmlNode& e, ILevelObject* object) {
  PmSprite* s = object->getSprite();
  std::optional<int32_t> w = 0, h = 0;
  if (auto v = e.get("width")) w = LevelUtil::readInteger(*v);
  if (auto v = e.get("height")) h = LevelUtil::readInteger(*v);
  bool animated = !w || *w > 0 || (h && *h > 0);
  // A negative frame size reads as the default.
  int32_t fw = w && *w > 0 ? *w : 0;
  int32_t fh = h && *h > 0 ? *h : 0;
  loadPicture(s, LevelXml::att(e, "src"), animated, fw, fh);
  auto animations = e.elements("animation");
  if (!animations.empty() && s->animation) {
    std::string first;
    for (const auto& a : animations) {
      std::string name = LevelXml::att(*a, "name");
      const std::string& list = LevelXml::att(*a, "frames");
      spend(StageBudget::Kind::Objects, 1, "animation " + name);
      spendText(*a);
      spend(StageBudget::Kind::FrameEntries, LevelUtil::countFrames(list), "animation " + name);
      std::vector<int32_t> frames = LevelUtil::parseFrames(list);
      int32_t rate = DEFAULT_FRAMERATE;
      if (auto v = a->get("frameRate")) rate = std::min(LevelUtil::tryParseInt(*v), StageLimits::kMaxFrameRate);
      auto loop = a->get("loop");
      bool looped = !(loop && LevelXml::lower(*loop) == "false");
      s->animation->add(name, frames, rate, looped);
      if (first.empty()) first = name;
    }
    s->animation->play(first);
  }
  if (auto v = e.get("alpha")) s->set_alpha(LevelUtil::tryParseFloat(*v));
  if (auto v = e.get("flipX")) s->set_flipX(*v != "false");
  if (auto v = e.get("flipY")) s->set_flipY(*v != "false");
}

void GlurbLevel::parseMotion(const XmlNode& e, ILevelObject* object) {
  if (auto m = GlurbMotions::parseMotion(e)) object->addMotion(m, e.get("id"));
}

void GlurbLevel::parseEffect(const XmlNode& e, ILevelObject* object) {
  if (auto fx = GlurbEffects::parseEffect(e)) object->addEffect(fx);
}

void GlurbLevel::parseEvent(const XmlNode& e, ILevelObject* object) {
  std::string id = LevelXml::att(e, "id");
  auto event = LevelEvent::parseEvent(e, object, this);
  object->addEvent(id, event);
}

// --- Stage files within their limits --------------------------------------------------------------

void GlurbLevel::spend(StageBudget::Kind kind, int64_t amount, const std::string& what) {
  if (!_counting) return;
  if (!_countingInstance) {
    _budget.spend(kind, amount, what);
    return;
  }
  // An instance made while the match runs is judged whole once made (each template was built
  // once within the bounds at the check); its share is counted without a bound here.
  _budget.count(kind, amount);
  if (_instanceSpending) _instanceSpending->count(kind, amount);
}

StageBudget GlurbLevel::takeBack(const StageBudget& earlier) {
  const StageBudget share = _budget.since(earlier);
  _budget.giveBack(share);
  return share;
}

void GlurbLevel::charge(const StageBudget& share, const std::string& what) {
  for (int k = 0; k < StageBudget::kKinds; ++k) {
    const auto kind = static_cast<StageBudget::Kind>(k);
    spend(kind, share.spent(kind), what);
  }
}

void GlurbLevel::spendText(const XmlNode& e) {
  int64_t bytes = static_cast<int64_t>(e.name().size());
  for (const auto& [name, value] : e.attributes()) bytes += static_cast<int64_t>(name.size() + value.size());
  const bool vowel = !e.name().empty() && std::string("aeiouAEIOU").find(e.name()[0]) != std::string::npos;
  spend(StageBudget::Kind::TextBytes, bytes, (vowel ? "an " : "a ") + e.name() + " element");
}

void GlurbLevel::spendDrawn(PmSprite* sprite) {
  if (!_counting || !sprite || sprite->pebblemintType == 4) return;  // a group draws its members
  if (!sprite->graphic) {
    // It will draw the engine's stand-in, unless it is gone already.
    auto* object = dynamic_cast<ILevelObject*>(sprite);
    if (object && object->isDestroyed()) return;
    const std::string side = std::to_string(StageLimits::kStandInSide);
    spend(StageBudget::Kind::DrawnPixels, int64_t(StageLimits::kStandInSide) * StageLimits::kStandInSide,
          "a sprite without a picture (the engine's stand-in of " + side + "x" + side + ")");
    return;
  }
  const int64_t pixels = int64_t(std::clamp(sprite->frameWidth, 0, StageLimits::kViewWidth)) *
                         std::clamp(sprite->frameHeight, 0, StageLimits::kViewHeight);
  const std::string& key = sprite->graphic->key ? *sprite->graphic->key : std::string();
  spend(StageBudget::Kind::DrawnPixels, pixels,
        key.compare(0, folder.size(), folder) == 0 ? "a sprite of " + key : "an area of " +
                                                          std::to_string(sprite->frameWidth) + "x" +
                                                          std::to_string(sprite->frameHeight));
}

void GlurbLevel::overLimit(const std::string& fault) {
  if (offline && !checkingForMatch) throw pm::Error(fault);
  if (offline) return;  // the match's own build leaves the file out and traces it
  if (_tracedFaults.insert(fault).second) StageLimits::traceLeftOut(fault);
}

const std::optional<std::string>& GlurbLevel::fileFault(const std::string& id, StageLimits::FileKind kind) {
  const std::string key = std::to_string(static_cast<int>(kind)) + ":" + id;
  auto it = _fileFaults.find(key);
  if (it == _fileFaults.end()) it = _fileFaults.emplace(key, StageLimits::fileFault(id, kind)).first;
  return it->second;
}

std::optional<std::string> GlurbLevel::soundFile(const std::string& file) {
  std::string id = folder + file;
  if (const auto& fault = fileFault(id, StageLimits::FileKind::Sound)) {
    overLimit(*fault);
    return std::nullopt;
  }
  if ((offline || PmG::sound) && !file.empty() && platform::Assets::hasType(id, platform::AssetType::SOUND))
    readSound(id);
  return id;
}

std::optional<pm::Ref<platform::Sound>> GlurbLevel::stageSound(const std::string& id) const {
  if (offline) return std::nullopt;
  auto it = _soundsById.find(id);
  if (it == _soundsById.end()) return std::nullopt;
  return it->second;
}

void GlurbLevel::readSound(const std::string& id) {
  if (_soundsById.count(id)) return;
  pm::Ref<platform::Sound>& sound = _soundsById[id];
  // The file the id names, looked up once a stage: one file under many ids (a link to it too) is
  // judged and read once.
  const auto identity = platform::Assets::fileIdentity(id);
  if (identity) {
    auto [file, fresh] = _soundFiles.try_emplace(*identity);
    if (fresh) file->second = judgeSound(id);
    sound = file->second;
  }
  if (offline) return;
  if (!identity) StageTrace::line("Stage file left out: " + StageTrace::id(id) + " cannot be played (no such file)");
  auto& cache = platform::Assets::cache;
  // Read anew for this match (an earlier match's sound, or its failure, is forgotten). A sound
  // missing now is not read later either (it plays nothing, as a missing sound does).
  cache.removeSound(id);
  if (sound) cache.sounds[id] = sound;
  else cache.failed.insert(id);
}

pm::Ref<platform::Sound> GlurbLevel::judgeSound(const std::string& id) {
  const auto size = platform::Assets::fileSize(id);
  if (!size || *size > StageLimits::kMaxSoundBytes) return nullptr;  // gone since (or over: fileFault said so)
  const uint64_t left = StageLimits::kMaxStageSoundBytes - _soundBytes;
  const uint64_t most = std::min(StageLimits::kMaxDecodedSoundBytes, left);
  // A sound over one of the stage's totals (0: decoded, 1: decoder tables, 2: files) is said once
  // for that total: the sounds after it that the same total leaves out go without a line of their
  // own (a stage of a hundred copies of one large sound gives one line, not ninety-nine). So are
  // the sounds whose decode passes what their pages announce (3): a stage of many such files says
  // it once.
  auto refuse = [&](std::string why, int total = -1) {
    if (most < StageLimits::kMaxDecodedSoundBytes && why.compare(0, 14, "it would take ") == 0) {
      why += ", what is left of the " + std::to_string(StageLimits::kMaxStageSoundBytes >> 20) +
             " MB a stage's sounds may take together";
      total = 0;
    }
    const auto bit = static_cast<uint8_t>(total < 0 ? 0 : 1 << total);
    if (!(_soundTotalsSaid & bit)) overLimit(id + " cannot be played (" + why + ")");
    _soundTotalsSaid |= bit;
    return pm::Ref<platform::Sound>();
  };
  // The header first (a WAV file is judged by its chunks before the rest of it is read), then the
  // whole file when the header does not tell (an Ogg file is judged by all of its pages) or the
  // match decodes it.
  constexpr size_t kHeadBytes = 64 * 1024;
  std::optional<std::vector<uint8_t>> bytes = platform::Assets::getHead(id, kHeadBytes);
  if (!bytes) return nullptr;
  auto judged = platform::PcmBuffer::judge(bytes->data(), bytes->size(), *size, static_cast<size_t>(most));
  if (judged && judged->refusal) return refuse(*judged->refusal);
  if (_soundFileBytes + *size > StageLimits::kMaxStageSoundFileBytes)
    return refuse("its file would bring the stage's sound files to " + std::to_string(_soundFileBytes + *size) +
                  " bytes, more than the " + std::to_string(StageLimits::kMaxStageSoundFileBytes >> 20) +
                  " MB they may have together",
                  2);
  if (bytes->size() < *size && (!judged || !offline)) {
    bytes = platform::Assets::getBytes(id, StageLimits::kMaxSoundBytes);
    if (!bytes) return nullptr;
  }
  _soundFileBytes += *size;
  if (!judged) judged = platform::PcmBuffer::judge(bytes->data(), bytes->size(), bytes->size(), static_cast<size_t>(most));
  if (!judged) return nullptr;  // never: a whole file is always judged
  if (judged->refusal) return refuse(*judged->refusal);
  if (_soundSetupBytes + judged->setupBytes > StageLimits::kMaxStageSoundSetupBytes) {
    auto mb = [](uint64_t b) { return std::to_string((b + (1 << 20) - 1) >> 20); };
    return refuse("its decoder tables would bring those of the stage's sounds to " +
                  mb(_soundSetupBytes + judged->setupBytes) + " MB, more than the " +
                  mb(StageLimits::kMaxStageSoundSetupBytes) + " MB they may take together",
                  1);
  }
  // Counted as judged, at the check as in the match, whatever the decode then finds.
  _soundBytes += judged->decodedBytes;
  _soundSetupBytes += judged->setupBytes;
  if (offline) return nullptr;
  // The decode is held to what is left of the stage's total (and to what the file's pages
  // announce: PcmBuffer::decode), and what it really makes is counted: the judgement is not the
  // only guard.
  std::string error;
  std::shared_ptr<const platform::PcmBuffer> pcm;
  try {
    pcm = platform::PcmBuffer::decode(bytes->data(), bytes->size(), &error, static_cast<size_t>(most));
  } catch (const std::bad_alloc&) {
    error = "out of memory";
  }
  if (!pcm) return refuse(error, platform::PcmBuffer::decodedPastItsPages(error) ? 3 : -1);
  const uint64_t decoded = uint64_t(pcm->samples.size()) * sizeof(int16_t);
  if (decoded > judged->decodedBytes) _soundBytes += decoded - judged->decodedBytes;
  return pm::make<platform::Sound>(pcm);
}

void GlurbLevel::loadPicture(PmSprite* sprite, const std::string& file, bool animated, int32_t frameWidth,
                             int32_t frameHeight) {
  const std::string id = folder + file;
  if (const auto& fault = fileFault(id, StageLimits::FileKind::Picture)) {
    overLimit(*fault);
    return;
  }
  if (!platform::Assets::exists(id) && !PmG::bitmap->checkCache(id)) {
    // Missing: the sprite draws the engine's stand-in (counted as drawn pixels when it joins), with
    // the graphics cache's line, counted as a stage's line.
    StageTrace::line("No image asset \"" + StageTrace::id(id) + "\"");
    return;
  }
  if (animated) {
    pm::Ref<PmGraphic> graphic = PmG::bitmap->add(pm::Dynamic(id));
    if (!graphic) return;  // traced by the graphics cache, as loadGraphic would leave it
    const auto [w, h] =
        PmSprite::frameSizeFor(graphic->width, graphic->height, true, frameWidth, frameHeight);
    const int64_t frames = int64_t(std::max(0, PmTileFrames::tilesAlong(graphic->width, w, 0))) *
                           std::max(0, PmTileFrames::tilesAlong(graphic->height, h, 0));
    const std::string cut =
        std::to_string(frames) + " frames of " + std::to_string(w) + "x" + std::to_string(h);
    if (frames > StageLimits::kMaxPictureFrames) {
      overLimit(id + " would be cut into " + cut + ", more than a stage's picture may have (" +
                std::to_string(StageLimits::kMaxPictureFrames) + ")");
      return;
    }
    PmPoint* size = PmPoint::get(w, h);
    const bool held = PmTileFrames::findFrame(graphic.get(), size) != nullptr;
    size->put();
    if (!held) {
      if (_framesCut + frames > StageLimits::kMaxStageFrames) {
        overLimit("its pictures would be cut into " + std::to_string(_framesCut + frames) +
                  " frames together with " + id + " (" + cut + "), more than a stage may have (" +
                  std::to_string(StageLimits::kMaxStageFrames) + ")");
        return;
      }
      _framesCut += frames;
    }
  }
  sprite->loadGraphic(pm::Dynamic(id), animated, frameWidth, frameHeight);
}

// --- Checking -----------------------------------------------------------------------------------

StageBudget GlurbLevel::check(const std::string& stageFolder, const XmlNode& level, bool forMatch) {
  bool wasOffline = offline;
  bool wasForMatch = checkingForMatch;
  offline = true;
  checkingForMatch = forMatch;
  // Delays started while checking never run.
  PmTimer::GlobalScope noTimers(nullptr);
  // Pictures count by their size only: their headers are read, their pixels are not decoded (a
  // picture whose header cannot tell is counted by the size it claims and then decoded, so one
  // that cannot be read is traced and left out as in a match).
  // The stage's pixels are bounded as each picture is counted.
  PmSizesOnlyScope sizesOnly(StageLimits::kMaxStagePixels, "a stage");
  pm::Ref<GlurbLevel> stage;
  try {
    stage = pm::make<GlurbLevel>(stageFolder, LevelXml::copy(level));
    std::vector<std::string> ids;
    for (const auto& [id, t] : stage->prefabs) ids.push_back(id);
    // Each template once, on the stage's budget.
    stage->_counting = true;
    for (const auto& id : ids) stage->spawnPrefab(id, nullptr, 0, 0, std::nullopt);
    stage->_counting = false;
  } catch (...) {
    if (stage) stage->destroy();
    offline = wasOffline;
    checkingForMatch = wasForMatch;
    throw;
  }
  StageBudget built = stage->_budget;
  stage->destroy();
  offline = wasOffline;
  checkingForMatch = wasForMatch;
  return built;
}
