/*
 * Reads stage events from XML and runs their action lists. On the reading side parseEvent collects
 * a node's actions through getActions, which calls parseAction for each child; that finds a maker
 * in the registry, and makers of container actions call getActions again, so nested elements
 * become nested action objects. On the running side trigger passes the event's list to runList,
 * and a delayed list ends in runList too when its timer completes. The static _depth and
 * _readingOwner are shared by all events: one limits nested firings, the other tells makers whose
 * event is being read.
 */
#include "game/glurbLevel/LevelEvent.h"

#include "core/Error.h"
#include "core/Trace.h"
#include "game/glurbLevel/AchievementUnlockAction.h"
#include "game/glurbLevel/ActionGroup.h"
#include "game/glurbLevel/AddMotionAction.h"
#include "game/glurbLevel/CooldownAction.h"
#include "game/glurbLevel/DestroyAction.h"
#include "game/glurbLevel/GlurbLevel.h"
#include "game/glurbLevel/GlurbMotions.h"
#include "game/glurbLevel/GlurbSunAction.h"
#include "game/glurbLevel/ILevelObject.h"
#include "game/glurbLevel/InstanceRecord.h"
#include "game/glurbLevel/LevelObjectParts.h"
#include "game/glurbLevel/LevelSlotMachine.h"
#include "game/glurbLevel/LevelUtil.h"
#include "game/glurbLevel/LevelXml.h"
#include "game/glurbLevel/MultiAction.h"
#include "game/glurbLevel/NamedObjectTriggerAction.h"
#include "game/glurbLevel/PickerAction.h"
#include "game/glurbLevel/PlayAnimAction.h"
#include "game/glurbLevel/RandomAnimProgressAction.h"
#include "game/glurbLevel/RandomMultiAction.h"
#include "game/glurbLevel/RandomWaitAction.h"
#include "game/glurbLevel/ResetMotionAction.h"
#include "game/glurbLevel/ReverseMotionAction.h"
#include "game/glurbLevel/SetFrameAction.h"
#include "game/glurbLevel/SlotSpinAction.h"
#include "game/glurbLevel/SoundEffectAction.h"
#include "game/glurbLevel/SpawnPrefabAction.h"
#include "game/glurbLevel/StageRunBudget.h"
#include "game/glurbLevel/StartMotionAction.h"
#include "game/glurbLevel/StopMotionAction.h"
#include "game/glurbLevel/TickTockAction.h"
#include "game/glurbLevel/TriggerEventAction.h"
#include "game/glurbLevel/WaitAction.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/util/PmTimer.h"
#include "pebblemint/util/PmTimerManager.h"
#include "game/glurbLevel/StageTrace.h"

using platform::XmlNode;

PM_CLASS_DEF(LevelEvent, pm::Object, "glurbLevel.LevelEvent")

int LevelEvent::_depth = 0;
// A maker receives just the node and the level, so this is how it can learn which object the event
// belongs to.
ILevelObject* LevelEvent::_readingOwner = nullptr;

void LevelEvent::construct(ILevelObject* parentObject, ActionList actions) {
  pm::Object::construct();
  _parentObject = parentObject;
  _eventActions = std::move(actions);
}

// The depth test comes before the budget, so a firing stopped by it spends nothing. With MAX_DEPTH
// at 64, the 64th nested firing still runs (it enters with _depth at 63) and one fired inside it
// is stopped.
void LevelEvent::trigger() {
  if (_depth >= MAX_DEPTH) {
    StageTrace::line("Stage events fire each other without end; the chain stops here");
    return;
  }
  if (!StageRunBudget::work(1, "an event")) return;
  // Keeps this event alive for the run, since one of its own actions may destroy the owner that
  // holds it.
  auto guard = pm::self(this);
  ++_depth;
  try {
    runList(_eventActions, _parentObject);
  } catch (...) {
    // The count must come down on an exception too: it is static, so a level left behind would
    // shorten the chains of later events.
    --_depth;
    throw;
  }
  --_depth;
}

// `parent` may be null: the actions still run and receive the null, with no parts to mark as
// running and no instance record to charge.
void LevelEvent::runList(const ActionList& actions, ILevelObject* parent) {
  // A run of the owner's events: an owner destroyed by it keeps its events until the run ends, so
  // that what the run does after the `destroy` finds them.
  LevelObjectParts::Running running(parent ? &parent->parts() : nullptr, parent ? parent->getSprite() : nullptr);
  // The list may be dropped by one of its own actions (a destroyed owner): run a copy.
  ActionList list = actions;
  // What the actions make belongs to the instance the owner was made for (none: the stage's).
  InstanceRecord::Scope owner(parent ? parent->parts().eventRecord() : nullptr);
  for (auto& a : list) {
    // When the frame's work runs out in the middle of a list, the remaining actions are dropped;
    // nothing here resumes them in a later frame.
    if (!StageRunBudget::work(1, "an action")) return;
    a->trigger(parent);
  }
}

// The timer handed to the listener is ignored, so a completion needs no knowledge of timers. The
// overload for action lists comes through here as well, so both kinds of delay are started by
// StageRunBudget.
void LevelEvent::delay(double seconds, std::function<void()> completion) {
  StageRunBudget::startDelay(seconds, PmTimer::Listener([completion](PmTimer*) { completion(); }), "a delay");
}

// The completion enters runList directly and not trigger, so it adds nothing to _depth: events
// that fire each other through a delay do not build up a nested chain.
void LevelEvent::delay(double seconds, const ActionList& actions, ILevelObject* parent) {
  // The owner stays alive until the delay has run (or the state switch drops it), also when it is
  // destroyed meanwhile: the actions then run on a destroyed object.
  // Its events stay with it too, so that the delay can fire them (a destroyed object keeps its
  // events, and its instance's share of the stage's budget, while delays they started wait).
  std::shared_ptr<void> keep = parent ? parent->parts().holdWhileWaiting(parent->getSprite()) : nullptr;
  // The list is captured by value, as the caller's own may be gone when the timer completes.
  // `keep` is not used in the body: capturing it ties the hold on the owner to the life of this
  // completion.
  delay(seconds, [actions, parent, keep] { runList(actions, parent); });
}

ILevelObject* LevelEvent::readingOwner() { return _readingOwner; }

// The previous reading owner is put back on both ways out, by return and by exception, so a read
// started inside another one hands the outer owner back to the makers still to run.
pm::Ref<LevelEvent> LevelEvent::parseEvent(const XmlNode& node, ILevelObject* parent, GlurbLevel* level) {
  ILevelObject* outer = _readingOwner;
  _readingOwner = parent;
  ActionList actions;
  try {
    actions = getActions(node, level);
  } catch (...) {
    _readingOwner = outer;
    throw;
  }
  _readingOwner = outer;
  auto event = pm::make<LevelEvent>(parent, std::move(actions));
  auto instant = node.get("instant");
  // Fires after the reading owner is restored but before the event is returned, so the caller has
  // not yet been able to store it on the owner.
  if (instant && LevelXml::lower(*instant) == "true") event->trigger();
  return event;
}

// Keeps the order of the elements. parseAction may give null (an unknown element, or a sound left
// out); those are dropped here, which lets runList call each entry without a null test.
ActionList LevelEvent::getActions(const XmlNode& node, GlurbLevel* level) {
  ActionList list;
  for (const auto& child : node.elements())
    if (auto a = parseAction(*child, level)) list.push_back(a);
  return list;
}

pm::Ref<EventAction> LevelEvent::parseAction(const XmlNode& node, GlurbLevel* level) {
  auto it = registry().find(node.name());
  if (it == registry().end()) return nullptr;
  // Actions holding actions come here for each: every one counts as an object the stage makes.
  if (level) {
    // Spent before the maker runs, so an outer action is counted ahead of its children: a `group`
    // holding two `destroy` elements spends 3 objects in all. Unknown elements have already
    // returned and cost nothing; without a level nothing is counted.
    level->spend(StageBudget::Kind::Objects, 1, "a " + node.name() + " action");
    level->spendText(node);
  }
  return it->second(node, level);
}

void LevelEvent::registerAction(const std::string& element, Maker maker) {
  // registry() fills itself with the built-in makers on first use, so registering "wait" raises
  // even before a stage has been read. Without this test the assignment below would silently
  // replace the earlier maker.
  if (registry().count(element)) throw pm::Error("A stage action is registered twice: " + element);
  registry()[element] = std::move(maker);
}

// Splits at the first dash and cuts the second part at the next one: "0.5-2" gives {0.5, 2},
// "0.5-2-9" gives the same, and "3" gives {3, 0}. A dash is a separator wherever it stands, so a
// range cannot hold negative numbers.
std::pair<double, double> LevelEvent::parseDecimalRange(const std::string& text) {
  size_t dash = text.find('-');
  std::string a = text.substr(0, dash);
  std::string b;
  if (dash != std::string::npos) {
    b = text.substr(dash + 1);
    b = b.substr(0, b.find('-'));
  } else {
    return {LevelUtil::parseActionDecimal(a), 0};
  }
  return {LevelUtil::parseActionDecimal(a), LevelUtil::parseActionDecimal(b)};
}

// Splits as parseDecimalRange does, but reads whole numbers: "2-5" gives {2, 5} and "4" gives {4,
// 0}.
std::pair<int32_t, int32_t> LevelEvent::parseIntRange(const std::string& text) {
  size_t dash = text.find('-');
  std::string a = text.substr(0, dash);
  if (dash == std::string::npos) return {LevelUtil::tryParseInt(a), 0};
  std::string b = text.substr(dash + 1);
  b = b.substr(0, b.find('-'));
  return {LevelUtil::tryParseInt(a), LevelUtil::tryParseInt(b)};
}

namespace {

using Maker = LevelEvent::Maker;

// Uses the same number parser as parseDecimalRange, so a single time and the ends of a range are
// read by one rule.
double dec(const XmlNode& n, const std::string& name) { return LevelUtil::parseActionDecimal(LevelXml::att(n, name)); }
int32_t intAttribute(const XmlNode& n, const std::string& name) {
  return LevelUtil::tryParseInt(LevelXml::att(n, name));
}
std::string text(const XmlNode& n, const std::string& name) { return LevelXml::att(n, name); }

// Each `onframe` child brings a list of its own for its frame. Only the first `oncomplete` child
// is read; without one, no completion list is added.
pm::Ref<EventAction> parsePlayAnim(const XmlNode& n, GlurbLevel* level) {
  auto a = pm::make<PlayAnimAction>(text(n, "name"));
  for (const auto& f : n.elements("onframe")) {
    int32_t frame = intAttribute(*f, "frame");
    a->addOnFrame(frame, LevelEvent::getActions(*f, level));
  }
  if (auto c = n.firstElement("oncomplete")) a->addComplete(LevelEvent::getActions(*c, level));
  return a;
}

// The table registry() starts from. Container makers pass the level on to getActions, so that the
// actions nested in them are charged to the same stage.
std::map<std::string, Maker> builtInActions() {
  std::map<std::string, Maker> m;
  m["achievement"] = [](const XmlNode& n, GlurbLevel*) -> pm::Ref<EventAction> {
    return pm::make<AchievementUnlockAction>(intAttribute(n, "achievementID"));
  };
  m["addmotion"] = [](const XmlNode& n, GlurbLevel*) -> pm::Ref<EventAction> {
    return pm::make<AddMotionAction>(GlurbMotions::parseMotion(*LevelXml::node(n, "motion")));
  };
  m["cooldown"] = [](const XmlNode& n, GlurbLevel* l) -> pm::Ref<EventAction> {
    // Read into a local first because C++ leaves the order of call arguments open; this way the
    // attribute is read before the child actions.
    double t = dec(n, "time");
    return pm::make<CooldownAction>(t, LevelEvent::getActions(n, l));
  };
  m["destroy"] = [](const XmlNode&, GlurbLevel*) -> pm::Ref<EventAction> { return pm::make<DestroyAction>(); };
  m["group"] = [](const XmlNode& n, GlurbLevel* l) -> pm::Ref<EventAction> {
    return pm::make<ActionGroup>(LevelEvent::getActions(n, l));
  };
  m["multi"] = [](const XmlNode& n, GlurbLevel* l) -> pm::Ref<EventAction> {
    // A delay of "1-2" gives lo 1 and hi 2, but a single "3" gives lo 3 and hi 0, not 3 twice;
    // MultiAction receives the pair as it is.
    auto [lo, hi] = LevelEvent::parseDecimalRange(text(n, "delay"));
    int32_t reps = intAttribute(n, "repetitions");
    return pm::make<MultiAction>(lo, hi, reps, LevelEvent::getActions(n, l));
  };
  m["namedtrigger"] = [](const XmlNode& n, GlurbLevel* l) -> pm::Ref<EventAction> {
    std::string target = text(n, "target");
    std::string ev = text(n, "targetEvent");
    return pm::make<NamedObjectTriggerAction>(target, ev, l);
  };
  m["picker"] = [](const XmlNode& n, GlurbLevel* l) -> pm::Ref<EventAction> {
    auto nr = n.get("noRepeat");
    // Any value but the exact text "false" turns this on, "False" included; a missing attribute
    // leaves it off. The `instant` attribute of an event works the other way and needs "true".
    return pm::make<PickerAction>(LevelEvent::getActions(n, l), nr && *nr != "false", l);
  };
  m["playanim"] = parsePlayAnim;
  m["randomanimprogress"] = [](const XmlNode&, GlurbLevel*) -> pm::Ref<EventAction> {
    return pm::make<RandomAnimProgressAction>();
  };
  m["randommulti"] = [](const XmlNode& n, GlurbLevel* l) -> pm::Ref<EventAction> {
    // Both ends are whole numbers here, while `multi` and `randomwait` take decimals.
    auto [lo, hi] = LevelEvent::parseIntRange(text(n, "range"));
    return pm::make<RandomMultiAction>(lo, hi, LevelEvent::getActions(n, l));
  };
  m["randomwait"] = [](const XmlNode& n, GlurbLevel* l) -> pm::Ref<EventAction> {
    auto [lo, hi] = LevelEvent::parseDecimalRange(text(n, "range"));
    return pm::make<RandomWaitAction>(lo, hi, LevelEvent::getActions(n, l));
  };
  m["resetmotion"] = [](const XmlNode& n, GlurbLevel*) -> pm::Ref<EventAction> {
    return pm::make<ResetMotionAction>(text(n, "id"));
  };
  m["reversemotion"] = [](const XmlNode& n, GlurbLevel*) -> pm::Ref<EventAction> {
    return pm::make<ReverseMotionAction>(text(n, "id"));
  };
  m["setframe"] = [](const XmlNode& n, GlurbLevel*) -> pm::Ref<EventAction> {
    return pm::make<SetFrameAction>(intAttribute(n, "frame"));
  };
  m["glurbsun"] = [](const XmlNode&, GlurbLevel*) -> pm::Ref<EventAction> { return pm::make<GlurbSunAction>(); };
  // parseEvent sets the owner for the whole recursive read, so a `slotspin` nested in a `group` or
  // `wait` is tested against the same object. Outside parseEvent the owner is null, the cast gives
  // null, and the element is refused as well.
  m["slotspin"] = [](const XmlNode&, GlurbLevel*) -> pm::Ref<EventAction> {
    // Checked while reading, so a stage with this fault is rejected before any match.
    if (!dynamic_cast<LevelSlotMachine*>(LevelEvent::readingOwner()))
      throw pm::Error(SlotSpinAction::NOT_A_SLOT_MACHINE);
    return pm::make<SlotSpinAction>();
  };
  m["sound"] = [](const XmlNode& n, GlurbLevel* l) -> pm::Ref<EventAction> {
    // Without a level there is no bound to apply and no decoded sound to look up, so the source is
    // used as written.
    if (!l) return pm::make<SoundEffectAction>(text(n, "src"));
    // A sound over the stage's bound for sounds is left out (a stage that has one is not listed).
    auto id = l->soundFile(text(n, "src"));
    // getActions drops the null, so the rest of the list still runs without this sound.
    if (!id) return nullptr;
    auto action = pm::make<SoundEffectAction>(*id);
    // The sound the match decoded for it, found now rather than at every play.
    if (auto sound = l->stageSound(*id)) {
      action->_loaded = *sound;
      // Set only when the level had an entry for the sound; otherwise both fields keep their
      // defaults.
      action->_found = true;
    }
    return action;
  };
  m["spawnprefab"] = [](const XmlNode& n, GlurbLevel*) -> pm::Ref<EventAction> {
    std::string id = text(n, "id");
    double x = dec(n, "x");
    double y = dec(n, "y");
    return pm::make<SpawnPrefabAction>(id, x, y);
  };
  m["startmotion"] = [](const XmlNode& n, GlurbLevel*) -> pm::Ref<EventAction> {
    return pm::make<StartMotionAction>(text(n, "id"));
  };
  m["stopmotion"] = [](const XmlNode& n, GlurbLevel*) -> pm::Ref<EventAction> {
    return pm::make<StopMotionAction>(text(n, "id"));
  };
  m["ticktock"] = [](const XmlNode& n, GlurbLevel* l) -> pm::Ref<EventAction> {
    ActionList children = LevelEvent::getActions(n, l);
    // Counts the actions made, not the child elements: a `ticktock` whose only child has an
    // unknown name, or is a sound left out, raises here too.
    if (children.empty()) throw pm::Error("ticktock needs at least one action");
    return pm::make<TickTockAction>(std::move(children));
  };
  m["triggerevent"] = [](const XmlNode& n, GlurbLevel*) -> pm::Ref<EventAction> {
    return pm::make<TriggerEventAction>(text(n, "id"));
  };
  m["wait"] = [](const XmlNode& n, GlurbLevel* l) -> pm::Ref<EventAction> {
    double t = dec(n, "time");
    return pm::make<WaitAction>(t, LevelEvent::getActions(n, l));
  };
  return m;
}

}  // namespace

// A static inside the function is built on the first call, so registerAction also works while
// other static objects are still being set up. The map is returned by reference, and registered
// makers stay for the whole run.
std::map<std::string, LevelEvent::Maker>& LevelEvent::registry() {
  static std::map<std::string, Maker> r = builtInActions();
  return r;
}
