#pragma once
// One machine taking part in an online game: its player name, socket address and player count,
// and a reliable, ordered, stop-and-wait channel towards it. A reliable message travels as
// Indexed(event, n) and waits at the head of the queue until Ack(n) comes back; it is sent again
// every 0.5 s; after 2 s without sending a KeepAlive goes out; the peer is lost after more than 10 s
// without a datagram from it that decodes or with the same message unacknowledged.
//
// States: pending (made, not yet connected: sends dropped, timers still), connected, disconnected
// (sends dropped, timers still, no players). Sessions are shared between the main thread and the
// transport's listener thread (std::shared_ptr): the queue and its bookkeeping are guarded by the
// queue lock, the name, address and count by their own leaf lock, flags and timers are atomic.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game/networking/NetworkEvent.h"
#include "game/networking/TraceRate.h"
#include "game/glurbInput/PlayerInputSource.h"
#include "platform/net/Address.h"

class Networking;

class Session : public std::enable_shared_from_this<Session> {
 public:
  static constexpr double DISCONNECT_TIME = 10.0;
  static constexpr double KEEP_ALIVE_TIME = 2.0;
  static constexpr double RESEND_TIME = 0.5;
  // The most players one game holds; a larger count is refused like a count below 0.
  static constexpr int32_t kMaxPlayers = 51;

  // A pending session at that place of the session list, sending through `net`.
  Session(Networking* net, int32_t index);
  virtual ~Session() = default;

  const int32_t index;

  std::string name() const;
  platform::net::Address address() const;
  int32_t playerCount() const;
  bool connectionPending() const { return _pending.load(); }
  bool disconnected() const { return _disconnected.load(); }

  // Connected under that name and address, with one player.
  void connect(const std::string& name, const platform::net::Address& address);
  // Disconnected: the queue is emptied, name, address, count and indices stay.
  void disconnect();
  // Back from disconnected: fresh indices (the next message is 1), one player. The session is
  // pending again until its machine's Connect passes the password check, and its receive timer
  // starts anew.
  void reconnect();

  virtual void update(double elapsed);
  bool connectionLost() const;

  // Whether this is the rendezvous server's session (whose datagrams are its plain text lines).
  virtual bool isRendezvous() const { return false; }

  // The budget for lobby messages from this machine (LobbyAct): kLobbyBurst at once, then
  // kLobbyRate a second (a player adds and removes players by hand; every request the host takes
  // goes on to every machine).
  static constexpr double kLobbyBurst = 30;
  static constexpr double kLobbyRate = 10;
  // The budget for its menu actions (MenuAct), on a count of their own: kMenuBurst at once, then
  // kMenuRate a second, twice what the transport's honest soak client sends (20 a second, as fast
  // as a cursor crosses the character grid) and far above a player's presses.
  static constexpr double kMenuBurst = 60;
  static constexpr double kMenuRate = 40;

  // A message budget (listener thread only): `burst` at once, then `rate` a second. take(now) is
  // true when a message at `now` (monotonic seconds) is within it; `refusals` counts the current
  // burst of refused messages, which ends after a second without one.
  struct Budget {
    const char* what;  // the messages it holds, for the trace ("Lobby messages")
    double burst, rate;
    double tokens = burst;
    double at = 0;
    double refusedAt = 0;
    uint64_t refusals = 0;
    bool take(double now);
  };
  // The budget that messages of `kind` from this machine are held to; null for kinds without one.
  Budget* budgetFor(NetworkEventKind kind) {
    return kind == NetworkEventKind::LobbyAct ? &_lobbyBudget : kind == NetworkEventKind::MenuAct ? &_menuBudget : nullptr;
  }

  // The rate of the trace lines of this machine's player reports as the main thread takes them.
  TraceRate& processedTrace() { return _processedTrace; }
  // The same for its menu actions.
  TraceRate& menuTrace() { return _menuTrace; }
  // The same for the messages of this machine that a screen refused (what it may not send there).
  TraceRate& refusedTrace() { return _refusedTrace; }

  // Reliable: queued and sent in order, each once acknowledged. Dropped while pending or disconnected.
  virtual void send(const NetworkEvent& event);
  // One unindexed datagram now. Dropped while pending or disconnected.
  virtual void sendImmediate(const NetworkEvent& event);
  // True (and remembered) when the index is new: it differs from the last one received and is not
  // a late copy of one taken in the last RECENT_WINDOW seconds (datagrams can arrive duplicated
  // and out of order). A peer that starts its indices again at 1 is heard as soon as its old
  // indices are older than that, and at once after connect or reconnect. `now`: seconds on a
  // monotonic clock.
  bool checkRecvIndex(int32_t index, double now = monotonicNow());
  static constexpr double RECENT_WINDOW = 2.0;
  static double monotonicNow();
  void acknowledge(int32_t index);

  void addPlayer();
  void removePlayer();
  // Stores a count of 0 to kMaxPlayers and gives it back; any other count is traced and the old
  // count kept and given back. A machine with no players watches: it stays in the game, owns no
  // panel or slot, and is awaited by nobody.
  virtual int32_t setPlayerCount(int32_t count);
  // "Ann"; "Ann (1)", "Ann (2)"; nothing when disconnected or without players.
  std::vector<std::string> getPlayers() const;
  virtual std::vector<PlayerInputSource> getInputs() const;
  // Decodes one datagram from this peer (within the decoding budget of its size); nullopt when it
  // is no NetworkEvent, with the reason in `error`. Only a datagram that decodes is a sign of life.
  virtual std::optional<NetworkEvent> getMessage(const uint8_t* bytes, size_t length, std::string* error = nullptr);

  // For tests and traces: the number of reliable messages waiting, the head included.
  size_t queuedCount() const;
  int32_t lastSentIndex() const { return _lastSentIndex.load(); }
  double lastRecvTimer() const { return _lastRecvTimer.load(); }

 protected:
  void setInfo(const std::string& name, const platform::net::Address& address, int32_t count);
  void setPlayerCountRaw(int32_t count);
  void setAddress(const platform::net::Address& address);
  // The first send and every resend of the head; the caller holds _qMutex.
  void iSend(const NetworkEvent& event);

  Networking* _net;  // the transport that owns the session; outlives it

  mutable std::mutex _qMutex;
  std::deque<NetworkEvent> _msgQueue;
  double _queueResendTimer = RESEND_TIME;
  double _queueTotalTimer = 0;
  std::atomic<double> _lastRecvTimer{0};
  std::atomic<double> _lastSendTimer{0};
  std::atomic<int32_t> _lastSentIndex{0};
  std::atomic<int32_t> _lastRecvIndex{-1};
  // Indices taken recently with the time they came (listener thread; reset under _qMutex).
  struct Recent {
    int32_t index;
    double at;
  };
  std::deque<Recent> _recent;
  static constexpr size_t kRecentCount = 16;

  mutable std::mutex _infoMutex;
  std::string _name = "NOT CONNECTED";
  platform::net::Address _address;
  int32_t _playerCount = 0;

  std::atomic<bool> _pending{true};
  std::atomic<bool> _disconnected{false};

  // The budgets of its lobby messages and menu actions (listener thread only).
  Budget _lobbyBudget{"Lobby messages", kLobbyBurst, kLobbyRate};
  Budget _menuBudget{"Menu actions", kMenuBurst, kMenuRate};

  // Main thread only.
  TraceRate _processedTrace{[this](uint64_t n) {
    return "Processed " + std::to_string(n) + " more player messages from " + name() + " without a trace line";
  }};
  TraceRate _menuTrace{[this](uint64_t n) {
    return "Processed " + std::to_string(n) + " more menu actions from " + name() + " without a trace line";
  }};
  TraceRate _refusedTrace{[this](uint64_t n) {
    return "Refused " + std::to_string(n) + " more messages from " + name() + " without a trace line";
  }};
};

using SessionPtr = std::shared_ptr<Session>;
