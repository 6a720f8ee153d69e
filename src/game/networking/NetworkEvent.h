#pragma once
// Everything that travels between game machines: each datagram holds exactly one NetworkEvent in
// the text encoding (WireWriter, WireReader). PlayerAct(player, action, time), LobbyAct(action),
// MenuAct(action), GameEndAct(action) carry the screens' and the match's messages; the others
// belong to the transport: NATPunchMsg(text) (plain rendezvous text, never encoded),
// Connect(name, password, connection), EstablishConnection(entries, connection, stageCount,
// stageDigest, stages) (the session table and the host's stage list, StageFolders), RefuseConnection,
// PunchThru(token) (a host's punch towards a joining machine carries the join's token from the
// rendezvous server, its proof of being the host the server named; "" elsewhere), Indexed(event, index, connection) (the reliable channel's wrapper), Ack(index,
// connection), KeepAlive, AbruptDisconnect. `connection` is the number of one connection between
// two machines (chosen by the joining machine for each join, docs/NETWORKING.md): what belongs to
// another connection from the same address is not taken.
// Immutable once built; safe to hand between threads.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Enum.h"
#include "game/networking/GameEndAction.h"
#include "game/networking/LobbyAction.h"
#include "game/networking/MenuAction.h"
#include "game/networking/PlayerAction.h"
#include "game/networking/SessionEntry.h"
#include "game/networking/StageFolders.h"
#include "game/networking/WireValue.h"

enum class NetworkEventKind { PlayerAct, LobbyAct, MenuAct, GameEndAct, NATPunchMsg, Connect, EstablishConnection, RefuseConnection, PunchThru, Indexed, Ack, KeepAlive, AbruptDisconnect };
PM_ENUM(NetworkEventKind, "networking.NetworkEvent", "PlayerAct", "LobbyAct", "MenuAct", "GameEndAct",
        "NATPunchMsg", "Connect", "EstablishConnection", "RefuseConnection", "PunchThru", "Indexed", "Ack",
        "KeepAlive", "AbruptDisconnect");

class NetworkEvent {
 public:
  NetworkEventKind kind = NetworkEventKind::KeepAlive;
  int32_t player = 0;           // PlayerAct
  PlayerAction playerAction;    // PlayerAct
  double time = 0;              // PlayerAct: sender's wall clock, seconds since 1970
  LobbyAction lobbyAction;      // LobbyAct
  MenuAction menuAction;        // MenuAct
  GameEndAction gameEndAction;  // GameEndAct
  std::string text;             // NATPunchMsg; Connect: the name; PunchThru: the join's token
  std::string password;         // Connect
  std::vector<SessionEntry> entries;    // EstablishConnection
  StageFolders stages;                     // EstablishConnection
  std::shared_ptr<const NetworkEvent> inner;  // Indexed
  int32_t index = 0;            // Indexed, Ack
  int32_t connection = 0;       // Connect, EstablishConnection, Indexed, Ack

  static NetworkEvent PlayerAct(int32_t player, PlayerAction action, double time);
  static NetworkEvent LobbyAct(LobbyAction action);
  static NetworkEvent MenuAct(MenuAction action);
  static NetworkEvent GameEndAct(GameEndAction action);
  static NetworkEvent NATPunchMsg(std::string text);
  static NetworkEvent Connect(std::string name, std::string password, int32_t connection = 0);
  static NetworkEvent EstablishConnection(std::vector<SessionEntry> entries, int32_t connection = 0,
                                          StageFolders stages = {});
  static NetworkEvent RefuseConnection();
  static NetworkEvent PunchThru(std::string token = {});
  static NetworkEvent Indexed(NetworkEvent event, int32_t index, int32_t connection = 0);
  static NetworkEvent Ack(int32_t index, int32_t connection = 0);
  static NetworkEvent KeepAlive();
  static NetworkEvent AbruptDisconnect();

  WireValue toWire() const;
  // From a decoded value; nullopt when it is not a NetworkEvent.
  static std::optional<NetworkEvent> fromWire(const WireValue& v);

  // The encoded text of this event.
  std::string encode() const;
  // Decodes one datagram's text; nullopt with the reason in `error` when it does not decode or
  // is not a NetworkEvent.
  static std::optional<NetworkEvent> decode(const std::string& text, std::string* error = nullptr);
  // The kind of message a datagram's text begins with, read from its first bytes only (where the
  // writer puts the message's enum name and constructor); nullopt when it begins otherwise.
  static std::optional<NetworkEventKind> peekKind(std::string_view text);

  // The text form for traces; a Connect shows its password masked.
  std::string toString() const;
  bool operator==(const NetworkEvent& o) const;
};
