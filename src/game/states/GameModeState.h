#pragma once
// GameModeState: the game mode select. On the left one large button per mode (Elimination,
// Shuffle, MonoBattle, GlurbRush, Swap), a back button and, in a local game, an options button; on
// the right the title banner, a large glurb picture and a speech bubble. Selecting a button shows
// another random glurb and the button's description. Pressing a mode builds that mode's match
// settings and goes on: Elimination and Swap to the character select (zooming through the pressed
// button), Shuffle, MonoBattle and GlurbRush to the stage select (the buttons spiral away). Options
// opens the options screen, which comes back to a new mode select; back goes to the title.
//
// A local game uses the players' menu cursors (the shared cursors gather at the top right when the
// screen is made). Online the selection is directional and the host leads: it sends every
// selection (ModeSelect, null for the back button), every mode start (ConfirmMode, with the shared
// glurb order where the mode has one) and its return to the lobby (Back) as menu messages, and the
// other machines replay them. The host's back first asks the rendezvous server to list the game
// again, waiting at most RELIST_WAIT seconds. A client that loses the host stops online play and
// says so. Messages from other machines are checked: host-only actions from any other session and
// orders holding roster indices outside the roster are ignored, and a Shuffle announcement
// (ModeCharacters) is taken only when it fits the machine's players (one roster glurb each); what
// is refused is traced at the transport's refusal rate. Messages that come before the screen that
// takes them (another machine's Shuffle announcement before this machine's wait opened, its picks
// before the host's mode start: with three machines the host's message to this one may take longer
// than the host's pick and another machine's answer to it) are given back to the transport, which
// keeps them for the next screen's handlers (Networking::keepForNextHandlers).
//
// Pictures: every image in the "big glurb sprites" folder, listed from disk in name order; files
// that are not images are skipped. With fewer than two pictures the picture does not change (with
// none, none shows). Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "game/PlayerCursors.h"
#include "game/enums/GameMode.h"
#include "game/glurbUI/GlurbFancyButton.h"
#include "game/glurbUI/GlurbTitle.h"
#include "game/glurbUI/GlurbUI9SliceSprite.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/networking/MenuAction.h"
#include "game/networking/NetworkEvent.h"
#include "game/networking/Session.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/PmState.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"
#include "pebblemint/math/PmPoint.h"

class GameSettings;
class Networking;

class GameModeState : public PmState {
  PM_CLASS(GameModeState)
 public:
  // How far right of the button's middle the Monobattle label is centred (clear of the face's dots).
  static constexpr double MONO_LABEL_SHIFT = 12;
  static constexpr const char* BACK_BUTTON_BG = "assets/ui/back_button_bg.png";
  // The speech bubble's picture: 166 by 50, its body the top 42 rows, its tail the 8 under them.
  static constexpr int32_t BUBBLE_WIDTH = 166;
  static constexpr int32_t BUBBLE_HEIGHT = 50;
  static constexpr int32_t BUBBLE_TAIL = 8;
  // The longest wait for the rendezvous server's answer to the host's back, in seconds.
  static constexpr double RELIST_WAIT = 10.0;

  pm::Ref<GlurbTitle> title;
  std::vector<pm::Ref<PmSprite>> bigGlurbs;
  pm::Ref<PmSprite> visibleGlurb;
  pm::Ref<PmTypedSpriteGroup> speechBubble;
  // The bubble's picture, as tall as its description needs (at least the picture's own height).
  pm::Ref<GlurbUI9SliceSprite> speechBubbleBack;
  pm::Ref<LocalizedText> speechText;
  pm::Ref<GlurbFancyButton> _backButton;
  pm::Ref<GlurbFancyButton> _elimButton;
  pm::Ref<GlurbFancyButton> _shuffleButton;
  pm::Ref<GlurbFancyButton> _swapButton;
  pm::Ref<GlurbFancyButton> _monoButton;
  pm::Ref<GlurbFancyButton> _rushButton;
  pm::Ref<GlurbFancyButton> _optionsButton;
  std::vector<pm::Ref<GlurbFancyButton>> _easyButtons;
  pm::Ref<PlayerCursors> _cursors;
  bool _awaitingNATResponse = false;
  double _NATResponseTimer = 0;
  // The start offset of the next button's slide-in.
  double _slideCounter = -10;

  // The point around which the menu cursors gather, (298, 22).
  static PmPoint& cursorStart();
  // The transport a new screen speaks through; null: the game's own (tests give theirs).
  static inline Networking* network = nullptr;
  static Networking& transport();
  // This screen's transport.
  Networking& net() const { return *_net; }

  void construct();
  void create() override;
  void update(double elapsed) override;
  void destroy() override;

  // The selection feedback: a new picture and the description.
  void ChangeButton(std::optional<GameMode> mode, const std::string& text);
  void onElimination();
  void onSwap();
  // shared: the host's glurb order (online, on the other machines); null when pressed here.
  void onShuffle(const std::optional<std::vector<int32_t>>& shared);
  void onMonobattles(const std::optional<std::vector<int32_t>>& shared);
  void onGlurbRush(const std::optional<std::vector<int32_t>>& shared);
  void onModeWithSharedArray(const pm::Ref<GameSettings>& settings, GameMode mode,
                             const std::optional<std::vector<int32_t>>& shared);
  void onOptions();
  void onBack();
  void spiralOutTween(const pm::Ref<PmState>& next);
  void netTweenOut(std::function<void()> onDone);
  GlurbFancyButton* enumToButton(std::optional<GameMode> mode) const;
  void processEvent(const NetworkEvent& event, SessionPtr session);
  void processMenuAction(const MenuAction& action, SessionPtr session = nullptr);
  void processConfirm(GameMode mode, const std::optional<std::vector<int32_t>>& order);
  void onNetDisconnect(SessionPtr session);
  void processRegResponse(std::optional<int32_t> response);

  // The pictures of a folder (an asset id ending in "/"), in name order, placed below the screen.
  static std::vector<pm::Ref<PmSprite>> loadPictures(const std::string& folder);
  // One independently shuffled order of every roster index per player.
  static std::vector<std::vector<int32_t>> makeShuffleOrders(int32_t players);
  // The number of picks per player of an Elimination game with these settings.
  static int32_t eliminationSlots(const GameSettings& settings);

 private:
  pm::Ref<GlurbFancyButton> makeButton(const std::string& image, int32_t x, int32_t y, int32_t width,
                                       int32_t height, GlurbButtonFillMode fill, const std::string& label,
                                       GlurbInteractable::Action onPress, std::optional<GameMode> mode,
                                       const std::string& description);
  void slideIn(GlurbFancyButton* button);
  // Makes the bubble as tall as the description it shows: its body grows downwards, the tail stays
  // under it.
  void fitSpeechBubble();
  // Sends the picture, the bubble and the title away; `done` runs when the title is gone.
  void tweenOutPieces(std::function<void()> done);
  // The host's way back to its lobby with this lobby index.
  std::function<void()> backToLobby(int32_t lobbyIndex);
  // The host's lobby with its lobby index, a client's lobby without one.
  static pm::Ref<PmState> lobby(std::optional<int32_t> lobbyIndex);

  Networking* _net = nullptr;
};
