/*
 * Fills one entry per session and opens the stage select when no entry is left unset. An entry has
 * three meanings: unset is still awaited, an empty list counts as heard but adds no picks, and a
 * filled list holds one list per player. Construct fills what is known at once, processEvent the
 * announcements, and onDisconnect empties the entry of a lost machine; update polls the result.
 * `_done` makes the outcome final, be it the start or the loss of the host.
 */
#include "game/substates/GameModeNetplayPopover.h"

#include <algorithm>

#include "core/Trace.h"
#include "game/CharacterDataMap.h"
#include "game/GameSettings.h"
#include "game/glurbUI/GlurbPopoverOptions.h"
#include "game/networking/Networking.h"
#include "game/states/ScreenRoutes.h"
#include "pebblemint/PmG.h"

PM_CLASS_DEF(GameModeNetplayPopover, GlurbPopover, "substates.GameModeNetplayPopover")

namespace {
std::string listText(const std::vector<int32_t>& list) {
  std::string out = "[";
  for (size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + std::to_string(list[i]);
  return out + "]";
}
}  // namespace

Networking& GameModeNetplayPopover::net() { return _net ? *_net : Networking::get(); }

// Turns 3, 7 into two lists, {3} and {7}: one player each, with only the first glurb known.
GameModeNetplayPopover::Lists GameModeNetplayPopover::wrap(const std::vector<int32_t>& chars) {
  Lists out;
  for (int32_t c : chars) out.push_back({c});
  return out;
}

void GameModeNetplayPopover::construct(const Lists& localChars, const std::optional<std::vector<int32_t>>& serverChars,
                                       Networking* transport) {
  GlurbPopover::construct("Waiting for players...");
  _net = transport;
  std::string local = "[";
  for (size_t i = 0; i < localChars.size(); ++i) local += (i ? "," : "") + listText(localChars[i]);
  PM_TRACE("local chars: " + local + "]");
  PM_TRACE("server chars: " + (serverChars ? listText(*serverChars) : std::string("null")));
  auto& n = net();
  n.setStateHandlers(pm::bind(this, &GameModeNetplayPopover::processEvent),
                     pm::bind(this, &GameModeNetplayPopover::onDisconnect));
  const auto& sessions = n.getSessions();
  glurbPicks.assign(sessions.size(), std::nullopt);
  // Sessions that are not awaited get an empty list, which complete() accepts.
  for (size_t i = 0; i < sessions.size(); ++i)
    if (!sessions[i] || sessions[i]->connectionPending() || sessions[i]->disconnected() || sessions[i]->playerCount() <= 0)
      glurbPicks[i] = Lists{};
  if (n.localSession && n.localSession->index >= 0 && size_t(n.localSession->index) < glurbPicks.size())
    glurbPicks[size_t(n.localSession->index)] = localChars;
  // Entry 0 is the host's. It is written last, from the announcement that came with the mode.
  if (serverChars && !glurbPicks.empty()) glurbPicks[0] = wrap(*serverChars);
}

// For a sender with two players, 3, 7 has the right count, while 3 alone or three numbers are
// refused. A negative roster count is taken as 0 before the cast, which would otherwise turn it
// into a huge size.
bool GameModeNetplayPopover::fitsSender(const Session& from, const std::vector<int32_t>& firsts) {
  const size_t roster = static_cast<size_t>(std::max<int32_t>(0, CharacterDataMap::get_Count()));
  return static_cast<int64_t>(firsts.size()) == from.playerCount() &&
         std::all_of(firsts.begin(), firsts.end(), [roster](int32_t i) { return MenuAction::inRange(i, roster); });
}

void GameModeNetplayPopover::processEvent(const NetworkEvent& event, SessionPtr session) {
  if (event.kind != NetworkEventKind::MenuAct) {
    net().traceRefused(session, "Got a non menu action");
    return;
  }
  if (event.menuAction.kind != MenuActionKind::ModeCharacters) {
    net().traceRefused(session, "Got a non character listing action");
    return;
  }
  // A machine announces its own players' first glurbs, once.
  const std::vector<int32_t> firsts = event.menuAction.list.value_or(std::vector<int32_t>{});
  // The session and its index are tested before the index is used. An entry already set refuses
  // the message, also when its list is empty, so a second announcement cannot replace the first.
  if (!session || session->index < 0 || size_t(session->index) >= glurbPicks.size() ||
      glurbPicks[size_t(session->index)] || !fitsSender(*session, firsts)) {
    net().traceRefused(session, "Refused a glurb announcement that is not the sending machine's to make");
    return;
  }
  glurbPicks[size_t(session->index)] = wrap(firsts);
}

// With no entries at all this is true.
bool GameModeNetplayPopover::complete() const {
  for (const auto& entry : glurbPicks)
    if (!entry) return false;
  return true;
}

void GameModeNetplayPopover::update(double elapsed) {
  GlurbPopover::update(elapsed);
  if (_done || !complete()) return;
  _done = true;
  PM_TRACE("Starting level");
  // Entries are flattened in session order: {4, 2, 9} from the first machine and {3}, {7} from the
  // second give three picks in that order, one per player.
  GameSettings::Picks picks;
  for (const auto& entry : glurbPicks)
    for (const auto& list : *entry) picks.push_back(list);
  auto settings = GameSettings::Shuffle(0);
  settings->picks = picks;
  PmG::switchState(ScreenRoutes::stageSelect(settings));
}

void GameModeNetplayPopover::onDisconnect(SessionPtr session) {
  if (!session || _done) return;
  if (session->index == 0) {
    // Set before the popover opens, so update() can no longer start the stage select.
    _done = true;
    openSubState(GlurbPopoverOptions::gameLost("Lost connection to server.", net().unreachablePeer(),
                                               [] { ScreenRoutes::goToTitle(); }));
    net().disconnect();
    return;
  }
  // An announcement already received is dropped too: the lost machine's players get no picks.
  if (session->index >= 0 && size_t(session->index) < glurbPicks.size()) glurbPicks[size_t(session->index)] = Lists{};
}
