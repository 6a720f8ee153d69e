#pragma once
// JoinOrder: the order of a joining machine's first datagrams, attempt by attempt. A home router
// without an inbound filter ("open") takes a datagram that nobody behind it asked for as its own
// and keeps an entry for it, which every later datagram of that sender renews: its own machine's
// datagrams to that sender then leave from another public port (and, as such routers pick a port
// for a new flow from the flows they already have, so do its datagrams to that sender's other
// ports). So between two machines the first datagram must leave an open router before anything
// from the other side reaches it, on both sides:
//   1. The first attempt asks the rendezvous server to announce this machine at once. The host,
//      told, opens its own router towards this machine with a punch that crosses only that router
//      (Networking::openRouterToward, as soon as the server's line comes), and punches in full
//      from settings.punchRepeat (half a second) on. This machine holds its own first datagram,
//      the punch that opens its router, `hold` (a quarter second) after the server's answer: after
//      the host's first punch left the host's router (the routers may stand side by side on one
//      provider network, where this short punch reaches the host's router itself), and before the
//      host's first full punch reaches this machine's router. The handshake ends at its punch wait
//      when nothing came from the host (JoinHandshake's endsUnheard).
//   2. Nothing came: this machine's router may have taken the host's full punch as its own (this
//      machine's punch was late). The last attempt comes from a fresh port (no entry holds it) in
//      an order that needs no timing: this machine's router opens first, then the server is asked,
//      and the whole handshake runs (its tries).
// `run` takes the steps through Actions (the join screen's sockets and the rendezvous server;
// scripted in tests).
#include <cstddef>
#include <vector>

class JoinOrder {
 public:
  enum class Step { OpenRouter, AskServer, Hold, Handshake };
  struct Attempt {
    std::vector<Step> steps;
    double hold = 0;           // seconds of its Hold step
    bool endsUnheard = false;  // its handshake ends at the punch wait when nothing came from the host
  };
  // How one handshake ended.
  enum class Outcome { Joined, Unheard, Failed };
  // How the join ended: joined, the rendezvous server did not announce this machine, or the host
  // never answered (or refused).
  enum class Result { Joined, NoServer, NoHost };

  class Actions {
   public:
    virtual ~Actions() = default;
    // Attempt `attempt` (from 0) begins: later attempts on a fresh port. False ends the join (no
    // host: a socket closed by a cancel).
    virtual bool begin(size_t attempt) = 0;
    virtual void openRouter() = 0;
    // Asks the rendezvous server to announce this machine; false when it did not agree.
    virtual bool askServer() = 0;
    virtual void hold(double seconds) = 0;
    virtual Outcome handshake(bool endsUnheard) = 0;
  };

  static const std::vector<Attempt>& attempts();
  static Result run(Actions& actions);
};
