#pragma once
// CharacterSelectState: the screen on which every player picks the glurbs they will fight with, a
// fixed number each (`maxCharSlots`), before the stage select. A window holds a grid of 32 glurb
// buttons (rows of 9, 9, 9 and 5, the last centred) in the order of the select order file; along
// the bottom edge one player panel per player collects that player's picks. Without draft every
// player picks until full; with draft the players pick one at a time in snake order. When every
// panel is full the picks go into the match settings and the screen leaves for the stage select;
// the back button leaves for the game mode select.
//
// Local games: every player steers a menu cursor. Online games: directional navigation on every
// machine; highlights (CharSelect), picks (ConfirmChar) and the host's return (Back) travel as
// menu actions, so that every machine applies the same picks to the same panels. A pick travels
// only once its own machine took it (a press out of turn or on a full panel goes nowhere). A
// panel or slot a message names that does not exist here is ignored, and so is a pick for a panel
// whose player sits at another machine than the sender's; Back is taken from the host alone. A
// highlight is shown only from the machine whose player holds the draft's turn (no local player
// navigates then), so no other machine moves what a local player's confirm picks; without draft
// other machines' highlights are not shown. Each
// remote panel knows the session of its player. Who plays is the host's list: the host removes a
// lost machine's panels and tells every machine (ClientRemoved); a client removes them only on that
// word (it keeps a machine it lost on its own). A pick names the panel's place in the list the
// screen was made from (`PlayerPanel::slot`), so it reaches its panel after another left. With draft,
// a pick that arrives before its panel's turn (another machine's pick for the turn before is still
// on its way) is held and taken when the turn comes, up to the picks the panel still lacks.
//
// The select order file holds one roster name per line; its first 32 lines fill the grid. A name
// not in the roster, a missing file or one of fewer than 32 lines stops the building of the screen
// with an error (the data is broken).
//
// Once the 0.8-s out-transition has started the screen takes no more presses (picks, returns,
// info cards).
#include <cstdint>
#include <string>
#include <vector>

#include "core/Callback.h"
#include "core/Ref.h"
#include "game/CharacterData.h"
#include "game/GameSettings.h"
#include "game/PlayerCursors.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbUI/GlurbSimpleButton.h"
#include "game/glurbUI/GlurbWindow.h"
#include "game/glurbUI/LocalizedSprite.h"
#include "game/states/CharacterButton.h"
#include "game/states/PlayerPanel.h"
#include "game/states/SetupState.h"

class CharacterSelectState : public SetupState {
  PM_CLASS(CharacterSelectState)
 public:
  static constexpr double CURSOR_START_X = 298;
  static constexpr double CURSOR_START_Y = 22;
  static constexpr const char* SELECT_ORDER = "assets/ui/Character Select/select_order.txt";
  static constexpr const char* ICON_SHEET = "assets/ui/Character Select/character_icons.png";
  static constexpr const char* BACK_BUTTON = "assets/ui/shared/Buttons/Back_Button_33x21.png";
  static constexpr const char* TITLE_IMAGE = "Glurb_Select.png";
  static constexpr int32_t SLOTS = 32;
  static constexpr int32_t ROW_LENGTH = 9;
  static constexpr int32_t OUT_SEED = 413;

  std::vector<pm::Ref<PlayerPanel>> playerPanels;
  pm::Ref<GlurbWindow> window;
  pm::Ref<LocalizedSprite> title;
  std::vector<std::vector<pm::Ref<CharacterButton>>> charButtons;
  pm::Ref<GlurbSimpleButton> backButton;
  pm::Ref<PlayerCursors> cursors;
  int32_t maxCharSlots = 0;
  bool draftPick = false;
  pm::Ref<GameSettings> gameSettings;
  // Set when the out-transition starts.
  bool _leaving = false;

  void construct(int32_t maxCharSlots = 0, const pm::Ref<GameSettings>& gameSettings = nullptr);
  void create() override;
  void destroy() override;

  void setInput(const pm::Ref<PlayerInputObject>& input);
  PlayerPanel* panelFromInput(const pm::Ref<PlayerInputObject>& input) const;
  void checkAllPicked();
  void confirmCharacter(const pm::Ref<CharacterData>& data, const pm::Ref<PlayerInputObject>& input);
  void netConfirm(int32_t character, int32_t panel);
  void scrollPlayerPanels(bool toLeft);
  void restoreInputs();
  void onPlay();
  void onBack();
  void tweenOut(const pm::Ref<PmState>& next);
  void processMenuAction(const MenuAction& action, SessionPtr session) override;
  // The panel holding the draft's turn; null without draft or once no panel holds it.
  PlayerPanel* turnHolder() const;
  void onNetDisconnect(SessionPtr session);
  // The host's ClientRemoved (from the host only); the rest as every setup screen.
  void processEvent(const NetworkEvent& event, SessionPtr session);
  // Removes the panels of that machine's players.
  void removeMachine(const SessionPtr& session);
  // The panel made in that place of the list, if it is still there.
  PlayerPanel* panelInSlot(int32_t slot) const;
  void inputDisconnectListener(pm::Ref<PlayerInputObject> input);

  // The roster entries of the grid's 32 slots, from the select order text (absent: no file).
  // Raises pm::Error for a missing file, a short one or a name not in the roster.
  static std::vector<pm::Ref<CharacterData>> readSelectOrder(const std::optional<std::string>& text);
  // The top-left corner of a grid slot.
  static int32_t slotX(int32_t slot);
  static int32_t slotY(int32_t slot);

 private:
  pm::Callback<void(pm::Ref<PlayerInputObject>)> _disconnectListener;
  pm::Callback<void()> _dropDisconnectListener;

  // Picks of other machines held for their panel's turn (draft), in arrival order.
  std::vector<std::pair<pm::Ref<PlayerPanel>, int32_t>> _heldPicks;

  void buildGrid();
  void removePanel(PlayerPanel* panel);
  // Takes the held picks whose panel has the turn, until none has.
  void takeHeldPicks();
  void dropListeners();
};
