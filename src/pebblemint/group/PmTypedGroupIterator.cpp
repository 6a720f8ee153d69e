/*
 * Steps a cursor along a shared member list: hasNext parks it on the next accepted entry, and next
 * repeats that search before taking the entry, so next also works when called alone.
 */
#include "pebblemint/group/PmTypedGroupIterator.h"

#include "pebblemint/PmBasic.h"

PmTypedGroupIterator::PmTypedGroupIterator(PmMemberListPtr groupMembers, Filter filter)
    : _groupMembers(std::move(groupMembers)), _filter(std::move(filter)) {
  _length = _groupMembers ? static_cast<int32_t>(_groupMembers->size()) : 0;
}

bool PmTypedGroupIterator::hasNext() {
  while (_cursor < _length) {
    // The list may have shrunk since construction; positions past its present end read as null.
    PmBasic* e = static_cast<size_t>(_cursor) < _groupMembers->size() ? (*_groupMembers)[static_cast<size_t>(_cursor)].get()
                                                                      : nullptr;
    if (e && (!_filter || _filter(e))) return true;
    ++_cursor;
  }
  return false;
}

pm::Ref<PmBasic> PmTypedGroupIterator::next() {
  if (!hasNext()) return nullptr;
  return (*_groupMembers)[static_cast<size_t>(_cursor++)];
}
