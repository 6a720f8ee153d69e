#pragma once
// Online play on this machine: one UDP socket, a listener thread that receives every datagram, the
// list of peer sessions (index 0 is the host), a receive queue that carries received messages to
// the main thread, and three signals through which the screens learn of connecting peers
// (onConnect), lost peers (onDisconnect) and messages (onEvent).
//
// The game uses the one process-wide transport (`Networking::get()`, hooked to the engine's
// pre-update and state-switch signals and to the window's quit); tests make several transports in
// one process, each with its own socket and signals, and step them by hand.
//
// Threads: the main thread runs `update`, the handlers, broadcasts and connection set-up; the
// listener receives, acknowledges, answers connection requests and queues the rest; worker threads
// of the online menus run the blocking join handshake and the rendezvous exchanges and hand their
// results to the main thread (`runOnMainThread`). Locks, always in this order: the receive queue,
// the table lock (session list, address map, lobby record), a session's queue lock, the send lock.
// The listener never holds another lock while it takes the receive-queue lock.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/LockedQueue.h"
#include "core/Ref.h"
#include "game/networking/AddressMap.h"
#include "game/networking/HostAdmission.h"
#include "game/networking/LocalSession.h"
#include "game/networking/NetworkEvent.h"
#include "game/networking/NetworkingSettings.h"
#include "game/networking/PunchSchedule.h"
#include "game/networking/Session.h"
#include "game/networking/TakeOutRule.h"
#include "game/networking/TraceRate.h"
#include "pebblemint/util/PmSignal.h"
#include "platform/net/UdpSocket.h"

class NATPunchSession;
namespace platform {
class XmlNode;
}

class Networking {
 public:
  using EventSignal = PmSignal2<const NetworkEvent&, SessionPtr>;
  using SessionSignal = PmSignal1<SessionPtr>;
  using EventHandler = pm::Callback<void(const NetworkEvent&, SessionPtr)>;
  using SessionHandler = pm::Callback<void(SessionPtr)>;

  struct LobbyInfo {
    std::string name;
    std::string password;
    int32_t maxPlayers = 0;
  };
  struct LocalAddress {
    std::string ip;
    int32_t port = 0;
  };
  // The largest player limit of a game; a session index from the host beyond it is refused.
  static constexpr int32_t kMaxSessionIndex = 51;
  // The longest session list of a game (indices 0 to kMaxSessionIndex): a host makes no more
  // sessions, a joining machine takes no longer session table.
  static constexpr size_t kMaxSessions = kMaxSessionIndex + 1;
  // The most messages kept for later handlers: a share for each place of the session list and one
  // for messages without a machine (keepForNextHandlers).
  static constexpr size_t kMaxKeptEvents = 32 * (kMaxSessions + 1);
  // What the listener did with the datagrams it read (for tests, traces and the hostile run).
  struct ListenerCounts {
    uint64_t received = 0;       // datagrams read
    uint64_t unknownSource = 0;  // from an address without a session
    uint64_t undecodable = 0;    // not a message (or over the decoding budget)
    uint64_t notAdmitted = 0;    // from a machine whose connection is still pending
    uint64_t failed = 0;         // handling failed (an error caught; the listener went on)
    uint64_t refused = 0;        // a rendezvous line from a peer, or a lobby message over its budget
    uint64_t otherConnection = 0;  // a reliable message or acknowledgement of another connection
  };
  // The longest datagram read from a machine whose connection is pending: its Connect (a name and
  // a password of a few dozen characters), PunchThru or KeepAlive fit many times over.
  static constexpr size_t kMaxPendingDatagram = 2048;
  // What the listener makes of one datagram from a session's address, before it handles it: the
  // message, or none with the reason. From a machine whose connection is pending (not the
  // rendezvous server) only the handshake is read: a datagram longer than kMaxPendingDatagram, or
  // one that does not begin as a Connect, PunchThru or KeepAlive, is refused unread (`notAdmitted`).
  struct Received {
    std::optional<NetworkEvent> event;
    std::string error;
    bool notAdmitted = false;
  };
  static Received readDatagram(Session& session, const uint8_t* bytes, size_t length);

  // The game's transport, hooked to the engine on first use; while a `StandIn` lives, the
  // transport it names instead (tests run game objects against a transport of their own).
  static Networking& get();
  class StandIn {
   public:
    explicit StandIn(Networking& net);
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

   private:
    Networking* _previous;
  };

  // A transport of its own (tests): `preUpdate` and `stateSwitched` may be null (then `update` is
  // called by hand and state handlers stay until removed).
  Networking(pm::Ref<PmSignal0> preUpdate = nullptr, pm::Ref<PmSignal0> stateSwitched = nullptr);
  ~Networking();
  Networking(const Networking&) = delete;
  Networking& operator=(const Networking&) = delete;

  NetworkingSettings settings;
  std::string SessionName = "GlurbPlayer";
  std::shared_ptr<LocalSession> localSession;

  // --- the open game (host's set-up screen writes it before hosting, the join screen after joining)
  void setLobbyInfo(const LobbyInfo& info);
  LobbyInfo lobbyInfo() const;
  // The open game's stage list: on the host its own (its set-up screen sets it before hosting; every
  // join's answer carries it, StageFolders::sent), on a client the host's as its join's answer told it.
  void setStageFolders(const StageFolders& stages);
  StageFolders stageFolders() const;

  // --- starting, delivering, stopping (main thread)
  // Starts online play on `socket` and, with `startListener`, the listener thread that reads it (a join
  // starts it once its session table is in place: see finishJoin).
  void startNetworking(std::shared_ptr<platform::net::UdpSocket> socket, bool startListener = true);
  void update(double elapsed);
  void disconnect();
  // A client leaves the game from its lobby (or its join): its leave goes to the host, then online
  // play stops.
  void leaveLobby();
  void onGameClose();
  // The program's run ends (the game's transport does this by itself): online play stops and the
  // listener and every worker are joined, so that no thread of the transport runs on into the
  // program's exit. Peers are not told (a player who quits has told them already); they notice
  // the silence.
  void stopForExit();
  bool isNetworked() const { return _networking.load(); }
  // The machine this one could not reach and left the game for (PeerPaths, TakeOutRule), as the
  // screens name it where they tell that the game is over for this machine: its player name and
  // its players' numbers (machineLabel); empty otherwise (cleared when online play starts again).
  std::string unreachablePeer() const;
  bool isServer() const;
  void refuseConnections(bool refuse);
  // Host: the most machines (this one included) admitted to the game at once; a Connect beyond it
  // is refused and an announced client is not added. Clamped to 1..kMaxSessionIndex; the default
  // (and the value again once online play stops) is kMaxSessionIndex, the game's largest limit.
  // The host lobby sets it to the lobby's maximum number of players.
  void setSessionLimit(int32_t limit);
  int32_t sessionLimit() const { return _sessionLimit.load(); }
  // Host: whether the game holds its most players (the lobby keeps it current). While it does, a
  // Connect is refused, so a machine joining a full game hears so before it is shown the lobby.
  // False again once online play stops.
  void setPlayersFull(bool full) { _playersFull.store(full); }
  bool playersFull() const { return _playersFull.load(); }
  // The machines admitted now: sessions neither pending nor disconnected, this one included.
  int32_t admittedSessions() const;
  // Fast sending (during a match): messages broadcast without `reliable` go out at once, unindexed,
  // and datagrams are not traced. Each change traces every connected machine's reliable-channel
  // figures since the last change (Session::takeChannelStats).
  void setFastSend(bool fast);
  bool fastNetworking() const { return _fastNetworking.load(); }
  const std::vector<SessionPtr>& getSessions() const { return _sessions; }
  void setStateHandlers(const EventHandler& onEvent, const SessionHandler& onDisconnect = nullptr,
                        const SessionHandler& onConnect = nullptr);
  // A screen that has begun leaving (its tween out runs, or the engine is about to switch to the
  // next screen) no longer takes messages: what arrives is kept, in order, for the next screen.
  // A message the other machine sent from its own next screen (a pick right after the mode
  // choice) would otherwise reach the leaving screen and be lost. The hold ends when the engine
  // switches screens (a screen built early for a zoom into it takes nothing before that); a
  // transport not tied to the engine's screens ends it when the next handlers are registered. A
  // requested switch holds the queue by itself.
  void holdEventsForNextScreen() { _eventsHeld = true; }
  bool eventsHeld() const;
  // A message that came before the screen that takes it (a pick sent from another machine's glurb
  // select before the host's mode start reached this one; a Shuffle announcement before this
  // machine's wait opened): the handler that got it gives it back, and the transport keeps it, in
  // order, for the handlers registered next (setStateHandlers: the next screen, or a wait opened
  // over this one), which get it before anything that arrived after it, once the transport is no
  // longer held (a screen built early for a zoom into it gets it after the switch). A message of a
  // machine lost meanwhile is dropped. At most kMaxKeptFromOne wait from each machine (and as many
  // without one): false beyond (the caller refuses it). Each machine has its own share, so no
  // machine's messages are pushed out by another's; kMaxKeptEvents bounds them all. Online play
  // stopping forgets them. Main thread.
  static constexpr size_t kMaxKeptFromOne = 32;
  bool keepForNextHandlers(const NetworkEvent& event, const SessionPtr& from);
  size_t keptEvents() const { return _kept.size(); }
  void mapSession(const platform::net::Address& address, SessionPtr session);
  SessionPtr sessionAt(const platform::net::Address& address) const;

  pm::Ref<SessionSignal> onConnect;
  pm::Ref<SessionSignal> onDisconnect;
  pm::Ref<EventSignal> onEvent;

  // --- broadcasting (main thread)
  void broadcast(const NetworkEvent& event, bool reliable = false);
  void broadcastPlayerAction(int32_t player, const PlayerAction& action, bool reliable = false);
  void broadcastLobbyAction(const LobbyAction& action);
  void broadcastMenuAction(const MenuAction& action);
  void broadcastGameEndAction(const GameEndAction& action);
  // Seconds since 1970 with microsecond resolution; 0 when the clock cannot be read.
  static double wallClock();

  // A screen refused a message `from` a machine that may not send it there (docs/NETWORKING.md,
  // "Who can do what"): `line` is traced at most TraceRate's lines a second for each machine (a
  // flood of refused messages becomes a counted line a second). Main thread.
  void traceRefused(const SessionPtr& from, const std::string& line);

  // --- single datagrams (any thread)
  bool send(const NetworkEvent& event, const platform::net::Address& to);
  bool sendPlaintext(const std::string& text, const platform::net::Address& to);
  bool sendBuff(const uint8_t* bytes, size_t length, const platform::net::Address& to);
  static bool waitForRead(platform::net::UdpSocket& socket, double seconds);
  std::shared_ptr<platform::net::UdpSocket> socket() const;
  // Sends go through this socket from now on (startNetworking sets it too; no listener starts).
  void attachSocket(std::shared_ptr<platform::net::UdpSocket> socket);

  // --- connection set-up
  // Player inputs are owned by the input manager for the whole run; the transport keeps them
  // (as references) only in its local session, on the main thread.
  // Host: online play on the socket with this machine as session 0 (main thread).
  void StartServer(PlayerInputObject* input, std::shared_ptr<platform::net::UdpSocket> socket);
  // Opens this machine's home router towards `to` with a datagram (a PunchThru, with `token` when
  // given) that crosses only that router (kRouterHops) and ends before the other side's router
  // (unless the two stand side by side on one provider network), so that the other side's punch
  // finds it open whatever kind of router either side has (JoinOrder has the order of a join's
  // datagrams). A failed send is traced and changes nothing. Any thread.
  static constexpr int kRouterHops = 2;
  void openRouterToward(platform::net::UdpSocket& socket, const platform::net::Address& to,
                        const std::string& token = {});
  // Join: opens every router of this machine's own towards `to` (JoinOrder's OpenRouter step): the
  // punch above, and when the router where it ended answers from a private address (a router of the
  // player's side: its own router behind another one, or a provider's router doing NAT before the
  // internet), one more hop, router by router, until a router with a public address answers, none
  // does within kRouterAnswerWait, or kMostRouterHops. A router without an inbound filter takes the
  // host's punch as its own when it comes before this machine's datagram left it (JoinOrder), so
  // each of them must see this machine's first. The count found is this machine's from then on: its
  // short punches to the other machines of the game cross as many routers. Returns it. Any thread
  // but the socket's reader.
  static constexpr int kMostRouterHops = 6;
  static constexpr double kRouterAnswerWait = 0.1;
  int openRoutersToward(platform::net::UdpSocket& socket, const platform::net::Address& to);
  // The routers this machine's short punches cross (kRouterHops until a join found more).
  int routerHops() const { return _routerHops.load(); }
  // Join: the blocking handshake (a worker thread); on success the session list is built on the
  // main thread before this returns true.
  // `joinToken`: the token the rendezvous server gave this join (its "connect success" answer; ""
  // when it gave none); only a punch that carries it proves a port of the host's public address
  // that the server did not name to be the host's (JoinHandshake).
  // `unheard`: when given, the handshake ends at its punch wait if nothing came from the host by
  // then (JoinHandshake's endsUnheard), and it tells whether that is how it ended (JoinOrder: the
  // join screen tries again from a fresh port).
  bool ConnectToServer(PlayerInputObject* input, std::shared_ptr<platform::net::UdpSocket> socket,
                       const platform::net::Address& address, std::optional<platform::net::Address> address2,
                       const std::optional<std::string>& password, const std::string& joinToken = {},
                       bool* unheard = nullptr);
  void syncState(const std::vector<SessionEntry>& table, SessionPtr hostSession, const platform::net::Address& from,
                 PlayerInputObject* input);
  // Whether a host's session table is fit to join by: 1 to kMaxSessions entries, the host's count
  // not negative, exactly one entry (not the host's) naming this machine (-2), no count below -2,
  // at most kMaxPlayers players with this machine's one, and a usable address (Address::isUsablePeer)
  // for every other connected machine. The reason in `why` when it is not.
  static bool checkSessionTable(const std::vector<SessionEntry>& table, std::string* why = nullptr);
  void establishConn(const SessionPtr& session);
  // Host: a client the rendezvous server announced becomes a pending session (its index), or its
  // known slot again; -1 for an invalid port, a full game (sessionLimit) or a full session list.
  // Both addresses are punched (PunchThru with the join's `token`, when the server gave one), a
  // known address too (its router may have forgotten the client): at once only as far as this
  // machine's own router (openRouterToward: the host's router is open before anything of the
  // client's reaches it, and the joining machine's router, if it takes what nobody asked for, has
  // a quarter second to open first), then in full every settings.punchRepeat through the join's
  // window (PunchSchedule). Without repeats (punchRepeat 0) the one punch is a full one.
  int32_t addClient(const platform::net::Address& address, std::optional<platform::net::Address> address2,
                    const std::string& token = {});
  // Host: the punch that opens this machine's router towards an announced client (addClient's
  // first; NATPunchSession::openRouterForLine sends it as soon as a connect line with numeric
  // addresses comes, on the listener); a full punch when punches are not repeated. Any thread.
  void openRouterTowardClient(const platform::net::Address& to, const std::string& token);
  // Whether a machine whose own address is `host` (Address's host form) sits behind a home router:
  // a private address (10/8, 172.16/12, 192.168/16, the carriers' 100.64/10, link-local 169.254/16).
  // A machine on the internet itself has no router of its own to open, and its short punch could
  // reach a joining machine's router two hops away before that machine's own datagram left it.
  static bool isPrivateHost(int32_t host);
  // Host, on the listener: learns once whether this machine's address towards `to` is a private
  // one (it may block: never on the main thread; one that cannot be learnt counts as private); openRouterTowardClient sends no short punch
  // from a machine known to be on the internet itself.
  void learnOwnRouter(const platform::net::Address& to);
  // The time a join may take, from its announcement to its last try (the punch wait and every
  // try of the handshake, and a second for the rendezvous server's lines on the way).
  double joinWindow() const;
  // A join's token as the rendezvous server's lines carry it: 1 to 32 letters and digits.
  static bool isJoinToken(const std::string& text);
  // The host's punches still to be repeated (for tests).
  size_t punchesScheduled() const { return _punches.size(); }
  // Client: a machine the host announced, with the number of its connections in this game; an
  // index beyond kMaxSessionIndex or an address that is no usable peer (Address::isUsablePeer) is
  // traced and ignored. A place whose machine left (or connected under another number) gets a new
  // session. It is reached by whichever of its two addresses (`other`: its other address, or the
  // empty address) answers first (PeerPaths).
  // `token`: the token of this machine's pair with it (its punches carry it; "" when the host gave
  // none, and then no punch from another port is taken as its path).
  void addClientInfo(int32_t index, const std::string& name, const platform::net::Address& address,
                     int32_t connection, const platform::net::Address& other = {}, const std::string& token = {});
  // Host: the token of the punches between the machines of sessions `a` and `b` (PeerPaths): made
  // for the pair at first asking, from the system's source of randomness, and given to those two
  // alone (in the new machine's session table and in the other's ClientAdded), so that no third
  // machine knows it. A machine's next connection is a new session with new tokens. Any thread.
  static constexpr size_t kPairTokenLength = 16;
  std::string pairTokenBetween(const Session& a, const Session& b);
  // Host: tells every other machine of the game that `joined` was admitted (LobbyAction::ClientAdded
  // with its addresses, its connection and the token of that machine's pair with it).
  void broadcastClientAdded(const SessionPtr& joined);
  // A new connection's number: random, 1 to 2^31-1 (a machine picks one for each join).
  static int32_t newConnectionNumber();
  std::vector<PlayerInputSource> getInputs() const;
  int32_t getPlayerCount() const;
  // This machine's IPv4 address as the rendezvous server would see it on the local network, and the
  // socket's port (blocks on a lookup only in its fallback: call off the main thread).
  LocalAddress getLocalAddress();
  // The "NetplayOptions" element (attribute "playername") of the options document, followed by
  // the settings' "NetworkSettings" element when they differ from the defaults.
  void saveNetplayOptions(platform::XmlNode& document) const;
  void loadNetplayOptions(const platform::XmlNode& node);

  // --- the rendezvous session (created on first use, from a worker thread)
  NATPunchSession& natSession();
  bool hasNatSession() const;

  // --- the main-thread task queue: tasks run at the start of the next `pumpMainThread`
  void runOnMainThread(std::function<void()> task);
  void pumpMainThread();

  // Runs a blocking job (a name lookup) on a worker thread of the transport; joined at the latest
  // when the transport ends.
  void runOnWorker(std::function<void()> job);

  // Counters for tests and traces.
  size_t queuedMessages() const;
  ListenerCounts listenerCounts() const;

 private:
  void listen(std::shared_ptr<platform::net::UdpSocket> socket);
  // One datagram read by the listener: found, decoded, sorted. Throws nothing it can catch.
  void takeDatagram(const uint8_t* bytes, size_t length, const platform::net::Address& from,
                    const std::shared_ptr<std::atomic<bool>>& kill, TraceRate& drops, bool& dropped);
  // Traces each connected machine's reliable-channel figures since the last time, naming `part` of
  // the session they cover, and starts a fresh count.
  void traceChannelStats(const char* part);
  // `drops`: the listener's rate of the lines of what it drops (a host's menu action from another
  // machine is one).
  void processIncomingMessage(const NetworkEvent& event, const SessionPtr& session, const platform::net::Address& src,
                              TraceRate& drops);
  void queueMessage(const NetworkEvent& event, const SessionPtr& session);
  // A reliable message or acknowledgement carrying another connection's number: counted and traced
  // at the listener's rate of dropped datagrams.
  void traceOtherConnection(const NetworkEvent& event, const SessionPtr& session, const platform::net::Address& src,
                            TraceRate& drops);
  // The one way a new session takes an old one's place (same index): the old connection's number
  // joins the place's ended ones and the new session goes on with the place's history; every
  // address that led to the old session leads to the new one. On the main thread (`now`) it takes
  // its place in the session list at once; from the listener at the next update (installRenewed).
  // The old session is left as it is (the caller ends it, when it was live).
  SessionPtr replaceSession(const SessionPtr& old, bool now);
  // The punches of the other machines' paths due this step (main thread).
  void stepPaths(double elapsed);
  // A datagram from `from`: a path of its session's machine answered (listener thread).
  void heardOnPath(const SessionPtr& session, const platform::net::Address& from);
  // A punch from an address no session has, from the host of a machine none of whose addresses
  // answered yet, carrying the pair's token (pairToken): that machine's session, which takes the
  // address; null otherwise (another program behind the same router does not know the token).
  SessionPtr adoptPath(const uint8_t* bytes, size_t length, const platform::net::Address& from);
  // Another machine of the game was lost: none of its addresses ever answered, or its path went
  // silent (a pair that stops reaching each other mid-match). This machine tells the host
  // (LobbyAction::Unreachable), which weighs it against the other machine's word (TakeOutRule) and
  // may take one of the two out of the game; until then this machine plays on without that one.
  void reportUnreachable(const SessionPtr& peer);
  // LobbyAct(Unreachable) and LobbyAct(Hears) at delivery (main thread; no screen sees them). On the
  // host, a client's report or answer, weighed by the TakeOutRule (a new report: the reported machine
  // is asked). On a client, from the host: Unreachable, this machine is out of the game (it tells the
  // others and its screen shows whom it could not reach); Hears, the question whether this machine
  // hears that one, answered (TakeOutRule::hearsPeer). True when it was one.
  bool takeUnreachable(const NetworkEvent& event, const SessionPtr& from);
  // Host: a machine taken out of the game (TakeOutRule): it gets the word naming the machine it
  // cannot reach, and a goodbye, and is lost as any machine (its screens tell the others).
  void takeOut(const TakeOutRule::TakeOut& decision);
  // The popover's name of a machine: its name and its players' numbers as the lobby shows them
  // ("GlurbPlayer (P2)", "GlurbPlayer (P2, P3)", "GlurbPlayer (P2-P4)"; the name alone for a machine
  // without players), counting the players of the machines before it in the session list.
  std::string machineLabel(const SessionPtr& session) const;
  void installRenewed();
  // Host, listener: a Connect. Answered again when it is the connected machine's own; otherwise a
  // connection ends (its place taken by a new session) only for a Connect that passes everything:
  // a number that never ended at its place, connections taken, the password, the limit, and for a
  // re-join the place's lobby budget (ConnectionHistory).
  void admitConnect(const NetworkEvent& event, const SessionPtr& session, const platform::net::Address& src,
                    TraceRate& drops);
  // The token of the punches this machine and another client of the game send each other
  // (PunchThru): the one the host made for the pair (pairTokenBetween) and gave the two alone, the
  // later one in its session table, the earlier one with the later one's ClientAdded.
  static std::string pairToken(const Session& peer);
  // Sends a punch (with the join's token) to `to`; repeats are not traced.
  void sendPunch(const platform::net::Address& to, const std::string& token, bool trace);
  void processQueuedMessage(const NetworkEvent& event, const SessionPtr& session);
  void joinOldListeners();
  void joinWorkers(bool wait);
  void engineStep();
  void finishJoin(std::vector<SessionEntry> table, StageFolders stages, SessionPtr host, platform::net::Address from,
                  PlayerInputObject* input, std::shared_ptr<platform::net::UdpSocket> sock);

  struct QueueEntry {
    NetworkEvent msg;
    SessionPtr src;
  };

  std::atomic<bool> _networking{false};
  std::atomic<bool> _fastNetworking{false};
  // The trace lines of player reports taken without a session (main thread).
  TraceRate _processedTrace{
      [](uint64_t n) { return "Processed " + std::to_string(n) + " more player messages without a trace line"; }};
  // The "Sending message" lines of player reports between matches (main thread: only broadcasts
  // send them).
  TraceRate _sentReportsTrace{
      [](uint64_t n) { return "Sent " + std::to_string(n) + " more player messages without a trace line"; }};
  // The refused messages' lines without a session (main thread).
  TraceRate _refusedTrace{[](uint64_t n) { return "Refused " + std::to_string(n) + " more messages without a trace line"; }};
  std::atomic<bool> _refuseConnections{false};
  // This machine hosts the running game (set before the listener starts).
  std::atomic<bool> _hosting{false};
  // Whether this host sits behind a router (learnOwnRouter): -1 not known yet, 0 no, 1 yes.
  std::atomic<int> _ownRouter{-1};
  // The routers of this machine's own side (openRoutersToward).
  std::atomic<int> _routerHops{kRouterHops};
  std::atomic<int32_t> _sessionLimit{kMaxSessionIndex};
  std::atomic<bool> _playersFull{false};
  struct ListenerCounters {
    std::atomic<uint64_t> received{0}, unknownSource{0}, undecodable{0}, notAdmitted{0}, failed{0}, refused{0},
        otherConnection{0};
  };
  ListenerCounters _counts;

  mutable std::mutex _sockMutex;  // guards the _sock pointer itself
  std::shared_ptr<platform::net::UdpSocket> _sock;
  std::mutex _sockSendMutex;

  mutable std::mutex _tableMutex;
  AddressMap _addrMap;
  std::vector<SessionPtr> _sessions;
  LobbyInfo _lobbyInfo;
  StageFolders _stages;
  // Host: the introductions of machines never admitted, and the judgement of Connects (guarded by
  // the table lock).
  HostAdmission _admission;
  // Host: the reports of machines that cannot reach another (main thread).
  TakeOutRule _takeOut;
  // unreachablePeer (main thread).
  std::string _unreachablePeer;
  // Renewed sessions (old, new) waiting for their place in the list (table lock).
  std::vector<std::pair<SessionPtr, SessionPtr>> _renewed;
  // Host: the punches repeated towards announced clients.
  PunchSchedule _punches;
  // Host: the tokens of the pairs of machines, by the two sessions' serials (pairTokenBetween; table
  // lock).
  std::map<std::pair<uint64_t, uint64_t>, std::string> _pairTokens;
  int32_t admittedLocked() const;

  std::mutex _recvQueueMutex;
  std::deque<QueueEntry> _recvQueue;

  std::thread _listenerThread;
  std::shared_ptr<std::atomic<bool>> _kill;
  std::vector<std::thread> _oldListeners;
  std::mutex _workersMutex;
  std::vector<std::pair<std::thread, std::shared_ptr<std::atomic<bool>>>> _workers;

  pm::Ref<PmSignal0> _preUpdate;
  pm::Ref<PmSignal0> _stateSwitched;
  bool _isGame = false;
  pm::Callback<void()> _stepCallback;
  pm::Callback<void()> _switchCallback;
  bool _eventsHeld = false;
  // Messages kept for later handlers (keepForNextHandlers), each with the count of registrations
  // when it was kept; delivered once a later registration came (main thread only).
  struct KeptEntry {
    NetworkEvent msg;
    SessionPtr src;
    uint64_t registration = 0;
  };
  std::deque<KeptEntry> _kept;
  uint64_t _registrations = 0;

  pm::LockedQueue<std::function<void()>> _mainTasks;
  std::shared_ptr<NATPunchSession> _nat;
  std::mutex _natMutex;
  std::atomic<bool> _natReady{false};
};
