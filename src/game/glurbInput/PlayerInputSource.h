#pragma once
// PlayerInputSource: where the input of one player slot of a match comes from: Local (a player at
// this machine, with its input object) or Remote (a player on another machine; one shared value).
// Two sources are equal when they have the same constructor and, for Local, the same player.
#include <string>

#include "core/Ref.h"
#include "game/glurbInput/PlayerInputObject.h"

struct PlayerInputSource {
  enum class Kind { Local, Remote };

  Kind kind = Kind::Remote;
  pm::Ref<PlayerInputObject> input;  // Local only

  static PlayerInputSource Local(const pm::Ref<PlayerInputObject>& player) { return {Kind::Local, player}; }
  static PlayerInputSource Remote() { return {Kind::Remote, nullptr}; }

  bool isLocal() const { return kind == Kind::Local; }
  // The constructor's name, "Local" or "Remote".
  std::string name() const { return kind == Kind::Local ? "Local" : "Remote"; }
  bool operator==(const PlayerInputSource& other) const {
    return kind == other.kind && (kind == Kind::Remote || input.get() == other.input.get());
  }
};
