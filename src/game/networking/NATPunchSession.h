#pragma once
// This machine's session with the rendezvous server, which hosts register their games with and
// joining machines are introduced through. Its address comes from the address file (host name,
// UDP port and list port joined by "|") or, failing that, from the game's web host. It speaks
// plain one-line texts: blocking request-and-answer exchanges on a socket no listener reads
// (`verify`, `sendDirect`, for the online menus' worker threads), and ordinary sends over the
// running transport whose answers arrive as NATPunchMsg events. It is no member of the session
// list: it never keeps alive and is never lost. Pending until its address is loaded and resolved.
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "core/Callback.h"
#include "game/networking/Session.h"
#include "platform/net/Resolver.h"
#include "platform/net/UdpSocket.h"

class NATPunchSession : public Session {
 public:
  explicit NATPunchSession(Networking* net);

  // Loads the address and resolves it (blocks: file, web, name lookup). A failure is traced and
  // leaves the session pending.
  void construct();
  // Enters the server's address into the transport's address map again: with `resolve`, after
  // resolving the host name anew (blocks); without, from the last resolution (never blocks).
  bool remap(bool resolve = true);

  void send(const NetworkEvent& event) override;
  void sendImmediate(const NetworkEvent& event) override;
  std::optional<NetworkEvent> getMessage(const uint8_t* bytes, size_t length, std::string* error = nullptr) override;
  int32_t setPlayerCount(int32_t count) override;
  bool isRendezvous() const override { return true; }

  // Whether the server answers the verification word (blocking).
  bool verify(platform::net::UdpSocket& socket);
  // The server's one-line answer to one line, or "" after the attempts (blocking). What waited on
  // the socket before the line was sent (an earlier request's late answer) is read and dropped
  // first, kMaxStale datagrams at most.
  std::string sendDirect(platform::net::UdpSocket& socket, const std::string& text);
  static constexpr size_t kMaxStale = 64;

  static std::string RegisterMessage(const std::string& name, const std::string& password, int32_t current,
                                     int32_t max, const std::string& localIP, int32_t localPort);
  // The lobby id of a register answer ("register success 12"), or nullopt.
  static std::optional<int32_t> ParseRegisterResponse(const std::string& text);
  // Registers the host's game again over the running transport; `callback` gets the lobby id or
  // nullopt with the first register answer (other server lines are skipped). Main thread.
  void RenewServerRegistration(std::function<void(std::optional<int32_t>)> callback);
  // Forgets the renewals still waiting for their answer (the transport stops). Main thread.
  void dropPendingRenewals();

  bool LoadNATPunchAddress(bool forceWeb = false);
  bool parseConnString(const std::string& text);
  // A port field: "0x" hexadecimal, or decimal after blanks and a sign; no digits give 0.
  static int32_t readPortField(const std::string& field, bool* hadDigits = nullptr);

  // A "connect" line from the server (host): "connect host1 port1 host2 port2", and the join's
  // token as a sixth word when the server gives one (Networking::isJoinToken). The names are
  // resolved on a worker thread and the client is added on the main thread; a line with fewer
  // than five words, a port outside 1-65535 or a name that does not resolve is traced and ignored.
  // At most kLookupWorkers lookups run at once and kLookupQueue wait; a line beyond that is
  // refused (one trace line for a run of refusals).
  void connectClientFromLine(const std::string& line);
  // The first thing a host does for a "connect" line with numeric addresses, on the listener as the
  // datagram comes (Networking::takeDatagram), before the line waits for the main thread: opens this
  // machine's router towards both addresses (Networking::openRouterTowardClient), so that it is
  // open before the joining machine's first datagram comes (JoinOrder). At most kLookupQueue lines
  // a second open anything; other lines are left alone. `learn`: on the listener, this machine
  // first learns whether it sits behind a router at all (Networking::learnOwnRouter).
  void openRouterForLine(const std::string& line, bool learn = false);
  static constexpr size_t kLookupWorkers = 2;
  static constexpr size_t kLookupQueue = 16;
  // For tests: the lookups waiting or running, and the lines refused so far.
  size_t lookupsInFlight() const;
  uint64_t lookupsRefused() const;

  // The list of open games over TCP from the server's list port (blocking).
  std::optional<std::string> fetchGameList(std::string* error = nullptr);

  std::string url() const;
  int32_t udpPort() const;
  int32_t listPort() const;
  std::optional<platform::net::Resolved> resolvedHost() const;

 private:
  // Resolves the current host name and enters the address; raises pm::Error on failure.
  void resolveAndMap();

  mutable std::mutex _addrMutex;
  std::string _url;
  int32_t _port = 0;
  int32_t _listPort = 0;
  std::optional<platform::net::Resolved> _host;
 private:
  // The renewal handlers waiting for a register answer; each holds itself (to remove itself from
  // the event signal), a link cut when it is answered or dropped.
  std::vector<std::shared_ptr<pm::Callback<void(const NetworkEvent&, SessionPtr)>>> _pendingRenewals;

  // The connect lines' name lookups: waiting ones, and the workers that take them.
  struct Lookup {
    std::string line, host1, host2;
    int32_t port1 = 0, port2 = 0;
    std::string token;
  };
  void runLookups();
  mutable std::mutex _lookupMutex;
  std::deque<Lookup> _lookups;
  size_t _lookupWorkers = 0;
  size_t _lookupsRunning = 0;
  uint64_t _lookupsRefused = 0;
  bool _refusingLookups = false;
  // openRouterForLine's lines in the current second, and when that second began.
  size_t _earlyLines = 0;
  double _earlySecond = -1;
};
