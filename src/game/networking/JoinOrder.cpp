/*
 * Plays a fixed list of attempts through the caller's Actions, step by step, and turns what they
 * report into one Result. A false from begin, a server that does not agree, a join or a failed
 * handshake ends it at once.
 */
#include "game/networking/JoinOrder.h"

#include "core/Trace.h"

const std::vector<JoinOrder::Attempt>& JoinOrder::attempts() {
  using S = Step;
  static const std::vector<Attempt> list{
      {{S::AskServer, S::Hold, S::OpenRouter, S::Handshake}, 0.25, true},
      {{S::OpenRouter, S::AskServer, S::Handshake}, 0.0, false},
  };
  return list;
}

JoinOrder::Result JoinOrder::run(Actions& actions) {
  const std::vector<Attempt>& list = attempts();
  for (size_t n = 0; n < list.size(); ++n) {
    const Attempt& attempt = list[n];
    if (!actions.begin(n)) return Result::NoHost;
    for (Step step : attempt.steps) {
      switch (step) {
        case Step::OpenRouter:
          actions.openRouter();
          break;
        case Step::AskServer:
          if (!actions.askServer()) return Result::NoServer;
          break;
        case Step::Hold:
          actions.hold(attempt.hold);
          break;
        case Step::Handshake:
          switch (actions.handshake(attempt.endsUnheard)) {
            case Outcome::Joined:
              return Result::Joined;
            case Outcome::Failed:
              return Result::NoHost;
            // Only this outcome leads to another attempt: the breaks leave both switches, and as
            // Handshake is an attempt's last step, the outer loop moves on.
            case Outcome::Unheard:
              break;
          }
          break;
      }
    }
    if (n + 1 < list.size()) PM_TRACE("Joining again from a fresh port, this machine's router opened first");
  }
  return Result::NoHost;
}
