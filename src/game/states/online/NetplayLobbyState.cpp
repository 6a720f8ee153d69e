/*
 * Builds the lobby's widgets, lets idle controllers of this machine join and rebuilds the player
 * rows from the transport's sessions. The sessions decide what the grid shows: refreshGrid throws
 * the old rows out, makes new ones and counts them, and pollInput holds that count against the
 * maximum before it lets a controller in. Once tweenOut has set _leaving, update handles neither
 * joins nor removals, and a second tweenOut does nothing.
 */
#include "game/states/online/NetplayLobbyState.h"

#include <algorithm>

#include "game/GlurbInteractable.h"
#include "game/MenuMusic.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbUI/GlurbBackground.h"
#include "game/glurbUI/GlurbOblong.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/glurbUI/GlurbTitle.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/GlurbWindow.h"
#include "game/glurbUI/LocalizedSprite.h"
#include "game/networking/Networking.h"
#include "game/states/ScreenRoutes.h"
#include "game/states/online/LobbyPlayer.h"
#include "game/states/online/OnlineSlide.h"
#include "pebblemint/PmG.h"

PM_CLASS_DEF(NetplayLobbyState, PmState, "states.NetplayLobbyState")

Networking& NetplayLobbyState::net() { return Networking::get(); }

void NetplayLobbyState::construct(bool tweenBack) {
  _inTweenDelay = 0;
  _maxPlayerCount = net().lobbyInfo().maxPlayers;
  _tweenBack = tweenBack;
  PmG::autoPause = false;
  PmState::construct();
}

void NetplayLobbyState::slideIn(PmObject* piece) {
  // The delay grows before it is used: the first piece starts after 0.0125 s, the fifth after
  // 0.0625 s.
  _inTweenDelay += 0.0125;
  OnlineSlide::in(piece, _inTweenDelay, _tweenBack);
}

void NetplayLobbyState::create() {
  PmState::create();
  MenuMusic::start(1);
  _background = GlurbUI::getBackground(GlurbBgAnimation::Scroll);
  add(_background);
  _lobbyWindow = pm::make<GlurbWindow>(5, 8, 309, 163, GlurbWindowStyle::RedPlus);
  slideIn(_lobbyWindow.get());
  add(_lobbyWindow);
  auto banner = pm::make<LocalizedSprite>(160, 15, "Game_Lobby.png", true);
  _lobbyTitle = pm::make<GlurbTitle>("", 168, GlurbTitleTextColor::Salmon(),
                                     GlurbTitleBackground::of(GlurbTitleBackground::Kind::BlueBullseye),
                                     GlurbTitleStyle::Rounded, banner);
  _lobbyTitle->setPosition(76, 2);
  slideIn(_lobbyTitle.get());
  add(_lobbyTitle);
  // At least 66 wide, wider when the label's letters need it (it never wraps).
  _nameLabel = pm::make<GlurbOblong>("Room Name:", 0, 0xFF8F3D4Cu, true);
  if (_nameLabel->get_width() < 66) {
    _nameLabel->destroy();
    _nameLabel = pm::make<GlurbOblong>("Room Name:", 66, 0xFF8F3D4Cu, true);
  }
  _nameLabel->setPosition(13, 30);
  slideIn(_nameLabel.get());
  add(_nameLabel);
  const std::string room = net().lobbyInfo().name;
  _roomName = pm::make<GlurbOblong>(room, 0, 0x44000000u, true, true);
  // The room name starts at column 80, or one pixel after a label that needs more: a label 66 wide
  // gives 13 + 66 + 1 = 80, one 90 wide gives 104.
  _roomName->setPosition(std::max(80.0, 13 + _nameLabel->get_width() + 1), 30);
  slideIn(_roomName.get());
  add(_roomName);
  _playerGrid = pm::make<PmTypedSpriteGroup>(0, 0);
  slideIn(_playerGrid.get());
  add(_playerGrid);
  // Controllers that already play in the local session are kept off the unclaimed list, otherwise
  // a press could make them join a second time.
  std::vector<pm::Ref<PlayerInputObject>> playing;
  if (net().localSession) playing = net().localSession->localInputs();
  for (const auto& input : GlurbInputManager::inputs)
    if (std::find(playing.begin(), playing.end(), input) == playing.end()) _unclaimedInputs.push_front(input);
}

void NetplayLobbyState::destroy() {
  // Retired rows are no longer members of the grid, so the base class's destroy would not reach
  // them.
  retireRows();
  PmState::destroy();
  _background = nullptr;
  _lobbyWindow = nullptr;
  _lobbyTitle = nullptr;
  _nameLabel = nullptr;
  _roomName = nullptr;
  _playerGrid = nullptr;
  _unclaimedInputs.clear();
}

// Returns a list of its own, so a caller may take rows off the grid while it loops over the
// result.
std::vector<pm::Ref<LobbyPlayer>> NetplayLobbyState::rows() const {
  std::vector<pm::Ref<LobbyPlayer>> out;
  if (!_playerGrid || !_playerGrid->group) return out;
  for (const auto& member : *_playerGrid->group->members)
    if (auto row = pm::dynamicRef<LobbyPlayer>(member)) out.push_back(row);
  return out;
}

void NetplayLobbyState::retireRows() {
  // The list is moved out first: a row retired while these are being destroyed goes into the
  // emptied member and waits for the next step.
  auto retired = std::move(_retiredRows);
  _retiredRows.clear();
  for (const auto& row : retired) row->destroy();
}

void NetplayLobbyState::update(double elapsed) {
  retireRows();
  if (!_leaving) pollInput();
  // The flags were raised in an earlier step, as the rows update in the base call below. _leaving
  // is tested again for each row because a removal is virtual and may itself start the way out.
  for (const auto& row : rows())
    if (row->removePlayer && !_leaving) removePlayer(row->input);
  PmState::update(elapsed);
}

void NetplayLobbyState::pollInput() {
  for (auto it = _unclaimedInputs.begin(); it != _unclaimedInputs.end();) {
    auto input = *it;
    input->updateInputs();
    if (input->jumpPressed || input->swapPressed || input->startPressed) {
      // A full lobby refuses the press: the controller stays unclaimed and may join later.
      if (_playerCount >= _maxPlayerCount) {
        ++it;
        continue;
      }
      // The iterator moves on before addPlayer runs, and a std::list keeps it valid when that call
      // pushes other controllers to the front.
      it = _unclaimedInputs.erase(it);
      addPlayer(input);
    } else {
      ++it;
    }
  }
}

// This version puts the input into no session; it only rebuilds the grid from the sessions as they
// stand.
void NetplayLobbyState::addPlayer(const pm::Ref<PlayerInputObject>&) { refreshGrid(); }

void NetplayLobbyState::removePlayer(const PlayerInputSource& source) {
  if (source.isLocal() && source.input) {
    if (net().localSession) net().localSession->removeLocalPlayer(source.input);
    // The controller is unclaimed again, so a later press can bring it back in.
    _unclaimedInputs.push_front(source.input);
  }
  refreshGrid();
}

void NetplayLobbyState::refreshGrid() {
  if (!_playerGrid) return;
  // Old rows go for good, at the start of the next step (a row's own press may have called this in
  // the middle of its update): a row and the buttons it is linked with hold each other.
  for (const auto& row : rows()) {
    _playerGrid->remove(row, true);
    _retiredRows.push_back(row);
  }
  int32_t n = 0;
  for (const auto& session : net().getSessions()) {
    // Machines still connecting or already gone get no rows and so do not count towards the
    // maximum.
    if (!session || session->connectionPending() || session->disconnected()) continue;
    auto names = session->getPlayers();
    auto sources = session->getInputs();
    // Names and inputs come from two lists: only pairs are shown.
    const size_t pairs = std::min(names.size(), sources.size());
    for (size_t i = 0; i < pairs; ++i) {
      auto row = pm::make<LobbyPlayer>(names[i], sources[i], session);
      row->setPosition(16 + 98 * (n % 3), 51 + 14 * (n / 3));
      _playerGrid->add(row);
      ++n;
    }
  }
  _playerCount = n;
}

void NetplayLobbyState::tweenOut(bool goBack, const std::vector<PmObject*>& extra) {
  if (_leaving) return;
  _leaving = true;
  // A client's lobby leaves for the host's mode select: what the host sends from there waits for
  // the client's mode select. The host's lobby goes on taking its clients' lobby messages.
  if (!net().isServer()) net().holdEventsForNextScreen();
  GlurbInteractable::deselectOverride();
  std::vector<PmObject*> pieces = {_lobbyWindow.get(), _lobbyTitle.get(), _nameLabel.get(), _roomName.get(),
                                   _playerGrid.get()};
  pieces.insert(pieces.end(), extra.begin(), extra.end());
  double delay = 0;
  for (auto* piece : pieces) {
    OnlineSlide::out(piece, delay, goBack);
    delay += 0.025;
  }
  // The fifth piece starts at 0.1 s and slides for 0.5 s, so the lobby's own pieces are just out
  // at 0.6 s; pieces passed in `extra` start later still. The action holds a plain `this`, so it
  // must not outlive the state.
  OnlineSlide::after(0.6, [this, goBack] {
    if (goBack) onBack();
    else onStart();
  });
}

void NetplayLobbyState::onStart() { PmG::switchState(ScreenRoutes::gameMode()); }
