#pragma once
// InstanceRecord: what one template instance, spawned while a match runs, made outside its own
// tree of members, so that it goes when the instance goes. Every maker of something a stage keeps
// elsewhere for as long as the instance lives (a collision group's or an outside group's
// membership, a foreground group, a spawn area, a registered name, a signal listener) registers
// how to give it back into the record that is current while it makes it (`adopt`); the stage
// releases the record at the first frame after the instance is destroyed (latest entry first).
// What ends by itself is no part of the record: a delay an event started runs when it is due and
// lets go of what it holds then, a sound plays to its end, and another instance an event spawned
// lives its own life (each has a record of its own).
//
// The current record: the one a scope set (`Scope`): the stage while it builds an instance, an
// event while it runs the actions of an object made for an instance (the object keeps its record,
// LevelObjectParts::record; once the record is gone, `gone()` stands for it, so what a late
// delay makes for the instance goes at once). Outside any (the stage's own objects, the check)
// nothing is recorded: what the stage itself makes lives as long as the stage.
#include <functional>
#include <memory>
#include <vector>

class InstanceRecord {
 public:
  using Release = std::function<void()>;

  // Sets the current record for its lifetime (null: none), then gives the previous one back.
  class Scope {
   public:
    explicit Scope(std::shared_ptr<InstanceRecord> record);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    std::shared_ptr<InstanceRecord> _outer;
  };

  static std::shared_ptr<InstanceRecord> current() { return _current; }
  // The current record's instance's share of the stage's budget, while it is held (null without).
  static std::shared_ptr<void> currentShare() { return _current ? _current->share.lock() : nullptr; }
  // Registers `release` into the current record (nothing is kept without one).
  static void adopt(Release release);
  // A record released already, shared by every instance whose own record is gone: what is adopted
  // into it is given back at once.
  static const std::shared_ptr<InstanceRecord>& gone();

  // Runs every entry once, latest first; entries adopted meanwhile run too. Later adoptions into a
  // released record run at once (what is made for an instance already gone goes with it).
  void release();
  bool released() const { return _released; }
  size_t size() const { return _entries.size(); }

  // The instance's share of the stage's budget: every object made for it holds it (while it is
  // there, and once destroyed while it keeps its events, LevelObjectParts::share); the last to let
  // go gives the share back.
  std::weak_ptr<void> share;

 private:
  static std::shared_ptr<InstanceRecord> _current;
  std::vector<Release> _entries;
  bool _released = false;
};
