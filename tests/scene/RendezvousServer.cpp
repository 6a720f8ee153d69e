// A small rendezvous server on loopback for end-to-end runs of online play: the tests' rendezvous
// server (UDP line protocol and the TCP list port) as a program. It writes its address text
// ("127.0.0.1|udp port|list port") to the file named by its argument, or prints it, and serves until
// it is sent SIGTERM or SIGINT.
#include <signal.h>

#include <cstdio>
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
  nettest::RendezvousTestServer server;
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
