#pragma once
// PmTypedGroup: an engine object holding an ordered list of engine objects (its members), which
// it updates, draws, kills, revives and destroys with itself. Every screen is one.
//
// Slots may be null (a member removed without splicing); `add`, `insert` and `recycle` refill
// them. Walks read `length` and the list afresh at every slot, so members appended during a pass
// are visited in that pass. Reading past the end of the list gives null.
//
// The group keeps an index beside the list (how many slots hold each object, and which slots are
// null), so `add` costs the same however many members the group has, and `remove` of an object
// that is no member costs nothing. The list is written only through the group's operations; any
// code may read it.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "core/ClassInfo.h"
#include "pebblemint/PmBasic.h"
#include "pebblemint/group/PmTypedGroupIterator.h"
#include "pebblemint/util/PmSort.h"

class PmCamera;

class PmTypedGroup : public PmBasic {
  PM_CLASS(PmTypedGroup)
 public:
  using Factory = std::function<pm::Ref<PmBasic>()>;
  using Function = std::function<void(PmBasic*)>;
  using Comparator = std::function<int32_t(int32_t, PmBasic*, PmBasic*)>;
  using OverlapCallback = std::function<bool(PmBasic*, double, double, bool, PmCamera*)>;

  PmMemberListPtr members;
  int32_t maxSize = 0;
  int32_t length = 0;
  int32_t _marker = 0;

  void construct(int32_t maxSize = 0);

  // The member at a position, or null past the end (or when the list is gone).
  pm::Ref<PmBasic> memberAt(int32_t index) const;

  pm::Ref<PmBasic> add(const pm::Ref<PmBasic>& object);
  pm::Ref<PmBasic> insert(int32_t position, const pm::Ref<PmBasic>& object);
  pm::Ref<PmBasic> remove(const pm::Ref<PmBasic>& object, bool splice = false);
  pm::Ref<PmBasic> replace(const pm::Ref<PmBasic>& oldObject, const pm::Ref<PmBasic>& newObject);
  pm::Ref<PmBasic> recycle(const pm::ClassInfo* objectClass = nullptr, const Factory& objectFactory = nullptr,
                           bool force = false, bool revive = true);
  pm::Ref<PmBasic> recycleCreateObject(const pm::ClassInfo* objectClass, const Factory& objectFactory);
  pm::Ref<PmBasic> getFirstAvailable(const pm::ClassInfo* objectClass = nullptr, bool force = false);
  int32_t getFirstNull();
  // Whether the object holds a slot of the group.
  bool contains(const PmBasic* object) const;
  pm::Ref<PmBasic> getFirstExisting();
  pm::Ref<PmBasic> getFirstAlive();
  pm::Ref<PmBasic> getFirstDead();
  int32_t countLiving();
  int32_t countDead();
  pm::Ref<PmBasic> getRandom(int32_t startIndex = 0, int32_t length = 0);
  void clear();
  PmTypedGroupIterator iterator(const PmTypedGroupIterator::Filter& filter = nullptr);
  void forEach(const Function& function, bool recurse = false);
  void forEachAlive(const Function& function, bool recurse = false);
  void forEachDead(const Function& function, bool recurse = false);
  void forEachExists(const Function& function, bool recurse = false);
  void forEachOfType(const pm::ClassInfo* objectClass, const Function& function, bool recurse = false);
  void sort(const Comparator& function, int32_t order = PmSort::ASCENDING);
  int32_t set_maxSize(int32_t size);
  int32_t get_maxSize() const { return maxSize; }
  int32_t get_length() const { return length; }

  void destroy() override;
  void kill() override;
  void revive() override;
  void update(double elapsed) override;
  void draw() override;

  // Typed forms: the same operations, answering with the caller's member type.
  template <class T>
  pm::Ref<T> add(const pm::Ref<T>& object) {
    return pm::staticRef<T>(add(pm::Ref<PmBasic>(object)));
  }
  template <class T>
  pm::Ref<T> insert(int32_t position, const pm::Ref<T>& object) {
    return pm::staticRef<T>(insert(position, pm::Ref<PmBasic>(object)));
  }
  template <class T>
  pm::Ref<T> remove(const pm::Ref<T>& object, bool splice = false) {
    return pm::staticRef<T>(remove(pm::Ref<PmBasic>(object), splice));
  }
  template <class T>
  pm::Ref<T> recycleAs(const Factory& objectFactory = nullptr, bool force = false, bool revive = true) {
    return pm::dynamicRef<T>(recycle(&T::staticClass(), objectFactory, force, revive));
  }

  static PmTypedGroup* resolveGroup(PmBasic* object);
  static bool overlaps(const OverlapCallback& callback, PmTypedGroup* group, double x, double y,
                       bool inScreenSpace, PmCamera* camera);

 private:
  // How many slots hold each object, and the null slots below `length`.
  std::unordered_map<const PmBasic*, int32_t> _slotsHeld;
  std::set<int32_t> _nullSlots;

  // Builds the index from the list (after an operation that moves slots).
  void reindex();
  // Puts `object` into slot `index` (below `length`), keeping the index.
  void setSlot(int32_t index, const pm::Ref<PmBasic>& object);
  // Appends `object` as a new slot, keeping the index.
  void appendSlot(const pm::Ref<PmBasic>& object);
  // The first slot holding `object` (the first null slot for null), or -1.
  int32_t indexOf(const PmBasic* object) const;

  template <class Test>
  void forEachWith(const Function& function, bool recurse, Test test,
                   void (PmTypedGroup::*self)(const Function&, bool));
};
