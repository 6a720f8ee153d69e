#pragma once
// GameModeNetplayPopover: the waiting popover of an online Shuffle game ("Waiting for players...").
// Every machine deals the glurb orders of its own players; the popover gathers, on every machine,
// what each machine announces (ModeCharacters: the first glurb of each of its players; the host's
// comes with its ConfirmMode) and, once every connected machine has been heard from, opens the
// stage select with the Shuffle settings whose picks are the machines' lists in session order
// (this machine's players with their whole orders, the others with their announced first glurb).
// Machines still connecting or gone, and machines without players (watchers), are not awaited; a
// machine lost meanwhile drops out. Each machine announces for its own entry only, once, one glurb
// of the roster for each of its players (`fitsSender`); anything else is refused (a trace line at
// the transport's refusal rate), so every machine builds the same picks. Losing the host ends
// online play behind a "Lost connection to server." popover. Main thread only.
#include <optional>
#include <utility>
#include <vector>

#include "core/Ref.h"
#include "game/glurbUI/GlurbPopover.h"
#include "game/networking/NetworkEvent.h"
#include "game/networking/Session.h"

class Networking;

class GameModeNetplayPopover : public GlurbPopover {
  PM_CLASS(GameModeNetplayPopover)
 public:
  using Lists = std::vector<std::vector<int32_t>>;
  // One entry per machine, at its session index: nullopt while not heard from.
  std::vector<std::optional<Lists>> glurbPicks;

  // localChars: this machine's players' orders; serverChars: the host's announcement (null on the
  // host); transport: the mode select's (the game's when null). Announcements that arrived before
  // the popover opened were kept by the transport for the handlers registered here.
  void construct(const Lists& localChars = {}, const std::optional<std::vector<int32_t>>& serverChars = std::nullopt,
                 Networking* transport = nullptr);
  void update(double elapsed) override;
  void processEvent(const NetworkEvent& event, SessionPtr session);
  void onDisconnect(SessionPtr session);
  static Lists wrap(const std::vector<int32_t>& chars);
  // Whether every machine has been heard from.
  bool complete() const;
  // Whether `firsts` is an announcement `from` may make: one glurb of the roster for each of its
  // players.
  static bool fitsSender(const Session& from, const std::vector<int32_t>& firsts);


 private:
  Networking& net();
  Networking* _net = nullptr;
  bool _done = false;
};
