#pragma once
// NetplayLobbyState: the lobby screen every machine of an online game shows between joining and
// the game mode select: the lobby window, the title, the room name and a grid of LobbyPlayer rows
// (one per player of every connected machine, three to a line, the host's players first). Unclaimed
// controllers of this machine join by pressing jump, swap or start; a local player leaves by
// holding attack. The host lobby (ServerLobbyState) and the client lobby (ClientLobbyState) add
// the messages to the other machines through the virtual operations. `tweenOut` slides everything
// out and, 0.6 s later, calls `onBack` (going back) or switches to the game mode select. Main
// thread only; the transport's state (sessions, lobby record) is read through Networking::get().
#include <list>
#include <vector>

#include "core/Ref.h"
#include "game/glurbUI/GlurbBackground.h"
#include "game/glurbUI/GlurbOblong.h"
#include "game/glurbUI/GlurbTitle.h"
#include "game/glurbUI/GlurbWindow.h"
#include "game/networking/Networking.h"
#include "game/states/online/LobbyPlayer.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbInput/PlayerInputSource.h"
#include "pebblemint/PmState.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"


class NetplayLobbyState : public PmState {
  PM_CLASS(NetplayLobbyState)
 public:
  pm::Ref<GlurbBackground> _background;
  pm::Ref<GlurbWindow> _lobbyWindow;
  pm::Ref<GlurbTitle> _lobbyTitle;
  pm::Ref<GlurbOblong> _nameLabel;
  pm::Ref<GlurbOblong> _roomName;
  pm::Ref<PmTypedSpriteGroup> _playerGrid;
  int32_t _maxPlayerCount = 0;
  int32_t _playerCount = 0;
  std::list<pm::Ref<PlayerInputObject>> _unclaimedInputs;
  bool _tweenBack = false;
  double _inTweenDelay = 0;

  void construct(bool tweenBack = false);
  void create() override;
  void update(double elapsed) override;
  void destroy() override;

  virtual void addPlayer(const pm::Ref<PlayerInputObject>& input);
  virtual void removePlayer(const PlayerInputSource& source);
  virtual void refreshGrid();
  virtual void onBack() {}
  virtual void tweenOut(bool goBack, const std::vector<PmObject*>& extra = {});
  void onStart();
  void pollInput();
  // The rows of the grid, in grid order.
  std::vector<pm::Ref<LobbyPlayer>> rows() const;
  // Rows the grid no longer shows, destroyed at the start of the next step.
  std::vector<pm::Ref<LobbyPlayer>> _retiredRows;
  void retireRows();

  // The lobby is leaving (for the mode select, or back): from then on it takes no presses and, on
  // the host, no count changes (tweenOut sets it, once).
  bool leaving() const { return _leaving; }

 protected:
  Networking& net();
  // Slides a piece in by the lobby's rule (the delay grows by 0.0125 s per piece).
  void slideIn(PmObject* piece);

 private:
  bool _leaving = false;
};
