/*
 * Keeps members in a list of slots, some of which may be empty, and passes update, draw, kill,
 * revive and destroy on to them in slot order. Beside the list runs an index, a count of slots per
 * object and a set of empty slots, which answers membership and free-slot questions without a
 * scan. Changes to a single slot go through setSlot or appendSlot, which keep the index in step,
 * while changes that move slots or replace the list call reindex. length includes empty slots, so
 * it is not a count of live members.
 */
#include "pebblemint/group/PmTypedGroup.h"

#include <algorithm>

#include "core/Property.h"
#include "pebblemint/PmG.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/util/PmArrayUtil.h"

PM_CLASS_DEF(PmTypedGroup, PmBasic, "pebblemint.group.PmTypedGroup", PM_PROP(maxSize, get_maxSize, set_maxSize),
             PM_PROP_RO(length, get_length))

// --- The index beside the list -----------------------------------------------------------------

void PmTypedGroup::reindex() {
  _slotsHeld.clear();
  _nullSlots.clear();
  if (!members) return;
  for (size_t i = 0; i < members->size(); ++i) {
    if (PmBasic* m = (*members)[i].get()) ++_slotsHeld[m];
    else _nullSlots.insert(static_cast<int32_t>(i));
  }
}

void PmTypedGroup::setSlot(int32_t index, const pm::Ref<PmBasic>& object) {
  auto& slot = (*members)[static_cast<size_t>(index)];
  if (PmBasic* old = slot.get()) {
    auto it = _slotsHeld.find(old);
    // An object can fill several slots, as replace does not check for duplicates. Going from 2
    // slots to 1 keeps it a member; its entry goes with the last slot.
    if (it != _slotsHeld.end() && --it->second <= 0) _slotsHeld.erase(it);
  } else {
    _nullSlots.erase(index);
  }
  slot = object;
  if (object) ++_slotsHeld[object.get()];
  else _nullSlots.insert(index);
}

// Nothing shifts, so the index is amended instead of rebuilt. length is left to the caller.
void PmTypedGroup::appendSlot(const pm::Ref<PmBasic>& object) {
  members->push_back(object);
  if (object) ++_slotsHeld[object.get()];
  else _nullSlots.insert(static_cast<int32_t>(members->size() - 1));
}

bool PmTypedGroup::contains(const PmBasic* object) const {
  return object && _slotsHeld.find(object) != _slotsHeld.end();
}

int32_t PmTypedGroup::indexOf(const PmBasic* object) const {
  if (!members) return -1;
  // Looking for null finds an empty slot, so replace with a null old object fills a gap if there
  // is one.
  if (!object) return _nullSlots.empty() ? -1 : *_nullSlots.begin();
  if (!contains(object)) return -1;
  const PmMemberList& list = *members;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == object) return static_cast<int32_t>(i);
  return -1;
}

void PmTypedGroup::construct(int32_t size) {
  _marker = 0;
  length = 0;
  PmBasic::construct();
  members = std::make_shared<PmMemberList>();
  reindex();
  set_maxSize(size < 0 ? -size : size);
  // resolveGroup relies on this value before it casts an object to a group.
  pebblemintType = 2;
}

pm::Ref<PmBasic> PmTypedGroup::memberAt(int32_t index) const {
  if (!members || index < 0 || static_cast<size_t>(index) >= members->size()) return nullptr;
  return (*members)[static_cast<size_t>(index)];
}

pm::Ref<PmBasic> PmTypedGroup::add(const pm::Ref<PmBasic>& object) {
  if (!object) return nullptr;
  if (contains(object.get())) return object;
  int32_t index = getFirstNull();
  // A gap is filled before the size limit is checked, as it does not raise length. A group with
  // limit 3 and slots a, empty, c therefore still accepts an object.
  if (index != -1) {
    setSlot(index, object);
    return object;
  }
  // A full group hands the object back without adding it, so the return value does not tell the
  // caller whether it became a member.
  if (maxSize > 0 && length >= maxSize) return object;
  appendSlot(object);
  ++length;
  return object;
}

pm::Ref<PmBasic> PmTypedGroup::insert(int32_t position, const pm::Ref<PmBasic>& object) {
  if (!object) return nullptr;
  if (contains(object.get())) return object;
  // An empty slot at the wanted position is filled in place, so no later member moves and the
  // limit does not matter.
  if (position < length && position >= 0 && !memberAt(position)) {
    setSlot(position, object);
    return object;
  }
  if (maxSize > 0 && length >= maxSize) return object;
  if (position < 0) position = 0;  // no caller passes a negative position
  if (static_cast<size_t>(position) >= members->size()) {
    appendSlot(object);
  } else {
    members->insert(members->begin() + position, object);
    reindex();  // the later slots moved up
  }
  ++length;
  return object;
}

// Without splice the slot is emptied and length stays, so other members keep their indices and add
// can reuse the gap. With splice the later members move down by one.
pm::Ref<PmBasic> PmTypedGroup::remove(const pm::Ref<PmBasic>& object, bool splice) {
  if (!members) return nullptr;
  int32_t index = indexOf(object.get());
  if (index < 0) return nullptr;
  if (splice) {
    members->erase(members->begin() + index);
    --length;
    reindex();  // the later slots moved down
  } else {
    setSlot(index, nullptr);
  }
  return object;
}

pm::Ref<PmBasic> PmTypedGroup::replace(const pm::Ref<PmBasic>& oldObject, const pm::Ref<PmBasic>& newObject) {
  int32_t index = indexOf(oldObject.get());
  if (index < 0) return nullptr;
  setSlot(index, newObject);
  return newObject;
}

// Without a limit, a member that does not exist is reused and a new one is made when none fits.
// With a limit, objects are created until length reaches it, then the slots are handed out in
// turn, even if their members are still in use. With limit 3, the calls after filling return slots
// 0, 1, 2 and 0 again.
pm::Ref<PmBasic> PmTypedGroup::recycle(const pm::ClassInfo* objectClass, const Factory& objectFactory, bool force,
                                       bool revive) {
  if (maxSize <= 0) {
    pm::Ref<PmBasic> available = getFirstAvailable(objectClass, force);
    if (available) {
      if (revive) available->revive();
      return available;
    }
    return recycleCreateObject(objectClass, objectFactory);
  }
  if (length < maxSize) return recycleCreateObject(objectClass, objectFactory);
  int32_t slot = _marker;
  pm::Ref<PmBasic> member = memberAt(slot);
  if (++_marker >= maxSize) _marker = 0;
  if (!member) {
    // A full group whose slot was emptied without splicing: create a new object into the slot.
    if (objectFactory) member = objectFactory();
    else if (objectClass) member = pm::dynamicRef<PmBasic>(objectClass->createInstance());
    if (member) setSlot(slot, member);
    return member;
  }
  if (revive) member->revive();
  return member;
}

// The factory takes precedence over the class, and with neither the result is null. The new object
// goes through add, so it may land in an earlier gap.
pm::Ref<PmBasic> PmTypedGroup::recycleCreateObject(const pm::ClassInfo* objectClass, const Factory& objectFactory) {
  pm::Ref<PmBasic> object;
  if (objectFactory) object = objectFactory();
  else if (objectClass) object = pm::dynamicRef<PmBasic>(objectClass->createInstance());
  else return nullptr;
  return add(object);
}

pm::Ref<PmBasic> PmTypedGroup::getFirstAvailable(const pm::ClassInfo* objectClass, bool force) {
  for (int32_t i = 0; i < length; ++i) {
    pm::Ref<PmBasic> m = memberAt(i);
    if (!m || m->exists) continue;
    // Forced matching compares full class names, so a subclass instance is refused and a null
    // class matches nothing. Otherwise subclasses count, and a null class accepts any member.
    if (force) {
      if (objectClass && m->getClass().fullName() == objectClass->fullName()) return m;
    } else if (!objectClass || objectClass->isInstance(m.get())) {
      return m;
    }
  }
  return nullptr;
}

int32_t PmTypedGroup::getFirstNull() {
  if (_nullSlots.empty() || *_nullSlots.begin() >= length) return -1;
  return *_nullSlots.begin();
}

pm::Ref<PmBasic> PmTypedGroup::getFirstExisting() {
  for (int32_t i = 0; i < length; ++i) {
    pm::Ref<PmBasic> m = memberAt(i);
    if (m && m->exists) return m;
  }
  return nullptr;
}

pm::Ref<PmBasic> PmTypedGroup::getFirstAlive() {
  for (int32_t i = 0; i < length; ++i) {
    pm::Ref<PmBasic> m = memberAt(i);
    if (m && m->exists && m->alive) return m;
  }
  return nullptr;
}

pm::Ref<PmBasic> PmTypedGroup::getFirstDead() {
  for (int32_t i = 0; i < length; ++i) {
    pm::Ref<PmBasic> m = memberAt(i);
    // exists is not checked, so a member that is not alive is returned whether or not it exists.
    if (m && !m->alive) return m;
  }
  return nullptr;
}

int32_t PmTypedGroup::countLiving() {
  // Stays -1 when there are no members, so callers can tell that from 0, which means members are
  // present but none counts. Slots holding null and one killed member give 0.
  int32_t count = -1;
  for (int32_t i = 0; i < length; ++i) {
    pm::Ref<PmBasic> m = memberAt(i);
    if (!m) continue;
    if (count < 0) count = 0;
    if (m->exists && m->alive) ++count;
  }
  return count;
}

int32_t PmTypedGroup::countDead() {
  int32_t count = -1;
  for (int32_t i = 0; i < length; ++i) {
    pm::Ref<PmBasic> m = memberAt(i);
    if (!m) continue;
    if (count < 0) count = 0;
    if (!m->alive) ++count;
  }
  return count;
}

pm::Ref<PmBasic> PmTypedGroup::getRandom(int32_t startIndex, int32_t len) {
  if (startIndex < 0) startIndex = 0;
  // A length of zero or less stands for the group's whole length.
  if (len <= 0) len = length;
  return PmG::random->getObject(*members, nullptr, startIndex, len);
}

// Members are let go without a kill or destroy call here, so objects held elsewhere keep their
// state.
void PmTypedGroup::clear() {
  length = 0;
  PmArrayUtil::clearArray(members.get());
  reindex();
}

PmTypedGroupIterator PmTypedGroup::iterator(const PmTypedGroupIterator::Filter& filter) {
  return PmTypedGroupIterator(members, filter);
}

// A nested group's members are visited before the group itself, and a group that fails the test is
// skipped with all its contents. The self pointer makes the recursion apply the same test. length
// is read again on each pass, and the local reference keeps a member alive if the callback removes
// it.
template <class Test>
void PmTypedGroup::forEachWith(const Function& function, bool recurse, Test test,
                               void (PmTypedGroup::*self)(const Function&, bool)) {
  for (int32_t i = 0; i < length; ++i) {
    pm::Ref<PmBasic> m = memberAt(i);
    if (!m || !test(m.get())) continue;
    if (recurse) {
      PmTypedGroup* g = resolveGroup(m.get());
      if (g) (g->*self)(function, true);
    }
    function(m.get());
  }
}

void PmTypedGroup::forEach(const Function& function, bool recurse) {
  forEachWith(function, recurse, [](PmBasic*) { return true; }, &PmTypedGroup::forEach);
}

void PmTypedGroup::forEachAlive(const Function& function, bool recurse) {
  forEachWith(function, recurse, [](PmBasic* m) { return m->exists && m->alive; }, &PmTypedGroup::forEachAlive);
}

void PmTypedGroup::forEachDead(const Function& function, bool recurse) {
  forEachWith(function, recurse, [](PmBasic* m) { return !m->alive; }, &PmTypedGroup::forEachDead);
}

void PmTypedGroup::forEachExists(const Function& function, bool recurse) {
  forEachWith(function, recurse, [](PmBasic* m) { return m->exists; }, &PmTypedGroup::forEachExists);
}

void PmTypedGroup::forEachOfType(const pm::ClassInfo* objectClass, const Function& function, bool recurse) {
  for (int32_t i = 0; i < length; ++i) {
    pm::Ref<PmBasic> m = memberAt(i);
    if (!m) continue;
    // The search goes into nested groups whether or not the group itself is of the wanted type.
    if (recurse) {
      PmTypedGroup* g = resolveGroup(m.get());
      if (g) g->forEachOfType(objectClass, function, true);
    }
    if (objectClass && objectClass->isInstance(m.get())) function(m.get());
  }
}

void PmTypedGroup::sort(const Comparator& function, int32_t order) {
  // Stable merge sort that relies only on "a goes before b when function(order, a, b) < 0", so
  // comparisons that are not strict weak orders (not-a-number values) stay safe.
  PmMemberList& list = *members;
  PmMemberList buffer(list.size());
  // Sorted runs double in width on each pass. For 3, 1, 2 in ascending order, width 1 gives 1, 3
  // and 2, and width 2 merges them into 1, 2, 3. Empty slots are sorted too, so the comparator
  // must accept null.
  for (size_t width = 1; width < list.size(); width *= 2) {
    for (size_t lo = 0; lo < list.size(); lo += 2 * width) {
      // Clamping to the list size handles a short or missing right-hand run.
      size_t mid = std::min(lo + width, list.size());
      size_t hi = std::min(lo + 2 * width, list.size());
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) {
        // The right-hand element goes first only when strictly before, so equal members keep their
        // order.
        if (function(order, list[j].get(), list[i].get()) < 0) buffer[k++] = list[j++];
        else buffer[k++] = list[i++];
      }
      while (i < mid) buffer[k++] = list[i++];
      while (j < hi) buffer[k++] = list[j++];
    }
    for (size_t n = 0; n < list.size(); ++n) list[n] = buffer[n];
  }
  reindex();  // the null slots moved
}

// Zero lifts the limit, and a negative size counts as its positive value. Shrinking destroys the
// members past the limit before cutting the list: with 5 slots and a limit of 3, slots 3 and 4 go.
int32_t PmTypedGroup::set_maxSize(int32_t size) {
  maxSize = size < 0 ? -size : size;
  // Recycling restarts at slot 0 when its next slot would fall outside the new limit.
  if (_marker >= maxSize) _marker = 0;
  if (maxSize == 0 || !members || maxSize >= length) return maxSize;
  for (int32_t i = maxSize; i < length; ++i) {
    pm::Ref<PmBasic> m = memberAt(i);
    if (m) m->destroy();
  }
  PmArrayUtil::setLength(*members, maxSize);
  length = static_cast<int32_t>(members->size());
  reindex();
  return maxSize;
}

void PmTypedGroup::destroy() {
  PmBasic::destroy();
  if (!members) return;
  for (int32_t i = 0; i < length; ++i) {
    pm::Ref<PmBasic> m = memberAt(i);
    if (m) m->destroy();
  }
  // length keeps its value, but memberAt returns null without a list, so later loops find nothing.
  // Adding needs the list and must not follow destroy.
  members = nullptr;
  reindex();
}

// Members stay in their slots, where recycle can find them again. The group itself is changed
// last.
void PmTypedGroup::kill() {
  for (int32_t i = 0; i < length; ++i) {
    pm::Ref<PmBasic> m = memberAt(i);
    if (m && m->exists) m->kill();
  }
  PmBasic::kill();
}

void PmTypedGroup::revive() {
  for (int32_t i = 0; i < length; ++i) {
    pm::Ref<PmBasic> m = memberAt(i);
    if (m && !m->exists) m->revive();
  }
  PmBasic::revive();
}

void PmTypedGroup::update(double elapsed) {
  // length is read on each pass, so a member appended during the update is updated in the same
  // frame.
  for (int32_t i = 0; i < length; ++i) {
    pm::Ref<PmBasic> m = memberAt(i);
    if (m && m->exists && m->active) m->update(elapsed);
  }
}

void PmTypedGroup::draw() {
  // Slot order is drawing order, so sort changes it.
  for (int32_t i = 0; i < length; ++i) {
    pm::Ref<PmBasic> m = memberAt(i);
    if (m && m->exists && m->visible) m->draw();
  }
}

// The casts are unchecked and depend on pebblemintType matching the real class.
PmTypedGroup* PmTypedGroup::resolveGroup(PmBasic* object) {
  if (!object) return nullptr;
  if (object->pebblemintType == 2) return static_cast<PmTypedGroup*>(object);
  if (object->pebblemintType == 4) return static_cast<PmTypedSpriteGroup*>(object)->group.get();
  return nullptr;
}

bool PmTypedGroup::overlaps(const OverlapCallback& callback, PmTypedGroup* group, double x, double y,
                            bool inScreenSpace, PmCamera* camera) {
  if (!group || group->length <= 0) return false;
  // The count is fixed up front, so members appended by the callback are not tested. If the group
  // shrinks, memberAt gives null for the lost slots.
  int32_t count = group->length;
  for (int32_t i = 0; i < count; ++i) {
    pm::Ref<PmBasic> m = group->memberAt(i);
    if (m && callback(m.get(), x, y, inScreenSpace, camera)) return true;
  }
  return false;
}
