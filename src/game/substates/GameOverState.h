#pragma once
// GameOverState: the overlay the match opens over itself when a result is declared. It shows the
// result (a title, an optional subtitle, the winner's portrait), a ticker of awards drifting from
// right to left, one every 1 to 2 s for one player after the other (the first 3 s after opening,
// for a random player), and three choices confirmed by holding a button for 0.75 s: attack for a
// rematch with the same settings, jump for a new game, start for the main menu. The match keeps
// stepping underneath (its `persistentUpdate` is set), so the end-of-match slow motion plays out.
//
// Awards compare the players' statistics of the match (sums over each player's per-glurb
// records): rare ones (DESTROYER, COWARD) alternate with common ones for a player who qualifies.
// Award icons are recycled from a group of 6 per player, even while still on screen.
//
// Offline every local player may choose. Online only the host's players choose: each step's hold
// progress is broadcast and the other machines' buttons fill in step with it; a rematch or a new
// game is confirmed to everybody at once, and the way back to the lobby first renews the lobby's
// registration with the rendezvous server (at most 10 s, during which no input is read): with an
// answer everybody goes to the lobby, without one the game is disbanded and everybody goes to the
// title. Game-end messages are taken from the host's session only (others are traced and
// dropped). A client that loses the host leaves online play and shows "Lost connection to
// server", whose OK leads to the online menu; a client whose host was already gone when the
// overlay opened is offline and offers only the menu choice.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/networking/EndOption.h"
#include "game/networking/NetworkEvent.h"
#include "game/networking/Session.h"
#include "game/networking/TraceRate.h"
#include "pebblemint/PmSubState.h"
#include "pebblemint/system/PmBGSprite.h"
#include "pebblemint/text/PmText.h"

class GameSettings;
class GameState;
class GlurbCharacter;
class Networking;

class PmSprite;
class PmTypedGroup;

class GameOverState : public PmSubState {
  PM_CLASS(GameOverState)
 public:
  static constexpr double HOLD_TIME = 0.75;

  // One award as shown: the text (translated, placeholders filled), the icon frame, and whether
  // it came from the rare list.
  struct Award {
    std::string text;
    int32_t frame = 0;
    bool rare = false;
  };

  // The finished match (a back-reference: the match owns this overlay).
  GameState* _parent = nullptr;
  std::vector<pm::Ref<GlurbCharacter>> charArray;
  pm::Ref<GameSettings> gameSettings;
  pm::Ref<PmTypedGroup> awards;
  pm::Ref<PmTypedGroup> awardIcons;
  pm::Ref<LocalizedText> winText;
  std::string _winTextStr;
  pm::Ref<LocalizedText> winSubtitle;
  std::string _winSubStr;
  pm::Ref<PmSprite> winCharIcon;
  // The result's title and subtitle as drawn: their letters' width and band, with a pixel of
  // outline and one of room around. A glurb's tag that meets one is hidden while it does (the end
  // punch's slow motion leaves the glurbs where they stand, or in the air, for its first seconds;
  // a tag stood on the title's letters); the match hid none of these. So is the tag of a glurb
  // standing behind the choices' bar (half of its body or more below the bar's top): the bar
  // covers the glurb, and its tag would float over the bar alone.
  struct ResultBox {
    double x0, y0, x1, y1;
  };
  std::vector<ResultBox> resultBoxes;
  std::vector<pm::Ref<PmText>> hiddenTags;
  void hideTagsOverTheResult();
  int32_t _winCharIndex = -1;
  pm::Ref<PmSprite> btnRematch;
  pm::Ref<PmSprite> btnNewgame;
  pm::Ref<PmSprite> btnMenu;
  // The band the three choices stand on, across the bottom of the screen from CHOICES_Y (its dark
  // rim and lilac line on top); their labels end CHOICES_MARGIN pixels inside the screen.
  pm::Ref<PmSprite> choicesBar;
  // Each choice's icon, left of its label (the rematch's, the new game's, the menu's; only the
  // menu's where the host is gone).
  std::vector<pm::Ref<PmSprite>> choiceIcons;
  static constexpr double CHOICES_Y = 149;
  static constexpr double CHOICES_MARGIN = 6;
  double rematchHold = 0;
  double newGameHold = 0;
  double mainMenuHold = 0;
  std::vector<bool> previousAwardWasGlobal;
  // Awards run along the two lanes that stay clear of everything the overlay shows over the whole
  // width of the screen: the top (the match's clock gives way to them while the overlay is open)
  // and the band between the trophy and the choices' bar. An award (its icon, then its text)
  // appears whole AWARD_EDGE pixels inside the right edge and goes when it reaches the left one,
  // so none is ever shown cut. It takes the next lane in turn, or the other one, where the last
  // award has moved at least AWARD_GAP pixels clear of its place; while neither has, it waits (and
  // so does the next one).
  // The lanes' tops for the Latin letters; awardLaneY gives a lane's top in the language's script.
  static constexpr double AWARD_LANES[] = {0, 131};
  static constexpr double AWARD_EDGE = 2;
  static constexpr double AWARD_GAP = 12;
  // The icon's left, before the text's: its 18 pixels and a gap of 2 before the text's outline.
  static constexpr double AWARD_ICON_OFFSET = 20;
  static constexpr double AWARD_SPEED = 55;
  // Where an award on `lane` stands: the top lane at the screen's top; on the lower one the letters
  // end where the Latin capitals do (two rows of the text's top and ten of letters below the lane),
  // so a script with taller letters (Japanese, Chinese: they end five rows lower) stands higher
  // and its outline keeps clear of the choices' bar.
  static double awardLaneY(size_t lane);
  int32_t nextAwardLane = 0;
  pm::Ref<LocalizedText> laneLast[std::size(AWARD_LANES)];
  // The award made and not placed yet (no lane had room), with its icon frame.
  pm::Ref<LocalizedText> pendingAward;
  int32_t pendingFrame = 0;
  double awardTimer = 3;
  int32_t lastAwarded = 0;
  bool _headlessSession = false;
  // The host waits for the rendezvous server's answer, and how long it has waited.
  bool _awaitingNATResponse = false;
  // The trace lines of messages that are no game end action (a peer may keep sending its reports
  // while the result shows): at a bounded rate.
  TraceRate _otherMessages{[](uint64_t n) {
    return "Got " + std::to_string(n) + " more messages that were no Game End action without a trace line";
  }};
  double _NATResponseTimer = 0;
  // A choice has been carried out (its screen is on the way): a button still held afterwards
  // chooses nothing more (a second lobby transfer would list the game twice).
  bool _decided = false;
  static constexpr double NAT_RESPONSE_WAIT = 10;
  // How the host asks the rendezvous server to list the lobby again (the answer: the lobby index
  // or nothing); unset, the transport's rendezvous session is asked. Tests set their own.
  std::function<void(std::function<void(std::optional<int32_t>)>)> renewRegistration;

  // Puts the pending award on a lane with room for it; false while none has.
  bool placeAward();

  void construct(GameState* match = nullptr, const std::string& title = "", const std::string& subtitle = "",
                 int32_t portrait = -1);
  void destroy() override;
  void update(double elapsed) override;
  void create() override;

  // Shows one award for the player in `slot`.
  void makeAward(int32_t slot);
  // The award the player in `slot` gets this time, given whether its previous award was rare
  // (draws one number from PmG.random).
  // Online (host): the menu choice confirmed; renews the lobby's registration.
  void startLobbyTransfer();
  void processRegResponse(std::optional<int32_t> answer);
  // Online handlers (registered in `create`, dropped at the next state switch).
  void processEvent(const NetworkEvent& event, SessionPtr session);
  void processGameEndAction(const GameEndAction& action);
  void onNetDisconnect(SessionPtr session);
  // The frame of the button sheet a client shows for the host's hold progress `p`: 1 to 11.
  static int32_t progressFrame(double p);

  static Award chooseAward(const std::vector<pm::Ref<GlurbCharacter>>& players, int32_t slot, bool previousWasRare);

 private:
  // One choice's step: hold time, progress broadcast, button animation; true when confirmed.
  bool stepChoice(bool wanted, double& hold, EndOption option, PmSprite* button, double elapsed);
  PmSprite* buttonOf(EndOption option) const;
  void dropNetHandlers();
  // The transport the handlers were registered with.
  Networking* _net = nullptr;
};
