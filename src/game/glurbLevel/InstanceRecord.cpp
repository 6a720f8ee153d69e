#include "game/glurbLevel/InstanceRecord.h"

#include <utility>

std::shared_ptr<InstanceRecord> InstanceRecord::_current;

void InstanceRecord::Handle::drop() const {
  if (auto r = _record.lock()) r->_entries.erase(_key);
}

InstanceRecord::Scope::Scope(std::shared_ptr<InstanceRecord> record) : _outer(std::move(_current)) {
  _current = std::move(record);
}

InstanceRecord::Scope::~Scope() { _current = std::move(_outer); }

InstanceRecord::Handle InstanceRecord::adopt(Release release) {
  const std::shared_ptr<InstanceRecord> record = _current;
  if (!record || !release) return {};
  if (record->_released) {
    release();
    return {};
  }
  const uint64_t key = record->_next++;
  record->_entries.emplace(key, std::move(release));
  return Handle(record, key);
}

void InstanceRecord::release() {
  _released = true;
  while (!_entries.empty()) {
    auto last = std::prev(_entries.end());
    Release run = std::move(last->second);
    _entries.erase(last);
    run();
  }
}
