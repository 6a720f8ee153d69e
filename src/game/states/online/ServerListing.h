#pragma once
// ServerListing: one row of the join screen's list of open games: the game's name, a padlock when
// it asks for a password, the player count ("2/6") and a selection arrow shown while the row is
// selected. Jump on the row asks the join screen to connect to that game.
//
// The rows come from the rendezvous server's list text, one game per line, fields joined by "|":
// lobby index, public host, public port, local host, local port, name, password flag ("y" exactly),
// current players, maximum players, an unread field, and the joinable flag ("0" exactly). `parse`
// reads one line (on the join screen's worker thread, which also resolves the host names): lines
// with fewer than 11 fields, not joinable, with a port outside 1-65535 or a host that does not
// resolve to IPv4 are skipped; integer fields without a number read as 0; the name is cut to the
// characters the game creation screen allows (ServerSetupState::FIELD_LENGTH) and its control
// characters become "_". Main thread only, except `parse`.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/GlurbInteractable.h"
#include "platform/net/Address.h"

// One game of the list, as read (and resolved) from a line.
struct ServerListingInfo {
  int32_t index = 0;
  platform::net::Address addr;
  platform::net::Address addr2;
  std::string name;
  bool usePW = false;
  int32_t currentPlayers = 0;
  int32_t maxPlayers = 0;
};

class ServerListing : public GlurbInteractable {
  PM_CLASS(ServerListing)
 public:
  static constexpr const char* BACKGROUND = "assets/ui/Netplay/server_listing_bg.png";
  static constexpr const char* LOCK = "assets/ui/Netplay/locked_server_icon.png";
  static constexpr const char* SELECTED = "assets/ui/Netplay/server_select_icon.png";

  using Info = ServerListingInfo;
  // Resolves a host text to an IPv4 host (blocking); nullopt when it has none.
  using HostResolver = std::function<std::optional<int32_t>(const std::string&)>;
  // One line of the list; nullopt for a line that is not listed (a trace line says why when the line
  // was joinable but unusable).
  static std::optional<Info> parse(const std::string& line, const HostResolver& resolve);
  // The most games the join screen lists (ten pages): a list server may send thousands of rows.
  static constexpr size_t kMaxGames = 70;
  // Every listed line of a list text (lines end at "\n"; a "\r" before it is dropped), up to
  // kMaxGames games; no more than twice that many lines are looked at (each may need a name
  // lookup). `leftOut` (when given) is set when lines were left unread.
  static std::vector<Info> parseList(const std::string& text, const HostResolver& resolve, bool* leftOut = nullptr);
  // The system's name lookup (IPv4).
  static std::optional<int32_t> systemResolve(const std::string& host);

  pm::Ref<PmSprite> _bg;
  pm::Ref<LocalizedText> _name;
  pm::Ref<PmSprite> _pwIcon;
  pm::Ref<LocalizedText> _players;
  pm::Ref<PmSprite> _selectedIcon;
  int32_t index = 0;
  std::string name;
  bool usePW = false;
  int32_t currentPlayers = 0;
  int32_t maxPlayers = 0;
  platform::net::Address addr;
  platform::net::Address addr2;

  // `onPress` is called with the row when it is pressed with jump.
  void construct(const Info& info = Info{}, std::function<void(ServerListing*)> onPress = nullptr);
  void select() override;
  void deselect() override;
  void kill() override;
  void revive() override;
  void destroy() override;
};
