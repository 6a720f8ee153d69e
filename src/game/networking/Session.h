#pragma once
// One machine taking part in an online game: its player name, socket address and player count,
// and a reliable, ordered, stop-and-wait channel towards it. A reliable message travels as
// Indexed(event, n) and waits at the head of the queue until Ack(n) comes back; it is sent again
// every 0.5 s; after 2 s without sending a KeepAlive goes out; the peer is lost after more than 10 s
// without a datagram from it that decodes or with the same message unacknowledged (for another
// machine of the game, from when its path answered: PeerPaths keeps the search's own window). A message that
// only tells a state (a highlight, a choice's progress) replaces a waiting message of the same state
// instead of queuing behind it, so one round trip carries the newest state. Each reliable message
// of the peer is taken once while the session lives: its indices rise by one, so an index at or
// below the highest taken is a repeat or a late copy, however late it comes.
//
// A session is one connection of one machine, for the connection's whole life: its number
// (`connection`, chosen by the machine that joined) travels with every reliable message and
// acknowledgement, and what carries another number belongs to another connection from the same
// address (an earlier one: late copies, its indices) and is not taken. A machine that connects
// again gets a new session, never an old one back.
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

class ConnectionHistory;
class Networking;
class PeerPaths;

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
  // Unique to this session among all the sessions of the process (the host keys the tokens of the
  // pairs of its machines by it: a number the machines choose, as their connection numbers, could
  // name another machine's session).
  const uint64_t serial;

  std::string name() const;
  platform::net::Address address() const;
  int32_t playerCount() const;
  bool connectionPending() const { return _pending.load(); }
  bool disconnected() const { return _disconnected.load(); }

  // Where its messages go from now on (the path its answer came from, PeerPaths).
  void moveTo(const platform::net::Address& address) { setAddress(address); }
  // The ways to it when it is another machine of the game than the host (PeerPaths); null for the
  // host, for this machine and on the host.
  std::shared_ptr<PeerPaths> paths() const;
  void setPaths(std::shared_ptr<PeerPaths> paths);
  // On the host: its other address, which the host names to the other machines besides the one it
  // reaches it at (PeerPaths::otherAddress); the empty address when there is none.
  platform::net::Address otherAddress() const;
  void setOtherAddress(const platform::net::Address& other);
  // On a client, for another machine of the game: the token of the punches between this machine and
  // that one (PunchThru), which the host gave the two alone; "" when none was given.
  std::string pairToken() const;
  void setPairToken(const std::string& token);

  // Connected under that name and address, with one player.
  void connect(const std::string& name, const platform::net::Address& address);
  // Disconnected: the queue is emptied, name, address, count and indices stay. For good: a machine
  // that comes back is a new session.
  void disconnect();
  // The number of the connection this session stands for (0 until it is known): reliable messages
  // and acknowledgements carry it both ways. Set before `connect`.
  int32_t connection() const { return _connection.load(); }
  void setConnection(int32_t connection) { _connection.store(connection); }
  // The history of this session's place in the session list (the connections that ended there,
  // the lobby budget), shared with the sessions that stood there before it (ConnectionHistory).
  // A new session starts a history of its own; one that takes another's place goes on with
  // that one's (set before the session is shared with the listener).
  const std::shared_ptr<ConnectionHistory>& history() const { return _history; }
  void continueHistory(std::shared_ptr<ConnectionHistory> history) { _history = std::move(history); }

  virtual void update(double elapsed);
  // Lost: more than DISCONNECT_TIME without a datagram from it, or with the same message
  // unacknowledged. For another machine of the game whose path is still being found (PeerPaths),
  // neither counts: it is lost only when the path search's own window ends unanswered, and both
  // bounds start when its path answers.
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
    bool take(double now, double cost = 1);
  };
  // The budget that messages of `kind` from this machine are held to; null for kinds without one.
  // Lobby messages draw on the place's budget (ConnectionHistory), which its re-joins share.
  Budget* budgetFor(NetworkEventKind kind);

  // The rate of the trace lines of this machine's player reports as the main thread takes them.
  TraceRate& processedTrace() { return _processedTrace; }
  // The same for its menu actions.
  TraceRate& menuTrace() { return _menuTrace; }
  // The same for the messages of this machine that a screen refused (what it may not send there).
  TraceRate& refusedTrace() { return _refusedTrace; }

  // Reliable: queued and sent in order, each once acknowledged. Dropped while pending or disconnected.
  // While the path to another machine is still searched (PeerPaths, nothing answered yet) the queue
  // waits: only the search's punches go there, so that this machine's short punch opens its own
  // routers before anything of the other machine reaches them (a datagram from outside that comes
  // first makes a router without a filter keep that port for itself, and this machine's datagrams
  // leave from another one, which the other side's filter drops). The head goes once it answered.
  virtual void send(const NetworkEvent& event);
  // One unindexed datagram now. Dropped while pending or disconnected, and while the path is searched.
  virtual void sendImmediate(const NetworkEvent& event);
  // Whether the path to it is still searched (it has PeerPaths, and nothing of it answered).
  bool searchingPath() const;
  // On leaving (the transport stops right after a last message, a disband, a lobby's leave, a quit,
  // a kick): no resend will follow, so every message still in the queue (the last
  // kFarewellMessages of a longer one) goes out now, each under the index it would have had, and
  // the whole run `copies` times, in order: the goodbye at the queue's end reaches the peer however
  // many messages before it were never acknowledged. The peer takes each once, whichever copy
  // arrives (a message it never got before a higher one is skipped: the machine is leaving).
  // Nothing while pending or disconnected or with an empty queue, or while the path is searched
  // (nothing of it ever reached this machine).
  void sendFarewell(int copies);
  static constexpr int kFarewellCopies = 4;
  static constexpr size_t kFarewellMessages = 16;
  // A goodbye to this machine alone (a kick): queued as a reliable message, the queue sent as on
  // leaving, then the session disconnected.
  void sendGoodbye(const NetworkEvent& event);
  // True (and remembered) when the index is new: above the highest index taken from this peer
  // since connect (the peer's indices rise by one a message and it has one in flight,
  // so a lower or equal one is a repeat or a late copy, however late it arrives: datagrams can
  // arrive duplicated and out of order). The first index after connect is new, whatever it is
  // (the peer starts at 1, but its first message may be lost on the way). Only messages of this
  // session's connection are asked about.
  bool checkRecvIndex(int32_t index);
  static double monotonicNow();
  // Whether the reliable message `newer` makes a waiting `older` pointless: both tell the same
  // state (the highlighted mode, glurb button or stage; the progress of one game-end choice, but
  // for its release to 0, which follows the progress reached), so the newer one may take the older
  // one's place in the queue.
  static bool supersedes(const NetworkEvent& newer, const NetworkEvent& older);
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
  // What the reliable channel did since the last takeChannelStats (or connect): messages queued,
  // those replaced by a newer state, the deepest queue (the head included) and the longest time a
  // message waited from its send to its acknowledgement, on the monotonic clock (seconds), and that
  // of the message still waiting at the head.
  struct ChannelStats {
    uint64_t sent = 0;
    uint64_t replaced = 0;
    uint64_t acknowledged = 0;
    size_t deepest = 0;
    double longestWait = 0;
  };
  // The figures so far (the head's wait counted as it stands), then a fresh count.
  ChannelStats takeChannelStats(double now = monotonicNow());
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
  // A reliable message with the time (monotonic seconds) it was sent to the queue.
  struct Queued {
    NetworkEvent event;
    double at;
  };
  std::deque<Queued> _msgQueue;
  ChannelStats _stats;
  double _queueResendTimer = RESEND_TIME;
  double _queueTotalTimer = 0;
  std::atomic<double> _lastRecvTimer{0};
  std::atomic<double> _lastSendTimer{0};
  std::atomic<int32_t> _lastSentIndex{0};
  // The highest index taken from the peer; -1 before the first after connect.
  std::atomic<int32_t> _lastRecvIndex{-1};
  std::atomic<int32_t> _connection{0};
  std::shared_ptr<ConnectionHistory> _history;

  mutable std::mutex _infoMutex;
  std::string _name = "NOT CONNECTED";
  platform::net::Address _address;
  platform::net::Address _otherAddress;
  std::string _pairToken;
  std::shared_ptr<PeerPaths> _paths;
  int32_t _playerCount = 0;

  std::atomic<bool> _pending{true};
  std::atomic<bool> _disconnected{false};

  // The budget of its menu actions (listener thread only; the lobby's is the place's).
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
