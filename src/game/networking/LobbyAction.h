#pragma once
// Lobby traffic, sent inside LobbyAct: AddPlayer, RemovePlayer, Disconnect (client to host),
// ClientAdded(index, name, address, connection, other, token), ClientRemoved(index), PlayerCountChange(index, count),
// DenyPlayer, Kick, DisbandServer, StartGame (host to clients); Unreachable(index), Hears(index) (both
// ways: who cannot reach whom, TakeOutRule).
#include <cstdint>
#include <optional>
#include <string>

#include "core/Enum.h"
#include "game/networking/WireValue.h"
#include "platform/net/Address.h"

enum class LobbyActionKind { AddPlayer, RemovePlayer, Disconnect, ClientAdded, ClientRemoved, PlayerCountChange, DenyPlayer, Kick, DisbandServer, StartGame, Unreachable, Hears };
PM_ENUM(LobbyActionKind, "networking.LobbyAction", "AddPlayer", "RemovePlayer", "Disconnect", "ClientAdded",
        "ClientRemoved", "PlayerCountChange", "DenyPlayer", "Kick", "DisbandServer", "StartGame", "Unreachable", "Hears");

class LobbyAction {
 public:
  LobbyActionKind kind = LobbyActionKind::AddPlayer;
  int32_t index = 0;  // ClientAdded, ClientRemoved, PlayerCountChange, Unreachable, Hears
  int32_t count = 0;  // PlayerCountChange
  std::string name;   // ClientAdded
  platform::net::Address address;  // ClientAdded
  int32_t connection = 0;  // ClientAdded: the number of the new machine's connections in this game
  // ClientAdded: the machine's other address, besides the one the host reaches it at: its own on its
  // home network, or its public one when the host reaches it on a home network (empty: none).
  platform::net::Address other;
  // ClientAdded: the token of the punches between the receiver and the new machine (PeerPaths): a
  // fresh one for every pair, which the host gives only to the two ("" none).
  std::string token;

  static LobbyAction AddPlayer();
  static LobbyAction RemovePlayer();
  static LobbyAction Disconnect();
  static LobbyAction ClientAdded(int32_t index, std::string name, platform::net::Address address,
                                 int32_t connection = 0, platform::net::Address other = {}, std::string token = {});
  static LobbyAction ClientRemoved(int32_t index);
  static LobbyAction PlayerCountChange(int32_t index, int32_t count);
  static LobbyAction DenyPlayer();
  static LobbyAction Kick();
  static LobbyAction DisbandServer();
  static LobbyAction StartGame();
  // Client to host: this machine cannot reach the machine of that session index (never did, or no
  // longer does); host to a client: this machine is out of the game, as it cannot reach the machine
  // of that index (TakeOutRule). Handled by the transport, never by a screen (Networking, PeerPaths).
  static LobbyAction Unreachable(int32_t index);
  // Host to a client: the machine of that index reports it unreachable; does it hear that machine?
  // Client to host: it does (that machine's datagrams reach it); one that does not answers with
  // Unreachable(index). Handled by the transport, never by a screen (TakeOutRule).
  static LobbyAction Hears(int32_t index);

  WireValue toWire() const;
  static std::optional<LobbyAction> fromWire(const WireValue& v);
  std::string toString() const { return toWire().toText(); }
  bool operator==(const LobbyAction&) const = default;
};
