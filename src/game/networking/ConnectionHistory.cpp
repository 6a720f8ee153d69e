/*
 * Queues ended numbers oldest first, each once, under the lock; a repeat keeps its old position,
 * and the 65th number pushes out the first.
 */
#include "game/networking/ConnectionHistory.h"

#include <algorithm>

void ConnectionHistory::ended(int32_t connection) {
  // Connections that share the number 0 must not make one another look ended.
  if (connection == 0) return;
  std::lock_guard<std::mutex> lock(_mutex);
  if (std::find(_ended.begin(), _ended.end(), connection) != _ended.end()) return;
  _ended.push_back(connection);
  while (_ended.size() > kKeptEnded) _ended.pop_front();
}

bool ConnectionHistory::hasEnded(int32_t connection) const {
  std::lock_guard<std::mutex> lock(_mutex);
  return std::find(_ended.begin(), _ended.end(), connection) != _ended.end();
}

size_t ConnectionHistory::endedCount() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _ended.size();
}
