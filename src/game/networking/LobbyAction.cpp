#include "game/networking/LobbyAction.h"

#include "game/networking/WireArgs.h"

using namespace wireargs;
using K = LobbyActionKind;

constexpr auto of = withKind<LobbyAction, K>;

LobbyAction LobbyAction::AddPlayer() { return of(K::AddPlayer); }
LobbyAction LobbyAction::RemovePlayer() { return of(K::RemovePlayer); }
LobbyAction LobbyAction::Disconnect() { return of(K::Disconnect); }
LobbyAction LobbyAction::ClientAdded(int32_t index, std::string name, platform::net::Address address) {
  LobbyAction a = of(K::ClientAdded);
  a.index = index;
  a.name = std::move(name);
  a.address = address;
  return a;
}
LobbyAction LobbyAction::ClientRemoved(int32_t index) {
  LobbyAction a = of(K::ClientRemoved);
  a.index = index;
  return a;
}
LobbyAction LobbyAction::PlayerCountChange(int32_t index, int32_t count) {
  LobbyAction a = of(K::PlayerCountChange);
  a.index = index;
  a.count = count;
  return a;
}
LobbyAction LobbyAction::DenyPlayer() { return of(K::DenyPlayer); }
LobbyAction LobbyAction::Kick() { return of(K::Kick); }
LobbyAction LobbyAction::DisbandServer() { return of(K::DisbandServer); }
LobbyAction LobbyAction::StartGame() { return of(K::StartGame); }

WireValue LobbyAction::toWire() const {
  std::vector<WireValue> args;
  switch (kind) {
    case K::ClientAdded:
      args = {WireValue::integer(index), WireValue::string(name), fromAddress(address)};
      break;
    case K::ClientRemoved:
      args = {WireValue::integer(index)};
      break;
    case K::PlayerCountChange:
      args = {WireValue::integer(index), WireValue::integer(count)};
      break;
    default:
      break;
  }
  return WireValue::enumValue(pm::EnumTraits<K>::fullName, pm::enumName(kind), std::move(args));
}

std::optional<LobbyAction> LobbyAction::fromWire(const WireValue& v) {
  auto k = kindOf<K>(v, {0, 0, 0, 3, 1, 2, 0, 0, 0, 0});
  if (!k) return std::nullopt;
  switch (*k) {
    case K::ClientAdded:
      return ClientAdded(asInt(arg(v, 0)), asString(arg(v, 1)), asAddress(arg(v, 2)));
    case K::ClientRemoved:
      return ClientRemoved(asInt(arg(v, 0)));
    case K::PlayerCountChange:
      return PlayerCountChange(asInt(arg(v, 0)), asInt(arg(v, 1)));
    default:
      return of(*k);
  }
}
