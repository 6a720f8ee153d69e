#pragma once
// InstanceRecord: what one template instance, spawned while a match runs, made outside its own
// tree of members, so that all of it goes when the instance goes. Every maker of something a stage
// keeps elsewhere (a collision group's or an outside group's membership, a foreground group, a
// spawn area, a registered name, a timer, a playing sound, a signal listener) registers how to give
// it back into the record that is current while it makes it (`adopt`); the stage releases the
// record at the first frame after the instance is destroyed (latest entry first). A thing that ends
// by itself first (a timer that ran, a sound that ended) drops its entry (`Handle::drop`), so a
// long-lived instance keeps only what is still live.
//
// The current record: the one a scope set (`Scope`): the stage while it builds an instance, an
// event while it runs the actions of an object made for an instance (the object keeps its record,
// LevelObjectParts::record). Outside any (the stage's own objects, the check) nothing is recorded:
// what the stage itself makes lives as long as the stage.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class InstanceRecord {
 public:
  using Release = std::function<void()>;

  // An entry of a record, for the maker to drop once its thing ended by itself.
  class Handle {
   public:
    Handle() = default;
    Handle(std::weak_ptr<InstanceRecord> record, uint64_t key) : _record(std::move(record)), _key(key) {}
    // Takes the entry out without running it (nothing when the record is gone or released).
    void drop() const;
    explicit operator bool() const { return !_record.expired(); }

   private:
    std::weak_ptr<InstanceRecord> _record;
    uint64_t _key = 0;
  };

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
  // Registers `release` into the current record; an empty handle (and nothing kept) without one.
  static Handle adopt(Release release);

  // Runs every entry once, latest first; entries adopted meanwhile run too. Later adoptions into a
  // released record run at once (what is made for an instance already gone goes with it).
  void release();
  bool released() const { return _released; }
  size_t size() const { return _entries.size(); }

 private:
  static std::shared_ptr<InstanceRecord> _current;
  std::map<uint64_t, Release> _entries;
  uint64_t _next = 0;
  bool _released = false;
};
