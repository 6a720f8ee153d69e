/*
 * Turns the text of the game list into Info records and shows one record as a row the player can
 * press. parseList cuts the text into lines and passes them to parse, which returns nullopt for a
 * line it cannot use, so a bad entry costs only itself. A row copies the record's fields when it
 * is constructed and does not read the list again.
 */
#include "game/states/online/ServerListing.h"

#include "core/Trace.h"
#include "core/Utf8.h"
#include "pebblemint/util/PmStringUtil.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/networking/NATPunchSession.h"
#include "game/states/online/ServerSetupState.h"
#include "platform/net/Resolver.h"

PM_CLASS_DEF(ServerListing, GlurbInteractable, "states.ServerListing")

namespace {

int32_t number(const std::string& field) { return NATPunchSession::readPortField(field); }

// Control characters (and the list's own separators) would break the row or the list: "_" instead.
std::string cleanName(const std::string& name) {
  std::string out;
  // The bytes must be unsigned here: those of letters beyond ASCII are 0x80 and up and pass
  // unchanged, while as negative chars they would count as control characters. One byte replaces
  // one byte, so the name keeps its length.
  for (unsigned char c : name) out += (c < 0x20 || c == 0x7F || c == '|') ? '_' : static_cast<char>(c);
  return out;
}

}  // namespace

std::optional<int32_t> ServerListing::systemResolve(const std::string& host) {
  auto r = platform::net::Resolver::resolve(host);
  // A host that resolves without an IPv4 address counts as not resolved.
  if (!r || !r->ipv4) return std::nullopt;
  return r->ipv4;
}

std::optional<ServerListing::Info> ServerListing::parse(const std::string& line, const HostResolver& resolve) {
  // Fields by position: 0 index, 1 and 2 the first host and port, 3 and 4 the second, 5 name, 6
  // password mark, 7 and 8 current and maximum players. Field 9 is not read, field 10 must be "0",
  // and further fields are ignored.
  auto f = PmStringUtil::split(line, '|');
  if (f.size() < 11 || f[10] != "0") return std::nullopt;
  Info info;
  info.index = number(f[0]);
  const int32_t port = number(f[2]), port2 = number(f[4]);
  // Checked before the hosts are resolved, so a line with a bad port costs no lookup.
  if (port < 1 || port > 65535 || port2 < 1 || port2 > 65535) {
    PM_TRACE("Skipped a listed game with an invalid port");
    return std::nullopt;
  }
  // Without a resolver both hosts stay empty and the line is skipped.
  auto host = resolve ? resolve(f[1]) : std::nullopt;
  auto host2 = resolve ? resolve(f[3]) : std::nullopt;
  if (!host || !host2) {
    PM_TRACE("Skipped a listed game whose host does not resolve");
    return std::nullopt;
  }
  info.addr = platform::net::Address{*host, port};
  info.addr2 = platform::net::Address{*host2, port2};
  // No longer than the game creation screen lets a name be: a list server may send any length.
  info.name = cleanName(pm::utf8Substr(f[5], 0, ServerSetupState::FIELD_LENGTH));
  info.usePW = f[6] == "y";
  info.currentPlayers = number(f[7]);
  info.maxPlayers = number(f[8]);
  return info;
}

std::vector<ServerListing::Info> ServerListing::parseList(const std::string& text, const HostResolver& resolve,
                                                          bool* leftOut) {
  std::vector<Info> out;
  if (leftOut) *leftOut = false;
  size_t looked = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack its newline; start then ends up past the text and the loop stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // Tested only when another non-empty line is there, so a list of exactly kMaxGames good games
    // does not set leftOut. The second limit bounds the lookups when many lines are unusable.
    if (out.size() >= kMaxGames || looked >= 2 * kMaxGames) {
      if (leftOut) *leftOut = true;
      break;
    }
    ++looked;
    if (auto info = parse(line, resolve)) out.push_back(*info);
  }
  return out;
}

void ServerListing::construct(const Info& info, std::function<void(ServerListing*)> onPress) {
  // A plain pointer: the row holds this action itself, and a counted reference would keep the row
  // alive.
  ServerListing* self = this;
  GlurbInteractable::construct([self, onPress = std::move(onPress)] {
    if (onPress) onPress(self);
  });
  index = info.index;
  name = info.name;
  usePW = info.usePW;
  currentPlayers = info.currentPlayers;
  maxPlayers = info.maxPlayers;
  addr = info.addr;
  addr2 = info.addr2;
  _bg = pm::make<PmSprite>(0, 0, pm::Dynamic(std::string(BACKGROUND)));
  add(_bg);
  _name = GlurbUI::makeLocTextSmall(3, -2, 155, name, true, true);
  _name->set_alignment("center");
  add(_name);
  if (usePW) {
    _pwIcon = pm::make<PmSprite>(186, 1, pm::Dynamic(std::string(LOCK)));
    add(_pwIcon);
  }
  // The count is digits: the font follows them (as the room name's follows its characters), the
  // Latin one in every language, on the row's line.
  _players = GlurbUI::makeLocTextSmall(223, -2, 67,
                                       std::to_string(currentPlayers) + "/" + std::to_string(maxPlayers), true, true);
  _players->set_alignment("center");
  add(_players);
  _selectedIcon = pm::make<PmSprite>(-4, 0, pm::Dynamic(std::string(SELECTED)));
  _selectedIcon->set_visible(false);
  add(_selectedIcon);
}

void ServerListing::select() {
  GlurbInteractable::select();
  // The icon is null until construct has made it and again after destroy.
  if (_selectedIcon) _selectedIcon->set_visible(true);
}

void ServerListing::deselect() {
  GlurbInteractable::deselect();
  if (_selectedIcon) _selectedIcon->set_visible(false);
}

void ServerListing::kill() {
  PM_TRACE(name + " killed");
  GlurbInteractable::kill();
}

void ServerListing::revive() {
  PM_TRACE(name + " revived");
  GlurbInteractable::revive();
}

void ServerListing::destroy() {
  GlurbInteractable::destroy();
  _bg = nullptr;
  _name = nullptr;
  _pwIcon = nullptr;
  _players = nullptr;
  _selectedIcon = nullptr;
}
