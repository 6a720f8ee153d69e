#pragma once
// The settings of online play that must match the services in use: where the rendezvous server's
// address is published on the web, the words the rendezvous server is verified with, the file
// that keeps the address between runs, and the waits of the blocking exchanges. The options
// files carry them; the defaults are the values the game ships with.
//
// In the options file they are the optional element `NetworkSettings`, whose attributes are the
// fields below by name (all but the address file: a path is never taken from the options). Only
// the values that differ from the defaults are written, and no element when none does; on reading,
// a value that is missing keeps the default and one that is unusable (a word or host name with
// blanks or control characters, a path not starting with "/", a port outside 1..65535, a wait not
// above 0 or above 60 s, attempts outside 1..20) keeps the default with a trace line.
#include <string>

namespace platform {
class XmlNode;
}

struct NetworkingSettings {
  // The web host that serves the rendezvous address at `webPath` (plain HTTP).
  std::string webHost = "glurbgame.net";
  std::string webPath = "/server/natserver";
  int webPort = 80;
  double webTimeout = 5.0;
  // The verification exchange: the request (9 letters) and the answer expected (11 letters).
  std::string requestWord = "GLURBPING";
  std::string answerWord = "GLURBPONGOK";
  // The folder of the files the program writes for itself (not shipped content).
  static constexpr const char* kOptionsFolder = "assets/options/";
  // The file that keeps the rendezvous address text ("host|udp port|list port"), written after a
  // valid answer from the web host.
  std::string addressFile = std::string(kOptionsFolder) + "network.txt";
  // One wait of a rendezvous request, and the number of attempts.
  double rendezvousWait = 3.0;
  int rendezvousAttempts = 3;
  // One wait of the join handshake, and the number of waits before giving up.
  double connectWait = 2.0;
  int connectTries = 5;
  // The join's first wait, no try: it only listens for the host's punch and ends when it comes, so
  // that the request leaves after the punch has opened the host's router.
  double punchWait = 1.0;
  // The list of open games over TCP: the whole exchange's time-out.
  double listTimeout = 5.0;
  // Host: how long the session of an announced client that has not been admitted keeps its place
  // when the session list is full (longer than a join's handshake). Not in the options file.
  double pendingGrace = 15.0;
  // Host: how often the punch towards an announced client is sent again through the join's window
  // (one datagram may be lost; 0: only once). The first punch only opens the host's router; the
  // first full one goes after this long (JoinOrder). Not in the options file.
  double punchRepeat = 0.5;

  // Appends the NetworkSettings element to the document when any carried value differs from the
  // defaults.
  void save(platform::XmlNode& document) const;
  // Reads the document's first NetworkSettings element (or the element itself); without one
  // nothing changes.
  void load(const platform::XmlNode& node);
};
