#pragma once
// This machine's own entry in the session list: it holds the input objects of the players at this
// machine (in the order they joined), sends nothing, and is never lost. Main thread only.
#include <vector>

#include "game/networking/Session.h"

class LocalSession : public Session {
 public:
  LocalSession(Networking* net, int32_t index, const std::string& name, pm::Ref<PlayerInputObject> input);

  void addLocalPlayer(const pm::Ref<PlayerInputObject>& input);
  void removeLocalPlayer(const pm::Ref<PlayerInputObject>& input);
  const std::vector<pm::Ref<PlayerInputObject>>& localInputs() const { return _localInputs; }

  void update(double) override {}
  void send(const NetworkEvent&) override {}
  void sendImmediate(const NetworkEvent&) override {}
  std::vector<PlayerInputSource> getInputs() const override;

 private:
  std::vector<pm::Ref<PlayerInputObject>> _localInputs;
};
