#include "game/networking/LocalSession.h"

#include <algorithm>

LocalSession::LocalSession(Networking* net, int32_t index, const std::string& name, PlayerInputObject* input)
    : Session(net, index) {
  setInfo(name, platform::net::Address{}, 1);
  _localInputs.push_back(input);
  _pending.store(false);
}

void LocalSession::addLocalPlayer(PlayerInputObject* input) {
  _localInputs.push_back(input);
  addPlayer();
}

void LocalSession::removeLocalPlayer(PlayerInputObject* input) {
  auto it = std::find(_localInputs.begin(), _localInputs.end(), input);
  if (it != _localInputs.end()) _localInputs.erase(it);
  removePlayer();
}

std::vector<SessionInputSource> LocalSession::getInputs() const {
  std::vector<SessionInputSource> out;
  for (auto* i : _localInputs) out.push_back(SessionInputSource::Local(i));
  return out;
}
