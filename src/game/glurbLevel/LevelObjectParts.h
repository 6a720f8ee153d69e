#pragma once
// LevelObjectParts: what a stage sprite and a stage group share: the motions (all, and those with
// a name), the effects, the events by id, the start position relative to the parent and the render
// offset, with the placing step that both run every update.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Ref.h"
#include "game/glurbLevel/GlurbEffect.h"
#include "game/glurbLevel/GlurbMotion.h"
#include "game/glurbLevel/InstanceRecord.h"
#include "game/glurbLevel/LevelEvent.h"
#include "game/glurbLevel/MotionChange.h"

class PmSprite;
class LevelObjectGroup;

class LevelObjectParts {
 public:
  // What keeps the events of a stage's own objects (those its file places, built with it) for as
  // long as the stage is there: each such object, once destroyed, is held here until the stage is
  // dropped (GlurbLevel::destroy), which then lets go of their events.
  struct StageHold {
    std::vector<pm::Ref<PmSprite>> destroyed;
    // The stage being built: the objects made meanwhile for no template instance are its own.
    static std::weak_ptr<StageHold> building;
    class Building {
     public:
      explicit Building(const std::shared_ptr<StageHold>& hold) : _outer(building) { building = hold; }
      ~Building() { building = _outer; }
      Building(const Building&) = delete;
      Building& operator=(const Building&) = delete;

     private:
      std::weak_ptr<StageHold> _outer;
    };
  };

  // The motions in the order they were added; `listed` counts how often each is listed.
  std::vector<pm::Ref<GlurbMotion>> motions;
  std::unordered_map<const GlurbMotion*, int> listed;
  std::map<std::string, pm::Ref<GlurbMotion>> namedMotions;
  std::vector<pm::Ref<GlurbEffect>> effects;
  double startX = 0;
  double startY = 0;
  std::map<std::string, pm::Ref<LevelEvent>> events;
  int32_t renderOffset = 0;
  // Set by the owner's destroy: the owner released its points and graphic (it may still be read,
  // since an instant event can destroy it half-way through its element).
  bool destroyed = false;
  // Delays started by the owner's events that have not run yet (holdWhileWaiting).
  int64_t delaysWaiting = 0;
  // Runs of the owner's events going on (an event fired, a delay's actions, the builder reading
  // the owner's element: Running), nested or not.
  int64_t runsGoing = 0;
  // Run once when the owner is destroyed (with the owner) or freed (with null): a template
  // instance made while a match runs has its record released at the next frame.
  std::function<void(PmSprite* alive)> whenGone;
  // The record of the template instance the object was made for (the one current when it was
  // made; none for the stage's own objects): its events run with it current (`eventRecord`), so
  // what they make for it goes with the instance.
  std::weak_ptr<InstanceRecord> record = InstanceRecord::current();
  // Whether it was made for an instance (whose record may be gone since).
  bool madeForInstance = InstanceRecord::current() != nullptr;
  // The share of the stage's budget of the instance it was made for (none for the stage's own
  // objects): held while the object is there and, once destroyed, while it keeps its events, so
  // that what a destroyed instance keeps counts within the stage's bounds.
  std::shared_ptr<void> share = InstanceRecord::currentShare();
  // The stage whose own object it is (none for what a template instance made): once destroyed, it
  // keeps its events for as long as that stage is there.
  std::weak_ptr<StageHold> stage = madeForInstance ? std::weak_ptr<StageHold>() : StageHold::building;

  // A run of the owner's events while it lasts (an event fired, a delay's actions, the builder
  // reading the owner's element): the owner stays alive, and once destroyed keeps its events,
  // since the rest of the run may fire them.
  class Running {
   public:
    Running(LevelObjectParts* parts, PmSprite* owner);
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

   private:
    pm::Ref<PmSprite> _owner;
    LevelObjectParts* _parts;
  };

  LevelObjectParts() = default;
  LevelObjectParts(const LevelObjectParts&) = delete;
  LevelObjectParts& operator=(const LevelObjectParts&) = delete;
  ~LevelObjectParts() { gone(nullptr); }
  void gone(PmSprite* alive);

  // Lists the motion (a motion listed StageLimits::kMaxMotionListings times already is not listed
  // again: one line, once a stage) and names it by `id`; a destroyed owner, which has let go of
  // its motions, lists and names nothing more.
  void addMotion(const pm::Ref<GlurbMotion>& motion, const std::optional<std::string>& id);
  // The record the object's events run with: its instance's while that is kept, a released one
  // once it is gone (a delay that runs after its instance went: what it makes for the instance
  // goes at once), none for the stage's own objects.
  std::shared_ptr<InstanceRecord> eventRecord() const;
  // Runs the event of that id; false when there is none.
  bool fire(const std::string& id);
  // Applies the command to the motion of that id ("Unknown motion ID: " trace when none); nothing
  // on a destroyed owner (its motions are let go and it is updated no more).
  void changeMotion(const std::string& id, MotionChange command);
  // Places `self` relative to the parent's position: at its start without motions, else at its
  // start through the transform its motions build, with the velocity of the displacement since
  // `last` (a step of 0 s keeps the velocity).
  void place(PmSprite* self, const PmSprite* parent, double elapsed);
  void runEffects(PmSprite* self, double elapsed);
  void startAll();
  // What the owner's destroy lets go of: its events (letGoOfEventsWhenDone) and its motions and
  // effects, stopped, the motions destroyed (a track's tweens and the points of its path go back).
  void letGo();
  // Marks the owner destroyed (its destroy); a stage's own object is held by its stage from then on.
  void destroyedNow(PmSprite* owner);
  // Whether the owner keeps its events: while it is there; once destroyed, a stage's own object
  // while its stage is there, and any other while anything of its own can still fire them (a run of
  // its events going on, a delay they started waiting).
  bool keepsEvents() const { return !destroyed || runsGoing > 0 || delaysWaiting > 0 || !stage.expired(); }
  // A destroyed owner lets go of its events (they may hold their owner, a sun holds its sprite, so
  // a destroyed object lets go of them to be freed; a running event keeps itself alive until it
  // returns) and of its instance's share once nothing can fire them any more: at its destroy, or
  // when the run that destroyed it ends or the last delay they started has run, whichever is last.
  void letGoOfEventsWhenDone();
  // Counts a delay started by the owner's events as waiting until the returned hold is let go (it
  // keeps the owner alive meanwhile): a destroyed owner keeps its events until then.
  std::shared_ptr<void> holdWhileWaiting(PmSprite* owner);
  void stopAll();
};
