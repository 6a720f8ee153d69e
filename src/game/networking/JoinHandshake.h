#pragma once
// A joining machine's handshake with the host, before online play starts (a worker thread of the
// join screen; the socket is read here, no listener runs yet). Its steps:
//   1. the punch wait (`settings.punchWait`, no try): the join screen opened this machine's router
//      towards the host, and the host punches towards this machine when the rendezvous server
//      announces it, so the request leaves as soon as the host's punch comes (a request that reached
//      a host's router without an inbound filter before that punch left would leave a stale entry
//      there), or when the wait ends; a handshake made to end unheard (`endsUnheard`) ends there
//      when nothing at all came from the host, so that the join screen can try again from a fresh
//      port (JoinOrder);
//   2. the tries (`settings.connectTries` of `settings.connectWait` each): the request goes to the
//      host, again every kRequestRepeat within the try (one datagram may be lost), until the
//      host's answer: its session table (EstablishConnection under this join's number) joins, its
//      refusal ends the join, anything else that is no transport chatter ends the try.
// Who counts as the host: the addresses the rendezvous server named (the host's public address and
// its own on its home network), and a port of the host's public address that the server did not
// name only once a punch from there carries this join's token, which the rendezvous server gave to
// this machine and to the host it named alone: a router that kept an entry for this machine's
// early datagram sends the host's punch out from another port, while another program on the same
// public address (a shared home router, a carrier's shared address) cannot show the token. Nothing
// else from anyone counts, and the request, with its password, goes nowhere else. At most
// kLearntPorts ports are taken.
#include <optional>
#include <string>
#include <vector>

#include "game/networking/NetworkEvent.h"
#include "game/networking/NetworkingSettings.h"
#include "game/networking/Session.h"
#include "game/networking/SessionEntry.h"
#include "game/networking/TraceRate.h"
#include "platform/net/Address.h"
#include "platform/net/UdpSocket.h"

class JoinHandshake {
 public:
  static constexpr size_t kLearntPorts = 4;
  static constexpr double kRequestRepeat = 0.5;

  // The host's answer: its session table and the address it came from (the host's address from
  // then on, even when it is neither address named).
  struct Answer {
    std::vector<SessionEntry> table;
    // The host's stage list (what of it the answer carries: StageFolders).
    StageFolders stages;
    platform::net::Address from;
  };

  // `host`: the host's pending session (decodes what the host sends); `request`: the Connect.
  // `endsUnheard`: the punch wait ends the handshake when nothing came from the host by then.
  JoinHandshake(platform::net::UdpSocket& socket, Session& host, const platform::net::Address& address,
                std::optional<platform::net::Address> address2, const NetworkEvent& request, std::string token,
                const NetworkingSettings& settings, bool endsUnheard = false);

  // The whole handshake: the host's answer, or nullopt (refused, no answer, a closed socket, a
  // session table unfit to join by).
  std::optional<Answer> run();
  // Whether the host refused the join (or its answer was unfit to join by), as against no answer.
  bool refused() const { return _refused; }
  // Whether the handshake ended at its punch wait with nothing from the host (only when made to
  // end unheard); no request was sent then.
  bool unheard() const { return _unheard; }

 private:
  enum class Heard { Nothing, Punch, Answer, Refused, EndsTry, Closed, TimeUp };
  // Waits until `until` (steady-clock seconds) for one datagram and takes it.
  Heard listenUntil(double until);
  Heard take(const uint8_t* bytes, size_t length, const platform::net::Address& from);
  // A punch from a port of the host's public address not named: learnt when it carries the token.
  Heard takeStrangerPunch(const uint8_t* bytes, size_t length, const platform::net::Address& from);
  // The request to every address of the host; false when the send to the first address failed
  // (traced only when `report`).
  bool sendRequest(bool report);
  void sendTo(const platform::net::Address& to);
  bool fromHost(const platform::net::Address& a) const;
  static double clock();

  platform::net::UdpSocket& _socket;
  Session& _host;
  const platform::net::Address _address;
  const std::optional<platform::net::Address> _address2;
  const int32_t _connection;
  const std::string _request;
  const std::string _token;
  const NetworkingSettings& _settings;
  std::vector<platform::net::Address> _learnt;
  std::vector<uint8_t> _buffer;
  std::optional<Answer> _answer;
  bool _refused = false;
  const bool _endsUnheard;
  bool _heardHost = false;  // a datagram came from the host (or a punch with the token)
  bool _unheard = false;
  TraceRate _strangers;
};
