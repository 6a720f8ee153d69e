#pragma once
// LevelEvent: a named list of actions that belongs to one stage object. trigger() runs the actions
// one after another; only container actions put anything later (engine timers on the global timer
// manager, cleared at every state switch). Firings that fire further events without a delay nest;
// a chain nested deeper than MAX_DEPTH is traced and stopped. Each firing, action and delay spends
// from the frame's work (StageRunBudget); once that is used up, nothing more runs that frame.
//
// The reader (static): an `event` element becomes a LevelEvent, each child element an action made
// by the maker registered under the element's exact name; unknown names give no action. An event
// whose `instant` is "true" in any case fires as soon as it is read.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "game/glurbLevel/EventAction.h"
#include "platform/xml/XmlNode.h"

class ILevelObject;
class GlurbLevel;

using ActionList = std::vector<pm::Ref<EventAction>>;

class LevelEvent : public pm::Object {
  PM_CLASS(LevelEvent)
 public:
  static constexpr int MAX_DEPTH = 64;
  using Maker = std::function<pm::Ref<EventAction>(const platform::XmlNode& node, GlurbLevel* level)>;

  // The owner (it holds the event; not owned here).
  ILevelObject* _parentObject = nullptr;
  ActionList _eventActions;

  void construct(ILevelObject* parentObject = nullptr, ActionList actions = {});
  void trigger();

  // Runs a list of actions for `parent`, in order.
  static void runList(const ActionList& actions, ILevelObject* parent);
  // Starts a delay of |seconds| on the global timer manager whose completion runs `actions` for
  // `parent` (kept alive until then). NaN never completes.
  static void delay(double seconds, const ActionList& actions, ILevelObject* parent);
  // The same with any completion.
  static void delay(double seconds, std::function<void()> completion);

  // Reading.
  static pm::Ref<LevelEvent> parseEvent(const platform::XmlNode& node, ILevelObject* parent, GlurbLevel* level);
  static ActionList getActions(const platform::XmlNode& node, GlurbLevel* level);
  static pm::Ref<EventAction> parseAction(const platform::XmlNode& node, GlurbLevel* level);
  // Adds an action maker under an element name; a name taken already raises pm::Error.
  static void registerAction(const std::string& element, Maker maker);
  // The owner of the event being read (null outside parseEvent).
  static ILevelObject* readingOwner();
  // Ranges "a-b" (a single number a means a to 0).
  static std::pair<double, double> parseDecimalRange(const std::string& text);
  static std::pair<int32_t, int32_t> parseIntRange(const std::string& text);

 private:
  static std::map<std::string, Maker>& registry();
  static int _depth;
  static ILevelObject* _readingOwner;
};
