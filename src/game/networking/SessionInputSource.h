#pragma once
// Where one player of an online game gets its input: a player at this machine (`local`, the input
// object of that player, owned by the input manager for the whole run) or a player at another
// machine (`local` null). Input objects are compared by identity.
class PlayerInputObject;

struct SessionInputSource {
  PlayerInputObject* local = nullptr;

  static SessionInputSource Local(PlayerInputObject* input) { return SessionInputSource{input}; }
  static SessionInputSource Remote() { return SessionInputSource{}; }
  bool isRemote() const { return local == nullptr; }
  bool operator==(const SessionInputSource&) const = default;
};
