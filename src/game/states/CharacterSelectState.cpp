/*
 * Runs the screen on which players pick their glurbs, keeping the machines of an online game in
 * step. `create` builds one panel per player and a linked grid of buttons, then picks arrive from
 * local buttons through `confirmCharacter` or from other machines through `processMenuAction` and
 * `netConfirm`. Both ways end in `checkAllPicked`, which starts the exit once the panels are full.
 * In a draft, picks that arrive before their panel's turn wait in `_heldPicks`. `_leaving` is set
 * when the exit begins and turns later picks and exits away.
 */
#include "game/states/CharacterSelectState.h"

#include <algorithm>

#include "core/Error.h"
#include "core/Trace.h"
#include "game/CharacterDataMap.h"
#include "game/GlurbInteractable.h"
#include "game/GlurbUtil.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbUI/GlurbBackground.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/networking/Networking.h"
#include "game/states/ScreenRoutes.h"
#include "pebblemint/PmG.h"
#include "pebblemint/graphics/frames/PmTileFrames.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "pebblemint/tweens/PmEase.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/tweens/misc/VarTween.h"
#include "platform/assets/Assets.h"

PM_CLASS_DEF(CharacterSelectState, SetupState, "states.CharacterSelectState")

void CharacterSelectState::construct(int32_t maxSlots, const pm::Ref<GameSettings>& settings) {
  maxCharSlots = maxSlots;
  gameSettings = settings ? settings : GameSettings::Elimination();
  // Read once here: the panels, the held picks and the highlights all go by this copy.
  draftPick = gameSettings->options && gameSettings->options->Draft;
  if (GlurbInteractable::CursorMode && PlayerCursors::Cursors) {
    auto start = pm::make<PmPoint>(CURSOR_START_X, CURSOR_START_Y);
    PlayerCursors::Cursors->reset(start.get());
  }
  SetupState::construct();
}

int32_t CharacterSelectState::slotX(int32_t slot) {
  const int32_t row = slot / ROW_LENGTH, column = slot % ROW_LENGTH;
  // The last row has five buttons and starts two columns in: 81 = 17 + 2 * 32. Slot 27 (row 3,
  // column 0) thus stands right below slot 20 (row 2, column 2).
  return (row == 3 ? 81 : 17) + 32 * column;
}

int32_t CharacterSelectState::slotY(int32_t slot) { return 27 + 23 * (slot / ROW_LENGTH); }

// Reads one roster name per line, matched exactly, and returns the glurbs in grid order. Anything
// after the first SLOTS lines is ignored. Missing text, an unknown name or too few lines throws.
std::vector<pm::Ref<CharacterData>> CharacterSelectState::readSelectOrder(const std::optional<std::string>& text) {
  const std::string where = std::string(" ") + SELECT_ORDER;
  if (!text) throw pm::Error("missing select order file" + where);
  CharacterDataMap* roster = CharacterDataMap::get_Instance();
  std::vector<pm::Ref<CharacterData>> entries;
  size_t start = 0;
  while (static_cast<int32_t>(entries.size()) < SLOTS && start < text->size()) {
    size_t end = text->find('\n', start);
    std::string line = text->substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Files with Windows line ends leave a '\r' on each name, which would make the lookup fail.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto it = roster->map.find(line);
    if (it == roster->map.end()) throw pm::Error("invalid select order file at:" + line + where);
    entries.push_back(it->second);
    // A last line without a line end is accepted: the start moves to the end of the text and the
    // loop stops.
    start = end == std::string::npos ? text->size() : end + 1;
  }
  if (static_cast<int32_t>(entries.size()) < SLOTS)
    throw pm::Error("invalid select order file at: line " + std::to_string(entries.size() + 1) + " missing" + where);
  return entries;
}

void CharacterSelectState::create() {
  // The order file is checked before anything is built: a broken file stops the screen at once.
  std::vector<pm::Ref<CharacterData>> order = readSelectOrder(platform::Assets::getText(SELECT_ORDER));
  clearOwn();
  // Must run before new listeners are stored below, since it removes the ones the fields hold now.
  dropListeners();
  playerPanels.clear();
  _heldPicks.clear();
  charButtons.clear();
  backButton = nullptr;
  cursors = nullptr;
  _leaving = false;
  PlayerPanel::_movingLeft = false;

  Networking& network = net();
  net().setStateHandlers(pm::bind(this, &CharacterSelectState::processEvent),
                         pm::bind(this, &CharacterSelectState::onNetDisconnect));
  add(GlurbUI::getBackground(GlurbBgAnimation::Slide));
  window = addOwn(pm::make<GlurbWindow>(6, 8, 309, 141, GlurbWindowStyle::BluePlus, std::vector<int32_t>{2, 3}));
  title = addOwn(pm::make<LocalizedSprite>(160, 14, TITLE_IMAGE, true));

  // Online, the sources are the players of every machine in session order: each remote slot
  // belongs to the session that brought it.
  const auto sources = *GlurbInputManager::get_activeInputs();
  std::vector<SessionPtr> owners(sources.size());
  if (network.isNetworked()) {
    // Spreads the sessions over the slots by their number of inputs. With two players on the first
    // machine and one on the second, slots 0 and 1 belong to the first and slot 2 to the second.
    // The bound on `slot` covers sessions that list more inputs than there are sources.
    size_t slot = 0;
    for (const auto& session : network.getSessions())
      for (size_t k = session->getInputs().size(); k > 0 && slot < owners.size(); --k) owners[slot++] = session;
  }
  for (size_t i = 0; i < sources.size(); ++i) {
    // A local panel gets no session, and `processMenuAction` relies on that: a message from
    // another machine can never match a local player's panel.
    const bool local = sources[i].isLocal();
    auto panel = pm::make<PlayerPanel>(static_cast<int32_t>(i), this, GlurbUtil::local(sources[i]),
                                       local ? nullptr : owners[i]);
    if (!playerPanels.empty()) {
      playerPanels.back()->right = panel;
      panel->left = playerPanels.back();
    }
    playerPanels.push_back(panel);
    addOwn(panel);
  }

  // Online, only the host gets the button; clients leave when the host's Back action arrives.
  // Later code therefore has to allow for a null `backButton`.
  if (!network.isNetworked() || network.isServer())
    backButton = addOwn(pm::make<GlurbSimpleButton>(3, 3, pm::Dynamic(std::string(BACK_BUTTON)),
                                                    [this] { onBack(); }));

  pm::Ref<PmGraphic> sheet = PmG::bitmap->add(ICON_SHEET);
  pm::Ref<PmTileFrames> tiles;
  if (sheet) tiles = PmTileFrames::fromGraphic(sheet.get(), PmPoint::weak(30, 21));
  charButtons.assign(4, {});
  for (int32_t slot = 0; slot < SLOTS; ++slot) {
    const pm::Ref<CharacterData>& entry = order[slot];
    // The picture goes by the glurb's roster index, while the place in the grid goes by the order
    // file. Without the sheet or the frame the button is still made, with a null icon.
    PmFrame* frame = tiles ? tiles->getByIndex(entry->index) : nullptr;
    pm::Ref<PmGraphic> icon = frame ? PmGraphic::fromFrame(frame) : nullptr;
    auto button = pm::make<CharacterButton>(slotX(slot), slotY(slot), icon, entry, slot, this);
    const int32_t row = slot / ROW_LENGTH, column = slot % ROW_LENGTH;
    auto& buttons = charButtons[row];
    if (!buttons.empty()) {
      buttons.back()->right = button;
      button->left = buttons.back();
    }
    if (row > 0) {
      // Because of its indent, column 0 of the last row links to column 2 of the row above, and
      // column 4 to column 6.
      const auto& above = charButtons[row - 1][row == 3 ? column + 2 : column];
      button->up = above;
      above->down = button;
    }
    buttons.push_back(button);
    addOwn(button);
  }
  if (backButton) {
    charButtons[0][0]->up = backButton;
    charButtons[0][1]->up = backButton;
  }
  // The loop gave columns 2 to 6 of the third row a button below. The two columns at each end lead
  // down to the nearest end of the last row. These links go one way: up from the last row still
  // leads to columns 2 and 6.
  charButtons[2][0]->down = charButtons[2][1]->down = charButtons[3][0];
  charButtons[2][7]->down = charButtons[2][8]->down = charButtons[3][4];

  // Where there is a back button the first highlight is a real selection, which is also sent when
  // online. A client shows it without a message, as its players have not navigated yet.
  if (!GlurbInteractable::CursorMode) {
    if (backButton)
      charButtons[0][0]->select();
    else
      charButtons[0][0]->fauxSelect();
  } else {
    PlayerCursors::ButtonList buttons;
    for (const auto& row : charButtons) buttons.insert(buttons.end(), row.begin(), row.end());
    if (backButton) buttons.push_back(pm::Ref<CursorButton>(backButton));
    if (PlayerCursors::Cursors) {
      // Shared cursors that already exist are kept and just given this screen's buttons; otherwise
      // the screen makes its own for the local inputs.
      cursors = PlayerCursors::Cursors;
      cursors->setButtons(buttons);
    } else {
      auto inputs = GlurbUtil::getLocalInputs(sources);
      auto start = pm::make<PmPoint>(CURSOR_START_X, CURSOR_START_Y);
      cursors = pm::make<PlayerCursors>(&inputs, buttons, start.get());
    }
    add(pm::Ref<PmBasic>(cursors));
  }

  // The first panel opens the draft. Without this no panel would be active and network picks would
  // only be held.
  if (draftPick && !playerPanels.empty()) playerPanels.front()->setActive(true);

  _disconnectListener = [this](pm::Ref<PlayerInputObject> input) { inputDisconnectListener(input); };
  if (GlurbInputManager::onDisconnect) GlurbInputManager::onDisconnect->add(_disconnectListener);
  if (PmG::signals) {
    // The cleanup captures the signal and the listener by value rather than `this`, so it can run
    // on a state switch without touching the screen.
    auto signal = GlurbInputManager::onDisconnect;
    auto listener = _disconnectListener;
    _dropDisconnectListener = [signal, listener] {
      if (signal) signal->remove(listener);
    };
    PmG::signals->stateSwitched->addOnce(_dropDisconnectListener);
  }
}

// Both fields end up null, so another call finds nothing to remove. `create` and `destroy` both
// depend on this.
void CharacterSelectState::dropListeners() {
  if (_disconnectListener && GlurbInputManager::onDisconnect) GlurbInputManager::onDisconnect->remove(_disconnectListener);
  if (_dropDisconnectListener && PmG::signals) PmG::signals->stateSwitched->remove(_dropDisconnectListener);
  _disconnectListener = nullptr;
  _dropDisconnectListener = nullptr;
}

void CharacterSelectState::destroy() {
  dropListeners();
  for (const auto& panel : playerPanels) panel->destroy();
  playerPanels.clear();
  _heldPicks.clear();
  charButtons.clear();
  window = nullptr;
  title = nullptr;
  backButton = nullptr;
  cursors = nullptr;
  gameSettings = nullptr;
  SetupState::destroy();
}

void CharacterSelectState::setInput(const pm::Ref<PlayerInputObject>& input) {
  if (GlurbInteractable::CursorMode) {
    if (cursors) cursors->setOneActive(input);
  } else {
    GlurbInteractable::setInput(input);
  }
}

PlayerPanel* CharacterSelectState::panelFromInput(const pm::Ref<PlayerInputObject>& input) const {
  if (!input) return nullptr;
  for (const auto& panel : playerPanels)
    if (panel->input == input) return panel.get();
  return nullptr;
}

void CharacterSelectState::checkAllPicked() {
  // A panel that lacks a pick stops the check. Removed panels are no longer in the list, so they
  // hold nobody up.
  for (const auto& panel : playerPanels)
    if (static_cast<int64_t>(panel->picks.size()) != maxCharSlots) return;
  onPlay();
}

void CharacterSelectState::confirmCharacter(const pm::Ref<CharacterData>& data,
                                            const pm::Ref<PlayerInputObject>& input) {
  if (_leaving || !data) return;
  PlayerPanel* panel = panelFromInput(input);
  if (!panel) return;  // a player without a panel (removed, or not in this game)
  auto guard = pm::self(this);
  // A pick out of turn or on a full panel is not taken here, and so reaches no other machine.
  if (!panel->selectChar(data->index)) {
    checkAllPicked();
    return;
  }
  // Sent after the local panel took the pick and before `checkAllPicked` can start the exit. The
  // message carries the panel's `slot`, not its position in `playerPanels`, which shifts when a
  // panel is removed.
  if (net().isNetworked()) net().broadcastMenuAction(MenuAction::ConfirmChar(data->index, panel->slot));
  takeHeldPicks();
  checkAllPicked();
}

PlayerPanel* CharacterSelectState::panelInSlot(int32_t slot) const {
  for (const auto& panel : playerPanels)
    if (panel->slot == slot) return panel.get();
  return nullptr;
}

// Applies a pick made on another machine. It repeats the checks on slot and character before using
// them and sends nothing on.
void CharacterSelectState::netConfirm(int32_t character, int32_t slot) {
  if (_leaving) return;
  PlayerPanel* found = panelInSlot(slot);
  if (!found) return;
  // The max keeps a negative count from turning into a huge size_t, which would let any index
  // through.
  if (!MenuAction::inRange(character, static_cast<size_t>(std::max(0, CharacterDataMap::get_Count())))) return;
  auto guard = pm::self(this);
  const pm::Ref<PlayerPanel> target(found);
  if (draftPick && !target->_active) {
    // Not its turn here yet: held for it, as many as the panel still lacks.
    int64_t held = 0;
    for (const auto& h : _heldPicks) held += h.first == target ? 1 : 0;
    // With maxCharSlots 3, one pick taken and one held, 1 + 1 < 3 and another is held. The next
    // one finds 1 + 2 = 3 and is dropped, so the list cannot grow without end.
    if (static_cast<int64_t>(target->picks.size()) + held < maxCharSlots) _heldPicks.emplace_back(target, character);
    return;
  }
  target->selectChar(character);
  takeHeldPicks();
  checkAllPicked();
}

void CharacterSelectState::takeHeldPicks() {
  // Starts again from the front after each pick taken, because a pick may pass the turn to a panel
  // whose held pick was skipped before. It ends when no held pick belongs to an active panel, when
  // a panel refuses one, or when the screen is leaving.
  for (bool taken = true; taken && !_leaving;) {
    taken = false;
    for (auto it = _heldPicks.begin(); it != _heldPicks.end(); ++it) {
      if (!it->first->_active) continue;
      // Copied out before the erase, which invalidates the iterator. The pick is used up even if
      // the panel refuses it.
      const auto [panel, character] = *it;
      _heldPicks.erase(it);
      taken = panel->selectChar(character);
      break;
    }
  }
}

void CharacterSelectState::scrollPlayerPanels(bool toLeft) {
  for (const auto& panel : playerPanels) panel->scroll(toLeft ? -PlayerPanel::SPACING : PlayerPanel::SPACING);
}

// Sets who may navigate the next screen. Offline nothing changes, a client's input is cleared, and
// the host gets the first local player of its own session, or null if it has none.
void CharacterSelectState::restoreInputs() {
  Networking& network = net();
  if (!network.isNetworked()) return;
  if (!network.isServer()) {
    GlurbInteractable::setInput(nullptr);
    return;
  }
  pm::Ref<PlayerInputObject> first;
  if (network.localSession)
    for (const auto& source : network.localSession->getInputs())
      if (source.isLocal()) {
        first = source.input;
        break;
      }
  GlurbInteractable::setInput(first);
}

void CharacterSelectState::onPlay() {
  // `checkAllPicked` can come here more than once, for instance after a late disconnect; only the
  // first call may start the exit.
  if (_leaving) return;
  GameSettings::Picks picks;
  for (size_t i = 0; i < playerPanels.size(); ++i) {
    // Stored in panel order, so the outer index is the player's position after any removals.
    picks.push_back(playerPanels[i]->picks);
    // The picks as every machine took them (scripts and players compare the machines' lines).
    std::string line = "Picks of P" + std::to_string(i + 1) + ":";
    for (int32_t character : playerPanels[i]->picks) {
      CharacterData* data = CharacterDataMap::get_Instance()->at(character);
      line += " " + (data ? data->name : std::to_string(character));
    }
    PM_TRACE(line);
  }
  gameSettings->picks = picks;
  restoreInputs();
  tweenOut(ScreenRoutes::stageSelect(gameSettings));
}

void CharacterSelectState::onBack() {
  if (_leaving) return;
  broadcastAsHost(MenuAction::Back());
  restoreInputs();
  tweenOut(ScreenRoutes::gameMode());
}

void CharacterSelectState::tweenOut(const pm::Ref<PmState>& next) {
  // Set before anything else, so that picks, menu actions and removals that come in during the
  // animation cannot start a second exit.
  _leaving = true;
  net().holdEventsForNextScreen();
  for (size_t i = 0; i < playerPanels.size(); ++i) playerPanels[i]->fadeOff(0.05 * static_cast<double>(i));
  // The fixed seed gives the same series of durations each time the screen leaves.
  auto random = pm::make<PmRandom>(OUT_SEED);
  for (const auto& row : charButtons)
    for (const auto& button : row) {
      double duration = random->floatNormal(0.6, 0.2);
      // Rows 0 and 1 stand at y 27 and 50, below the bound of 51, so their fall takes at most 0.6
      // seconds; row 2 at 73 keeps its drawn value. The max below keeps a negative draw from
      // becoming a duration.
      if (button->y < 51) duration = std::min(duration, 0.6);
      PmTween::tween(button.get(), VarTween::values({{"y", button->y + PmG::height}}), std::max(duration, 0.0),
                     PmTweenOptions(PmEase::quadIn));
    }
  auto rise = [](PmObject* object, double delay) {
    PmTweenOptions options(PmEase::quadIn);
    options.startDelay = delay;
    // The target lies 5 pixels beyond the object's own height above the top edge: an object 20
    // high ends at y -25.
    PmTween::tween(object, VarTween::values({{"y", -object->get_height() - 5}}), 0.4, options);
  };
  if (title) rise(title.get(), 0.1);
  if (backButton) rise(backButton.get(), 0.2);
  pm::Ref<PmState> nextState = next;
  auto leave = [nextState](PmTween*) { PmG::switchState(nextState); };
  // The window's tween decides when the state switches, 0.8 seconds after the exit began. Without
  // a window the switch happens at once.
  if (window)
    PmTween::tween(window.get(), VarTween::values({{"x", -PmG::width}}), 0.8, PmTweenOptions(PmEase::quadIn, leave));
  else
    leave(nullptr);
}

PlayerPanel* CharacterSelectState::turnHolder() const {
  if (!draftPick) return nullptr;
  for (const auto& panel : playerPanels)
    if (panel->_active) return panel.get();
  return nullptr;
}

void CharacterSelectState::processMenuAction(const MenuAction& action, SessionPtr session) {
  switch (action.kind) {
    case MenuActionKind::CharSelect: {
      if (_leaving) return;
      // Only the highlight of a player at the sending machine who holds the draft's turn is shown
      // (no local player navigates then); it never moves a local player's selection. Without
      // draft every machine's players pick at once, and no other machine's highlight is shown.
      PlayerPanel* turn = turnHolder();
      // The range check comes first because `button` is received data used as an index below. When
      // a local player holds the turn, `turn->sess` is null and cannot equal the sender's session,
      // so the highlight is refused.
      if (!MenuAction::inRange(action.button, SLOTS) || !turn || !session || turn->sess != session) {
        refuse(session, "Ignored a highlight from a machine whose player does not hold the turn");
        return;
      }
      const auto& row = charButtons[action.button / ROW_LENGTH];
      // Slot 29 gives row 3, column 2.
      const int32_t column = action.button % ROW_LENGTH;
      if (MenuAction::inRange(column, row.size())) row[column]->fauxSelect();
      return;
    }
    case MenuActionKind::ConfirmChar: {
      // Only the machine a panel's player sits at picks for it. A pick names the panel's place in
      // the list every machine made the screen from (`PlayerPanel::slot`), so it reaches the same
      // panel after another one was removed.
      PlayerPanel* target = panelInSlot(action.panel);
      if (!target || !session || target->sess != session) {
        refuse(session, "Ignored a pick for a panel whose player is not at the sending machine");
        return;
      }
      netConfirm(action.character, action.panel);
      return;
    }
    case MenuActionKind::Back:
      if (fromHost(session)) onBack();
      else refuse(session, "Ignored a host's menu action from another machine");
      return;
    default:
      SetupState::processMenuAction(action, session);
  }
}

void CharacterSelectState::removePanel(PlayerPanel* panel) {
  auto it = std::find_if(playerPanels.begin(), playerPanels.end(),
                         [panel](const pm::Ref<PlayerPanel>& p) { return p.get() == panel; });
  if (it == playerPanels.end()) return;
  // Keeps the panel alive after it has left the list and the held picks, the places that may hold
  // its other references.
  pm::Ref<PlayerPanel> removed = *it;
  std::erase_if(_heldPicks, [&](const auto& h) { return h.first == removed; });
  removed->removePlayer();
  it = playerPanels.erase(it);
  // Panels after the gap move one place to the left. Their `slot` stays as it was, so picks from
  // other machines still find them.
  for (; it != playerPanels.end(); ++it) (*it)->scroll(-PlayerPanel::SPACING);
}

void CharacterSelectState::processEvent(const NetworkEvent& event, SessionPtr session) {
  // The host's word that a machine left: every machine removes that machine's panels.
  if (event.kind == NetworkEventKind::LobbyAct && event.lobbyAction.kind == LobbyActionKind::ClientRemoved) {
    if (!fromHost(session) || !net().isNetworked() || isHost()) {
      refuse(session, "Ignored a machine's removal that did not come from the host");
      return;
    }
    const auto& sessions = net().getSessions();
    const int32_t index = event.lobbyAction.index;
    // Index 0 and this machine's own session are left alone, as is an index outside the list.
    if (index <= 0 || !MenuAction::inRange(index, sessions.size()) || sessions[static_cast<size_t>(index)] == net().localSession)
      return;
    SessionPtr lost = sessions[static_cast<size_t>(index)];
    lost->disconnect();
    removeMachine(lost);
    return;
  }
  SetupState::processEvent(event, session);
}

void CharacterSelectState::onNetDisconnect(SessionPtr session) {
  // Asked first, since losing the host ends more than one machine's panels and must not reach the
  // removal below.
  if (fromHost(session)) {
    onHostLost();
    return;
  }
  // Who plays is the host's list: a client keeps a lost machine's panels until the host removes
  // them; the host removes them and tells every machine.
  if (!session || (net().isNetworked() && !isHost())) return;
  if (net().isNetworked()) net().broadcastLobbyAction(LobbyAction::ClientRemoved(session->index));
  removeMachine(session);
}

void CharacterSelectState::removeMachine(const SessionPtr& session) {
  auto guard = pm::self(this);
  // Collected before removing, because `removePanel` erases from the list this loop walks.
  std::vector<PlayerPanel*> lost;
  for (const auto& panel : playerPanels)
    if (session && panel->sess == session) lost.push_back(panel.get());
  for (PlayerPanel* panel : lost) removePanel(panel);
  takeHeldPicks();
  // The lost players may have been the last ones missing picks, so their removal alone can
  // complete the screen.
  if (!_leaving) checkAllPicked();
}

void CharacterSelectState::inputDisconnectListener(pm::Ref<PlayerInputObject> input) {
  auto guard = pm::self(this);
  PlayerPanel* panel = panelFromInput(input);
  if (!panel) return;
  removePanel(panel);
  // The removed panel may have held the draft's turn, so waiting picks are tried again. If P1 has
  // all picks and P2, still short of one, unplugs, the check that follows starts the game for P1.
  takeHeldPicks();
  if (!_leaving) checkAllPicked();
}
