#include "game/networking/HostAdmission.h"

#include "game/networking/Session.h"

using platform::net::Address;

bool HostAdmission::mayTake(const AddressMap& map, const Address& address, const Session* self) {
  std::shared_ptr<Session> there = map.get(address);
  return !there || there.get() == self || there->disconnected();
}

void HostAdmission::announce(const Session* session, double now, const Address& address,
                             const std::optional<Address>& address2) {
  _announced[session] = {now, address, address2};
}

std::optional<HostAdmission::Announced> HostAdmission::take(const Session* session) {
  auto a = _announced.find(session);
  if (a == _announced.end()) return std::nullopt;
  Announced out = a->second;
  _announced.erase(a);
  return out;
}

const Session* HostAdmission::oldestWaiting(double now, double grace) const {
  const Session* oldest = nullptr;
  double at = 0;
  for (const auto& [session, a] : _announced)
    if (now - a.at >= grace && (!oldest || a.at < at)) {
      oldest = session;
      at = a.at;
    }
  return oldest;
}

HostAdmission::Verdict HostAdmission::judgeConnect(const ConnectFacts& f) {
  // The same join asking again (its answer was lost on the way, or it asks until the answer comes).
  if (f.live && (!f.hosting || f.sameConnection)) return Verdict::AnswerAgain;
  if (f.hosting && f.numbered && (f.sameConnection || f.endedConnection)) return Verdict::Ended;
  if (!f.hosting && !f.live && !f.pending) return Verdict::Ignore;  // a machine that left
  if (f.refusing || !f.passwordRight) return Verdict::Refuse;
  // A live machine's re-join keeps its place: it is no machine more. While the lobby holds its most
  // players, a machine that is not in it is refused before it is shown the lobby.
  if ((!f.live && f.playersFull) || f.admitted - (f.live ? 1 : 0) >= f.limit) return Verdict::Full;
  return Verdict::Admit;
}
