/*
 * Settles on the host which of two clients leaves when one reports that it cannot reach the other,
 * and holds on a client the host's questions it cannot answer yet. A report counts only once both
 * machines went through `joined`; it then waits until the opposite report, a contradiction through
 * `hears`, a departure or the timeout in `step` removes it. Reports and questions share one clock,
 * which both `step` and `heardNow` advance, so calling both for the same elapsed time would count
 * it twice.
 */
#include "game/networking/TakeOutRule.h"

#include <algorithm>

#include "game/networking/PeerPaths.h"

void TakeOutRule::joined(const SessionPtr& session) {
  if (!session) return;
  // Machines no longer in the game keep no order: the list stays within the session list's length.
  std::erase_if(_joined, [](const auto& j) {
    SessionPtr s = j.first.lock();
    return !s || s->disconnected();
  });
  _joined.emplace_back(session, _nextOrder++);
}

// The pointer leads into `_joined` and holds only until that list next changes.
const uint64_t* TakeOutRule::orderOf(const Session& session) const {
  for (const auto& [who, order] : _joined)
    if (who.lock().get() == &session) return &order;
  return nullptr;
}

bool TakeOutRule::joinedBefore(const Session& a, const Session& b) const {
  const uint64_t* first = orderOf(a);
  const uint64_t* second = orderOf(b);
  return first && second && *first < *second;
}

bool TakeOutRule::valid(const SessionPtr& reporter, const SessionPtr& reported) const {
  return reporter && reported && reporter != reported && inGame(*reporter) && inGame(*reported) && orderOf(*reporter) &&
         orderOf(*reported);
}

TakeOutRule::Outcome TakeOutRule::report(const SessionPtr& reporter, const SessionPtr& reported, TakeOut* takeOut) {
  if (!valid(reporter, reported)) return Outcome::Ignored;
  const auto answer = std::find_if(_reports.begin(), _reports.end(), [&](const Report& r) {
    return r.reporter == reported && r.reported == reporter;
  });
  if (answer != _reports.end()) {
    // Neither hears the other: the one that joined later goes.
    const bool reporterLater = joinedBefore(*reported, *reporter);
    TakeOut t{reporterLater ? reporter : reported, reporterLater ? reported : reporter, false};
    // `t` owns its sessions, so they outlive the erased reports. With A admitted as 3 and B as 5,
    // A's report waiting and B now reporting A, B is `t.out`.
    dropReportsOf(t.out);
    if (takeOut) *takeOut = t;
    return Outcome::TakenOut;
  }
  // A repeat keeps the first report's time, so repeating it cannot put off its lapse.
  const bool known = std::any_of(_reports.begin(), _reports.end(),
                                 [&](const Report& r) { return r.reporter == reporter && r.reported == reported; });
  if (known) return Outcome::Waiting;
  _reports.push_back({reporter, reported, _clock});
  return Outcome::Ask;
}

TakeOutRule::Outcome TakeOutRule::hears(const SessionPtr& answerer, const SessionPtr& heard, TakeOut* takeOut) {
  if (!valid(heard, answerer)) return Outcome::Ignored;
  const auto report = std::find_if(_reports.begin(), _reports.end(), [&](const Report& r) {
    return r.reporter == heard && r.reported == answerer;
  });
  if (report == _reports.end()) return Outcome::Ignored;
  // The reported machine hears the reporter: the report costs the reporter.
  TakeOut t{heard, answerer, true};
  dropReportsOf(t.out);
  if (takeOut) *takeOut = t;
  return Outcome::TakenOut;
}

std::optional<bool> TakeOutRule::hearing(const Session& peer) {
  // Checked first because a disconnect is final, while silence below leaves the answer open.
  if (peer.disconnected()) return false;
  std::shared_ptr<PeerPaths> paths = peer.paths();
  if (paths && paths->answered() && !peer.connectionPending() && peer.lastRecvTimer() <= kHeardWithin) return true;
  return std::nullopt;
}

void TakeOutRule::asked(const SessionPtr& peer) {
  if (!peer) return;
  for (auto& q : _questions)
    if (q.first == peer) return;
  _questions.push_back({peer, _clock});
}

std::vector<SessionPtr> TakeOutRule::heardNow(double elapsed) {
  _clock += elapsed;
  std::vector<SessionPtr> out;
  // An answer of false also removes the question, but without returning it. A machine heard just
  // as the window ends is still returned, since the push comes before the age test.
  std::erase_if(_questions, [&](const std::pair<SessionPtr, double>& q) {
    const std::optional<bool> h = hearing(*q.first);
    if (h && *h) out.push_back(q.first);
    return h.has_value() || _clock - q.second >= kAnswerWindow;
  });
  return out;
}

void TakeOutRule::dropReportsOf(const SessionPtr& session) {
  std::erase_if(_reports, [&](const Report& r) { return r.reporter == session || r.reported == session; });
}

std::vector<TakeOutRule::Lapsed> TakeOutRule::step(double elapsed) {
  _clock += elapsed;
  // A machine that left meanwhile (lost by the host too, taken out, gone): its reports are moot.
  std::erase_if(_reports, [](const Report& r) { return !inGame(*r.reporter) || !inGame(*r.reported); });
  std::vector<Lapsed> out;
  // The bound is inclusive: a report made at clock 3 lapses once the clock reaches 13.
  std::erase_if(_reports, [&](const Report& r) {
    if (_clock - r.at < kAnswerWindow) return false;
    out.push_back({r.reporter, r.reported});
    return true;
  });
  return out;
}

// `_nextOrder` runs on, which is harmless because orders are only compared with each other.
void TakeOutRule::clear() {
  _reports.clear();
  _questions.clear();
  _joined.clear();
  _clock = 0;
}
