/*
 * Builds network events and turns them into datagram text and back. A factory sets the kind and
 * the fields which that kind uses. `encode` then passes the event through `toWire` to the writer,
 * while `decode` runs the reader and hands its value to `fromWire`, which calls the same
 * factories. `toWire` and `fromWire` must agree on the order and number of each kind's arguments,
 * because these are matched by position. Comparison and most trace text also go through the wire
 * form, so a field left out of `toWire` is missing there too.
 */
#include "game/networking/NetworkEvent.h"

#include <algorithm>

#include "game/networking/WireArgs.h"
#include "game/networking/WireReader.h"
#include "game/networking/WireWriter.h"

using namespace wireargs;
using EventKind = NetworkEventKind;

constexpr auto networkEventOf = withKind<NetworkEvent, EventKind>;

NetworkEvent NetworkEvent::PlayerAct(int32_t player, PlayerAction action, double time) {
  NetworkEvent e = networkEventOf(EventKind::PlayerAct);
  e.player = player;
  e.playerAction = action;
  e.time = time;
  return e;
}
NetworkEvent NetworkEvent::LobbyAct(LobbyAction action) {
  NetworkEvent e = networkEventOf(EventKind::LobbyAct);
  e.lobbyAction = std::move(action);
  return e;
}
NetworkEvent NetworkEvent::MenuAct(MenuAction action) {
  NetworkEvent e = networkEventOf(EventKind::MenuAct);
  e.menuAction = std::move(action);
  return e;
}
NetworkEvent NetworkEvent::GameEndAct(GameEndAction action) {
  NetworkEvent e = networkEventOf(EventKind::GameEndAct);
  e.gameEndAction = action;
  return e;
}
NetworkEvent NetworkEvent::NATPunchMsg(std::string text) {
  NetworkEvent e = networkEventOf(EventKind::NATPunchMsg);
  e.text = std::move(text);
  return e;
}
NetworkEvent NetworkEvent::Connect(std::string name, std::string password, int32_t connection) {
  NetworkEvent e = networkEventOf(EventKind::Connect);
  e.text = std::move(name);
  e.password = std::move(password);
  e.connection = connection;
  return e;
}
NetworkEvent NetworkEvent::EstablishConnection(std::vector<SessionEntry> entries, int32_t connection, StageFolders stages) {
  NetworkEvent e = networkEventOf(EventKind::EstablishConnection);
  e.entries = std::move(entries);
  e.connection = connection;
  e.stages = std::move(stages);
  return e;
}
NetworkEvent NetworkEvent::RefuseConnection() {
  return networkEventOf(EventKind::RefuseConnection);
}
NetworkEvent NetworkEvent::PunchThru(std::string token) {
  NetworkEvent e = networkEventOf(EventKind::PunchThru);
  e.text = std::move(token);
  return e;
}
// The wrapped event moves into a shared const object, since a class can't hold itself by value.
// Copies of the wrapper therefore share one inner event instead of duplicating it.
NetworkEvent NetworkEvent::Indexed(NetworkEvent event, int32_t index, int32_t connection) {
  NetworkEvent e = networkEventOf(EventKind::Indexed);
  e.inner = std::make_shared<const NetworkEvent>(std::move(event));
  e.index = index;
  e.connection = connection;
  return e;
}
NetworkEvent NetworkEvent::Ack(int32_t index, int32_t connection) {
  NetworkEvent e = networkEventOf(EventKind::Ack);
  e.index = index;
  e.connection = connection;
  return e;
}
NetworkEvent NetworkEvent::KeepAlive() {
  return networkEventOf(EventKind::KeepAlive);
}
NetworkEvent NetworkEvent::AbruptDisconnect() {
  return networkEventOf(EventKind::AbruptDisconnect);
}

// Only the fields belonging to `kind` are written; values left in other fields are dropped without
// notice. The order inside each braces list is the format itself, so a change here needs the same
// change in `fromWire` and in its argument counts.
WireValue NetworkEvent::toWire() const {
  std::vector<WireValue> args;
  switch (kind) {
    case EventKind::PlayerAct:
      args = {WireValue::integer(player), playerAction.toWire(), WireValue::number(time)};
      break;
    case EventKind::LobbyAct:
      args = {lobbyAction.toWire()};
      break;
    case EventKind::MenuAct:
      args = {menuAction.toWire()};
      break;
    case EventKind::GameEndAct:
      args = {gameEndAction.toWire()};
      break;
    case EventKind::NATPunchMsg:
      args = {WireValue::string(text)};
      break;
    case EventKind::Connect:
      args = {WireValue::string(text), WireValue::string(password), WireValue::integer(connection)};
      break;
    case EventKind::EstablishConnection: {
      std::vector<WireValue> list;
      // Session entries travel as records with named fields, unlike the positional arguments
      // around them. The names must match the ones `fromWire` looks up.
      for (auto& en : entries)
        list.push_back(WireValue::record({{"addr", fromAddress(en.addr)},
                                          {"name", WireValue::string(en.name)},
                                          {"playerCount", WireValue::integer(en.playerCount)},
                                          {"addr2", fromAddress(en.addr2)},
                                          {"token", WireValue::string(en.token)}}));
      // The stage list's folders as their names and file digests in turn.
      std::vector<WireValue> folders;
      for (auto& f : stages.folders) {
        folders.push_back(WireValue::string(f.name));
        folders.push_back(WireValue::string(f.file));
      }
      // `stages.count` is sent as its own argument and not derived from the folder list, so the
      // two can differ.
      args = {WireValue::array(std::move(list)), WireValue::integer(connection), WireValue::integer(stages.count),
              WireValue::string(stages.digest), WireValue::array(std::move(folders))};
      break;
    }
    case EventKind::Indexed:
      // An Indexed event without an inner one is written as if it wrapped a KeepAlive, which keeps
      // the first argument a decodable event. The receiver can't tell the two apart.
      args = {inner ? inner->toWire() : KeepAlive().toWire(), WireValue::integer(index), WireValue::integer(connection)};
      break;
    case EventKind::Ack:
      args = {WireValue::integer(index), WireValue::integer(connection)};
      break;
    case EventKind::PunchThru:
      args = {WireValue::string(text)};
      break;
    // RefuseConnection, KeepAlive and AbruptDisconnect carry no arguments; their name alone is the
    // message.
    default:
      break;
  }
  return WireValue::enumValue(pm::EnumTraits<EventKind>::fullName, pm::enumName(kind), std::move(args));
}

std::optional<NetworkEvent> NetworkEvent::fromWire(const WireValue& v) {
  // One argument count per kind, in the order of the enum: PlayerAct 3, LobbyAct 1, and so on to
  // AbruptDisconnect 0. A kind inserted in the enum needs its count at the same place, or the
  // counts after it shift to the wrong kinds.
  auto k = kindOf<EventKind>(v, {3, 1, 1, 1, 1, 3, 5, 0, 1, 3, 2, 0, 0});
  if (!k) return std::nullopt;
  switch (*k) {
    case EventKind::PlayerAct: {
      // An action that doesn't decode rejects the whole event, so no event is built with a default
      // action in its place. The other action kinds do the same.
      auto a = PlayerAction::fromWire(arg(v, 1));
      if (!a) return std::nullopt;
      return PlayerAct(asInt(arg(v, 0)), *a, asFloat(arg(v, 2)));
    }
    case EventKind::LobbyAct: {
      auto a = LobbyAction::fromWire(arg(v, 0));
      if (!a) return std::nullopt;
      return LobbyAct(*a);
    }
    case EventKind::MenuAct: {
      auto a = MenuAction::fromWire(arg(v, 0));
      if (!a) return std::nullopt;
      return MenuAct(*a);
    }
    case EventKind::GameEndAct: {
      auto a = GameEndAction::fromWire(arg(v, 0));
      if (!a) return std::nullopt;
      return GameEndAct(*a);
    }
    case EventKind::NATPunchMsg:
      return NATPunchMsg(asString(arg(v, 0)));
    case EventKind::Connect:
      return Connect(asString(arg(v, 0)), asString(arg(v, 1)), asInt(arg(v, 2)));
    case EventKind::EstablishConnection: {
      const WireValue& list = arg(v, 0);
      if (list.kind != WireValue::Kind::Array) return std::nullopt;
      std::vector<SessionEntry> entries;
      for (auto& r : list.items) {
        SessionEntry en;
        // A field absent from the record leaves the entry's default value and doesn't reject the
        // message.
        if (const WireValue* a = r.field("addr")) en.addr = asAddress(*a);
        if (const WireValue* n = r.field("name")) en.name = asString(*n);
        if (const WireValue* c = r.field("playerCount")) en.playerCount = asInt(*c);
        if (const WireValue* o = r.field("addr2")) en.addr2 = asAddress(*o);
        if (const WireValue* t = r.field("token")) en.token = asString(*t);
        entries.push_back(std::move(en));
      }
      StageFolders stages;
      stages.count = asInt(arg(v, 2));
      stages.digest = asString(arg(v, 3));
      const WireValue& folders = arg(v, 4);
      if (folders.kind != WireValue::Kind::Array) return std::nullopt;
      // Names and digests are taken in pairs, and a last name without a digest is dropped: five
      // items give the pairs (0,1) and (2,3). Writing the test as `i + 1 < size` also keeps an
      // empty list from wrapping the unsigned size.
      for (size_t i = 0; i + 1 < folders.items.size(); i += 2)
        stages.folders.push_back({asString(folders.items[i]), asString(folders.items[i + 1])});
      return EstablishConnection(std::move(entries), asInt(arg(v, 1)), std::move(stages));
    }
    case EventKind::Indexed: {
      // The inner event is decoded by this same function, so it may be of any kind, and its
      // failure rejects the wrapper with it.
      auto innerEvent = fromWire(arg(v, 0));
      if (!innerEvent) return std::nullopt;
      return Indexed(std::move(*innerEvent), asInt(arg(v, 1)), asInt(arg(v, 2)));
    }
    case EventKind::Ack:
      return Ack(asInt(arg(v, 0)), asInt(arg(v, 1)));
    case EventKind::PunchThru:
      return PunchThru(asString(arg(v, 0)));
    default:
      return networkEventOf(*k);
  }
}

std::string NetworkEvent::encode() const { return WireWriter::encode(toWire()); }

std::optional<NetworkEvent> NetworkEvent::decode(const std::string& text, std::string* error) {
  // A message is an enum value: a text that begins otherwise is none, and is read only as far as
  // the base budget goes, for its error text.
  size_t budget = WireReader::budgetFor(text.size());
  if (text.empty() || text[0] != 'w') budget = std::min(budget, WireReader::kBudgetBase);
  auto v = WireReader::decode(text, budget, error);
  if (!v) return std::nullopt;
  // A text can be well-formed and still not be an event. The reader reports the first sort of
  // failure, and the lines below fill `error` for the second.
  auto e = fromWire(*v);
  if (!e && error) {
    // Only the part that is quoted is rendered: the value may hold a hundred thousand elements.
    const size_t shown = 4 * WireReader::kQuoteMax;
    std::string text = v->toText(shown);
    std::string quoted = WireReader::quote(text);
    // A rendering that reached the limit was probably cut, so its length says nothing about the
    // whole value. The tail from "...(" on is therefore replaced by a bare "...". If there is no
    // such tail, `rfind` gives npos and `substr` keeps the full quote.
    if (text.size() >= shown) quoted = quoted.substr(0, quoted.rfind("...(")) + "...";
    *error = "Not a network event: " + quoted;
  }
  return e;
}

// Nothing after the constructor name is looked at, so a kind returned here doesn't mean that
// `decode` will accept the text.
std::optional<NetworkEventKind> NetworkEvent::peekKind(std::string_view text) {
  // Built once, on the first call. With the 23-letter name "networking.NetworkEvent" it is
  // "wy23:networking.NetworkEventy", and an Ack's text goes on with "3:Ack".
  static const std::string head = [] {
    const std::string name = pm::EnumTraits<NetworkEventKind>::fullName;
    return "wy" + std::to_string(name.size()) + ":" + name + "y";
  }();
  // `substr` shortens its range to the text's end, so a text shorter than the head simply compares
  // unequal.
  if (text.substr(0, head.size()) != head) return std::nullopt;
  size_t pos = head.size(), length = 0;
  // Reads the constructor name's length. A fourth digit ends the attempt, which holds the length
  // to 999 at most and rules out overflow.
  for (int digits = 0; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
    if (++digits > 3) return std::nullopt;
    else length = length * 10 + static_cast<size_t>(text[pos] - '0');
  // The end of the text is tested first, so `text.size() - pos - 1` can't wrap below zero when the
  // remaining bytes are compared with the length.
  if (pos >= text.size() || text[pos] != ':' || text.size() - pos - 1 < length) return std::nullopt;
  return pm::enumFromName<NetworkEventKind>(std::string(text.substr(pos + 1, length)));
}

std::string NetworkEvent::toString() const {
  if (kind == EventKind::Connect) return "Connect(" + text + ",******," + std::to_string(connection) + ")";
  // The inner event goes through `toString` and not through its wire form, so that a Connect
  // inside the wrapper keeps its password masked.
  if (kind == EventKind::Indexed && inner)
    return "Indexed(" + inner->toString() + "," + std::to_string(index) + "," + std::to_string(connection) + ")";
  if (kind == EventKind::EstablishConnection && !stages.folders.empty()) {
    // The stage list's folders are left out of the trace form (a long list is kilobytes); the count
    // and the whole list's digest stand in it.
    NetworkEvent shown = *this;
    // Only the copy loses its folders; the count in the next line is taken from the untouched
    // original.
    shown.stages.folders.clear();
    return shown.toWire().toText() + " (" + std::to_string(stages.folders.size()) + " stage folders sent)";
  }
  return toWire().toText();
}

// Equality covers what would be sent. Fields the kind doesn't use are ignored, and inner events
// compare by content, not by pointer.
bool NetworkEvent::operator==(const NetworkEvent& o) const { return toWire() == o.toWire(); }
