/*
 * Adds and removes local input objects together with the base session's players, and hands them
 * out, in list order, as Local input sources.
 */
#include "game/networking/LocalSession.h"

#include <algorithm>

LocalSession::LocalSession(Networking* net, int32_t index, const std::string& name, pm::Ref<PlayerInputObject> input)
    : Session(net, index) {
  setInfo(name, platform::net::Address{}, 1);
  // A null input leaves the list empty. Pending is cleared at once, since this entry has no remote
  // machine to wait for.
  if (input) _localInputs.push_back(input);
  _pending.store(false);
}

void LocalSession::addLocalPlayer(const pm::Ref<PlayerInputObject>& input) {
  _localInputs.push_back(input);
  addPlayer();
}

void LocalSession::removeLocalPlayer(const pm::Ref<PlayerInputObject>& input) {
  auto it = std::find(_localInputs.begin(), _localInputs.end(), input);
  if (it != _localInputs.end()) _localInputs.erase(it);
  removePlayer();
}

std::vector<PlayerInputSource> LocalSession::getInputs() const {
  std::vector<PlayerInputSource> out;
  for (auto& i : _localInputs) out.push_back(PlayerInputSource::Local(i));
  return out;
}
