/*
 * Tracks the current record through nested scopes, each holding the record it replaced, and runs
 * the give-back functions registered in a record.
 */
#include "game/glurbLevel/InstanceRecord.h"

#include <utility>

std::shared_ptr<InstanceRecord> InstanceRecord::_current;

InstanceRecord::Scope::Scope(std::shared_ptr<InstanceRecord> record) : _outer(std::move(_current)) {
  _current = std::move(record);
}

InstanceRecord::Scope::~Scope() { _current = std::move(_outer); }

void InstanceRecord::adopt(Release release) {
  const std::shared_ptr<InstanceRecord> record = _current;
  if (!record || !release) return;
  if (record->_released) {
    release();
    return;
  }
  record->_entries.push_back(std::move(release));
}

const std::shared_ptr<InstanceRecord>& InstanceRecord::gone() {
  static const std::shared_ptr<InstanceRecord> record = [] {
    auto r = std::make_shared<InstanceRecord>();
    r->release();
    return r;
  }();
  return record;
}

void InstanceRecord::release() {
  // Set before the loop, so that what a running entry adopts into this record is given back at
  // once.
  _released = true;
  while (!_entries.empty()) {
    // Taken off the list before it runs, so a nested release() cannot run it a second time.
    Release run = std::move(_entries.back());
    _entries.pop_back();
    run();
  }
}
