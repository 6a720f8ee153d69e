// A small rendezvous server on loopback for end-to-end runs of online play: the tests' rendezvous
// server (UDP line protocol and the TCP list port) as a program. It writes its address text
// ("127.0.0.1|udp port|list port") to the file named by its argument, or prints it, and serves until
// it is sent SIGTERM or SIGINT.
//
//   rendezvous_server [ADDRESS_FILE [--relay PORTS_FILE] [--relay-clients N] [--at IP]]
//
// With --at, the list is served on this machine's address IP (in a network namespace of a run
// whose machines have addresses of their own) and the address text names it. With --relay, the games meet through a udp_relay started with both ports 0 (learnt), whose
// PORTS_FILE ("CLIENT_SIDE HOST_SIDE") is read at the start: the list names its client side as the
// game's address, and the host is told the client is at its host side; with --relay-clients N only
// the first N clients introduced go through it (later ones are named to the host at their own
// address). Every registration is printed ("registered game ID from IP:PORT").
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "game/networking/RendezvousTestServer.h"

int main(int argc, char** argv) {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  // Blocked in every thread (the server's threads inherit the mask): sigwait takes them below.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  std::string at = "127.0.0.1", relayPorts;
  int relayClients = 0;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--relay") == 0) {
      relayPorts = argv[i + 1];
    } else if (std::strcmp(argv[i], "--relay-clients") == 0) {
      relayClients = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--at") == 0) {
      at = argv[i + 1];
    } else {
      std::cerr << "rendezvous_server: unknown option " << argv[i] << "\n";
      return 2;
    }
  }
  nettest::RendezvousTestServer server(at);
  if (!relayPorts.empty()) {
    std::ifstream ports(relayPorts);
    int clientSide = 0, hostSide = 0;
    if (!(ports >> clientSide >> hostSide) || clientSide <= 0 || hostSide <= 0 || clientSide > 65535 || hostSide > 65535) {
      std::cerr << "rendezvous_server: no relay ports in " << relayPorts << "\n";
      return 2;
    }
    server.setRelay(clientSide, hostSide);
    server.setRelayedClients(relayClients);
  }
  server.printRegistrations = true;
  const std::string address = server.addressText();
  if (argc > 1) {
    // Written whole under another name, then renamed: whoever sees the file sees the whole address.
    const std::string temporary = std::string(argv[1]) + ".tmp";
    {
      std::ofstream out(temporary);
      out << address;
    }
    std::rename(temporary.c_str(), argv[1]);
  } else {
    std::cout << address << std::flush;
  }
  int signal = 0;
  sigwait(&stop, &signal);
  return 0;
}
