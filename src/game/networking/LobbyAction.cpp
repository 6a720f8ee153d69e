/*
 * Builds lobby messages and carries them to and from their wire form. A factory sets the kind and
 * only the fields that kind uses; toWire writes those fields as positional arguments, and fromWire
 * reads the same positions back into the factory. A new argument therefore has to be added to the
 * factory, to toWire, and to both the count list and the case in fromWire.
 */
#include "game/networking/LobbyAction.h"

#include "game/networking/WireArgs.h"

using namespace wireargs;
using LobbyKind = LobbyActionKind;

constexpr auto lobbyActionOf = withKind<LobbyAction, LobbyKind>;

LobbyAction LobbyAction::AddPlayer() { return lobbyActionOf(LobbyKind::AddPlayer); }
LobbyAction LobbyAction::RemovePlayer() { return lobbyActionOf(LobbyKind::RemovePlayer); }
LobbyAction LobbyAction::Disconnect() { return lobbyActionOf(LobbyKind::Disconnect); }
LobbyAction LobbyAction::ClientAdded(int32_t index, std::string name, platform::net::Address address,
                                     int32_t connection, platform::net::Address other, std::string token) {
  // The defaulted operator== compares every field, so fields a kind does not use stay at their
  // defaults; otherwise an action would differ from its own wire copy.
  LobbyAction a = lobbyActionOf(LobbyKind::ClientAdded);
  a.index = index;
  a.name = std::move(name);
  a.address = address;
  a.connection = connection;
  a.other = other;
  a.token = std::move(token);
  return a;
}
LobbyAction LobbyAction::ClientRemoved(int32_t index) {
  LobbyAction a = lobbyActionOf(LobbyKind::ClientRemoved);
  a.index = index;
  return a;
}
LobbyAction LobbyAction::PlayerCountChange(int32_t index, int32_t count) {
  LobbyAction a = lobbyActionOf(LobbyKind::PlayerCountChange);
  a.index = index;
  a.count = count;
  return a;
}
LobbyAction LobbyAction::DenyPlayer() { return lobbyActionOf(LobbyKind::DenyPlayer); }
LobbyAction LobbyAction::Kick() { return lobbyActionOf(LobbyKind::Kick); }
LobbyAction LobbyAction::DisbandServer() { return lobbyActionOf(LobbyKind::DisbandServer); }
LobbyAction LobbyAction::StartGame() { return lobbyActionOf(LobbyKind::StartGame); }
LobbyAction LobbyAction::Unreachable(int32_t index) {
  LobbyAction a = lobbyActionOf(LobbyKind::Unreachable);
  a.index = index;
  return a;
}
LobbyAction LobbyAction::Hears(int32_t index) {
  LobbyAction a = lobbyActionOf(LobbyKind::Hears);
  a.index = index;
  return a;
}

WireValue LobbyAction::toWire() const {
  std::vector<WireValue> args;
  switch (kind) {
    case LobbyKind::ClientAdded:
      args = {WireValue::integer(index), WireValue::string(name), fromAddress(address), WireValue::integer(connection),
              fromAddress(other), WireValue::string(token)};
      break;
    case LobbyKind::ClientRemoved:
    case LobbyKind::Unreachable:
    case LobbyKind::Hears:
      args = {WireValue::integer(index)};
      break;
    case LobbyKind::PlayerCountChange:
      args = {WireValue::integer(index), WireValue::integer(count)};
      break;
    // Kinds without arguments, such as Kick, go out as the kind's name with an empty list.
    default:
      break;
  }
  return WireValue::enumValue(pm::EnumTraits<LobbyKind>::fullName, pm::enumName(kind), std::move(args));
}

std::optional<LobbyAction> LobbyAction::fromWire(const WireValue& v) {
  // One argument count per kind, in the order of the enum: the fourth, 6, is ClientAdded and the
  // sixth, 2, is PlayerCountChange. A kind inserted in the middle of the enum shifts every count
  // after it.
  auto k = kindOf<LobbyKind>(v, {0, 0, 0, 6, 1, 2, 0, 0, 0, 0, 1, 1});
  if (!k) return std::nullopt;
  switch (*k) {
    case LobbyKind::ClientAdded:
      return ClientAdded(asInt(arg(v, 0)), asString(arg(v, 1)), asAddress(arg(v, 2)), asInt(arg(v, 3)),
                         asAddress(arg(v, 4)), asString(arg(v, 5)));
    case LobbyKind::ClientRemoved:
      return ClientRemoved(asInt(arg(v, 0)));
    case LobbyKind::Unreachable:
      return Unreachable(asInt(arg(v, 0)));
    case LobbyKind::Hears:
      return Hears(asInt(arg(v, 0)));
    case LobbyKind::PlayerCountChange:
      return PlayerCountChange(asInt(arg(v, 0)), asInt(arg(v, 1)));
    // The kinds without arguments end here; the kind alone is the whole message.
    default:
      return lobbyActionOf(*k);
  }
}
