/*
 * Shows a match's result over the still running match, sends a ticker of player awards across the
 * screen and lets the players choose what follows. Each update moves the ticker on, then reads the
 * local inputs; a choice must be held for HOLD_TIME before it counts. Offline or on the host the
 * choice is made here and broadcast, while a client follows the host's progress, confirm and
 * disband messages. Going back to the lobby online first waits for a registration answer, with a
 * time limit. `_decided` and `_awaitingNATResponse` keep a choice from being made twice.
 */
#include "game/substates/GameOverState.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/Trace.h"
#include "game/CharacterDataMap.h"
#include "game/GameSettings.h"
#include "game/GlurbCharacter.h"
#include "game/GlurbUtil.h"
#include "game/JigglySprite.h"
#include "game/enums/GlurbInputButton.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbUI/GlurbPopoverOptions.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/networking/GameEndAction.h"
#include "game/networking/NATPunchSession.h"
#include "game/networking/Networking.h"
#include "game/networking/Session.h"
#include "game/states/GameState.h"
#include "game/states/ScreenRoutes.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/text/PmTextBorderStyle.h"

PM_CLASS_DEF(GameOverState, PmSubState, "substates.GameOverState")

namespace {

// One column of the choices bar. The offset is the column's left edge in pixels, and iconFrame
// picks its picture in the icon sheet.
struct Choice {
  const char* label;
  const char* onlineLabel;
  GlurbInputButton button;
  const char* image;
  double offset;
  int32_t iconFrame;
};

// The order is relied on in create: it indexes the buttons as rematch, new game and menu, and
// starts at entry 2 when only the menu is offered.
const Choice kChoices[3] = {
    {"Rematch", "Rematch", GlurbInputButton::Attack, "assets/ui/button_attack.png", 0, 0},
    {"New Game", "New Game", GlurbInputButton::Jump, "assets/ui/button_jump.png", 97, 1},
    {"Main Menu", "Game Lobby", GlurbInputButton::Start, "assets/ui/button_start.png", 205, 2},
};


pm::Ref<PmSprite> animatedSprite(double x, double y, const char* image, int32_t w, int32_t h) {
  auto s = pm::make<PmSprite>(x, y);
  s->loadGraphic(pm::Dynamic(std::string(image)), true, w, h);
  return s;
}

// The sums over one player's per-glurb records.
struct Totals {
  double kos = 0, air = 0, jumps = 0, standing = 0, attacks = 0;
};

// Adds up a player's records, one per glurb. Both the log line and the awards use these sums, so
// equal records give exactly equal totals and can be compared with ==.
Totals totalsOf(const GlurbCharacter& g) {
  Totals t;
  for (const auto& s : g.stats) {
    t.kos += s->KOs;
    t.air += s->timeInAir;
    t.jumps += s->timesJumped;
    t.standing += s->timeStanding;
    t.attacks += s->timesAttacked;
  }
  return t;
}

std::string rosterName(int32_t index) {
  CharacterData* d = CharacterDataMap::get_Instance()->at(index);
  return LocalizationStrings::getTranslation(d ? d->name : std::string());
}

}  // namespace

void GameOverState::construct(GameState* match, const std::string& title, const std::string& subtitle,
                              int32_t portrait) {
  _parent = match;
  _winTextStr = title;
  _winSubStr = subtitle;
  _winCharIndex = portrait;
  if (match) {
    charArray = match->charArray;
    gameSettings = match->gameSettings;
    // The match goes on updating behind this sub-state instead of freezing.
    match->persistentUpdate = true;
  }
  // The result in the log: a line for the match and one a player (stocks left, score, knock-outs
  // dealt, still in, out, or left with its machine), to read a session afterwards and to compare
  // the machines of an online match.
  PM_TRACE("Match over: " + title + (subtitle.empty() ? std::string() : " | " + subtitle));
  for (const auto& g : charArray) {
    if (!g) continue;
    // A whole number for the log; std::to_string would print the double with six decimals.
    const auto kos = static_cast<int64_t>(totalsOf(*g).kos);
    PM_TRACE("Match over: " + g->tag() + " stock " + std::to_string(static_cast<int32_t>(g->health)) +
             " score " + std::to_string(g->score) + " kos " + std::to_string(kos) +
             (g->leftMatch ? " left"
              : g->alive   ? " in"
                           : " out"));
  }
  PmSubState::construct(0);
}

void GameOverState::destroy() {
  dropNetHandlers();
  renewRegistration = nullptr;
  // An answer still under way holds a reference to this state and may come after destroy; with the
  // flag cleared, processRegResponse ignores it.
  _awaitingNATResponse = false;
  PmSubState::destroy();
  charArray.clear();
  gameSettings = nullptr;
  awards = awardIcons = nullptr;
  pendingAward = nullptr;
  for (auto& last : laneLast) last = nullptr;
  winText = winSubtitle = nullptr;
  resultBoxes.clear();
  hiddenTags.clear();
  winCharIcon = btnRematch = btnNewgame = btnMenu = choicesBar = nullptr;
  choiceIcons.clear();
  _parent = nullptr;
}

void GameOverState::create() {
  PmSubState::create();
  auto& net = Networking::get();
  // A client whose host is already gone has nobody left to decide for it. It leaves the network
  // here, before the handlers are registered, and is later offered the main menu alone.
  if (net.isNetworked() && !net.isServer() && !net.getSessions().empty() &&
      (net.getSessions().front()->disconnected() || (_parent && _parent->hostLost))) {
    _headlessSession = true;
    net.disconnect();
  }
  // Remembered so that dropNetHandlers removes the handlers from the same transport they were
  // given to.
  _net = &net;
  net.setStateHandlers(pm::bind(this, &GameOverState::processEvent), pm::bind(this, &GameOverState::onNetDisconnect));
  net.setFastSend(false);

  size_t n = _parent ? _parent->get_inputArray().size() : charArray.size();
  awards = pm::make<PmTypedGroup>();
  add(awards);
  // Room for six icons a player, 24 for four players; placeAward takes them by recycling.
  awardIcons = pm::make<PmTypedGroup>(static_cast<int32_t>(6 * n));
  add(awardIcons);
  previousAwardWasGlobal.assign(n, false);
  // A random start for the round: the first award goes to the player after this one.
  lastAwarded = PmG::random->int_(0, static_cast<int32_t>(n) - 1);

  auto branch = animatedSprite(94, 48, "assets/ui/happybranch.png", 133, 86);
  // Frame 0 is listed 14 times, a rest of 0.7 s at 20 frames a second, before frames 1 to 29 play;
  // the whole loop of 43 frames takes 2.15 s.
  std::vector<int32_t> sparkle(14, 0);
  for (int32_t f = 1; f <= 29; ++f) sparkle.push_back(f);
  branch->animation->add("sparkle", sparkle, 20, true);
  branch->animation->play(std::string("sparkle"));
  add(branch);
  auto cup = animatedSprite(141, 42, "assets/ui/happycup.png", 41, 38);
  std::vector<int32_t> cupFrames;
  for (int32_t f = 0; f <= 15; ++f) cupFrames.push_back(f);
  cup->animation->add("sparkle", cupFrames, 15, true);
  cup->animation->play(std::string("sparkle"));
  add(cup);
  auto stars = animatedSprite(129, 61, "assets/ui/happystars.png", 65, 20);
  stars->animation->add("jump", {0, 0, 0, 0, 0, 1, 2, 3, 2, 1}, 10, true);
  stars->animation->play(std::string("jump"));
  add(stars);

  choicesBar = pm::make<PmSprite>(0, CHOICES_Y);
  choicesBar->loadGraphic(pm::Dynamic(std::string("assets/ui/navigation_bg.png")));
  add(choicesBar);

  // Read after the disconnect above, so the labels follow the state the network is in now.
  bool online = net.isNetworked();
  std::vector<pm::Ref<PmSprite>> buttons;
  for (int32_t c = _headlessSession ? 2 : 0; c < 3; ++c) {
    const Choice& choice = kChoices[c];
    double o = choice.offset;
    // Within the bar: the icon beside two rows, the label over the button and its name. The icon's
    // frame (its pictures reach its right edge: the new game's plus, the rematch's arrow) ends a
    // clear column before the label's outline: the Japanese and Chinese letters reach down to the
    // plus's arm, and the Latin letters' outline touched it.
    auto icon = animatedSprite(o + 5, CHOICES_Y + 8, "assets/ui/results_icons.png", 20, 18);
    icon->animation->set_frameIndex(choice.iconFrame);
    add(icon);
    choiceIcons.push_back(icon);
    auto label = GlurbUI::makeLocTextSmall(o + 27, CHOICES_Y + 1, 0, online ? choice.onlineLabel : choice.label);
    label->setBorderStyle(PmTextBorderStyle::OUTLINE, 0xff5654a9, 1, 1);
    // A long label (the last one in some languages) moves left to end a letter's room inside the
    // screen, and its icon with it (clear of the label).
    const double overhang = label->x + label->get_textSpriteWidth() - (PmG::width - CHOICES_MARGIN);
    // A label ending 6 pixels too far moves 6 to the left together with its icon, which keeps the
    // 22 pixels between their left edges (27 - 5).
    if (overhang > 0) {
      label->set_x(label->x - overhang);
      icon->set_x(icon->x - overhang);
    }
    add(label);
    // The button's name, as the pause and the binding editor name it.
    add(GlurbUI::makeLocTextSmall(o + 40, CHOICES_Y + 14, 0, glurbInputButtonNameKey(choice.button)));
    auto button = animatedSprite(o + 27, CHOICES_Y + 14, choice.image, 18, 15);
    // Three blocks of five frames, one block per button. For the second button this gives 0 0 0 0
    // 0, 0 1 1 1 1, 0 0 0 0 0: at 2 frames a second a loop of 7.5 s in which the buttons are
    // pressed one after the other, 2 s each.
    std::vector<int32_t> prompt;
    for (int32_t k = 0; k < 3; ++k) {
      prompt.push_back(0);
      for (int32_t r = 0; r < 4; ++r) prompt.push_back(k == c ? 1 : 0);
    }
    button->animation->add("prompt", prompt, 2, true);
    // Frames 1 to 11 are the filling of the button; progressFrame picks from the same range for a
    // client.
    button->animation->add("hold", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 15, false);
    button->animation->play(std::string("prompt"));
    add(button);
    buttons.push_back(button);
  }
  // With the menu as the only choice, all three references point to its button, so code that uses
  // any of them still finds one.
  if (buttons.size() == 1) {
    btnRematch = btnNewgame = btnMenu = buttons.front();
  } else {
    btnRematch = buttons[0];
    btnNewgame = buttons[1];
    btnMenu = buttons[2];
  }

  winText = GlurbUI::makeLocTextLarge(0, 74, PmG::width, _winTextStr, true);
  winText->set_alignment("center");
  winText->setBorderStyle(PmTextBorderStyle::OUTLINE, 0xff5654a9, 1, 1);
  add(winText);
  winSubtitle = GlurbUI::makeLocTextLarge(0, 107, 320, _winSubStr, true);
  winSubtitle->setBorderStyle(PmTextBorderStyle::OUTLINE, 0xff5654a9, 1, 1);
  winSubtitle->set_alignment("center");
  add(winSubtitle);
  // Without a subtitle the title moves down from 74 to 84. This has to come before the boxes
  // below, which read its y.
  if (_winSubStr.empty()) winText->set_y(84);
  const GlurbUI::LetterBand band = GlurbUI::largeLetterBand();
  for (const auto& [str, y] : {std::pair{_winTextStr, winText->y}, std::pair{_winSubStr, winSubtitle->y}}) {
    if (str.empty()) continue;
    // The shown texts have fields as wide as the screen, so a throwaway text without a field width
    // is made to measure the letters themselves.
    const double w = GlurbUI::makeLocTextLarge(0, 0, 0, str, true)->get_textSpriteWidth();
    // On a screen 320 wide, a text of 101 starts at floor(109.5) = 109, and its box with the
    // margin of 2 runs from 107 to 212.
    const double x0 = std::floor((PmG::width - w) / 2);
    resultBoxes.push_back({x0 - 2, y + band.top - 2, x0 + w + 2, y + band.top + band.rows + 2});
  }
  hideTagsOverTheResult();

  // The match's clock gives way to the awards' top lane.
  if (_parent && _parent->timerBackground) _parent->timerBackground->set_visible(false);
  if (_parent && _parent->timeDisplay) _parent->timeDisplay->set_visible(false);

  winCharIcon = animatedSprite(152, 29, "assets/ui/Character Select/characters_small.png", 19, 19);
  // A negative index means that there is no portrait to show.
  if (_winCharIndex < 0) winCharIcon->set_visible(false);
  else winCharIcon->animation->set_frameIndex(_winCharIndex);
  add(winCharIcon);
}

// Runs at creation and again in each update, because the glurbs keep moving. hiddenTags holds just
// the tags hidden here, so a tag that something else has hidden is not brought back by mistake.
// Boxes that merely touch at an edge do not count as meeting.
void GameOverState::hideTagsOverTheResult() {
  auto meets = [this](PmText& tag) {
    for (const ResultBox& b : resultBoxes)
      if (tag.x < b.x1 && tag.x + tag.get_width() > b.x0 && tag.y < b.y1 && tag.y + tag.get_height() > b.y0) return true;
    return false;
  };
  // The bar covers a glurb with half of its body or more below the bar's top.
  auto behindTheBar = [this](GlurbCharacter& g) {
    return choicesBar && choicesBar->visible && g.y + g.get_height() / 2 >= choicesBar->y;
  };
  for (const auto& g : charArray) {
    PmText* tag = g ? g->textBox.get() : nullptr;
    if (!tag) continue;
    auto hidden = std::find(hiddenTags.begin(), hiddenTags.end(), g->textBox);
    if (meets(*tag) || behindTheBar(*g)) {
      if (tag->visible && hidden == hiddenTags.end()) {
        tag->set_visible(false);
        hiddenTags.push_back(g->textBox);
      }
    } else if (hidden != hiddenTags.end()) {
      // Shown again unless the glurb has gone meanwhile (a knock-out hides its tag too).
      if (g->alive && !g->waitToRespawn) tag->set_visible(true);
      hiddenTags.erase(hidden);
    }
  }
}

void GameOverState::update(double elapsed) {
  // Holds the state for the whole call, since a choice below can replace the screen and release
  // it.
  auto guard = pm::self(this);
  PmSubState::update(elapsed);
  hideTagsOverTheResult();

  // The ticker's clock stands still while an award waits for room.
  if (pendingAward) {
    placeAward();
  } else {
    awardTimer -= elapsed;
    if (awardTimer < 0 && !charArray.empty()) {
      // The pause of 1 to 2 s is added to the remainder instead of replacing it: -0.02 plus 1.5
      // gives 1.48, so late frames do not add up.
      awardTimer += PmG::random->float_(1, 2);
      // Players take turns: with four of them, slot 3 is followed by slot 0.
      lastAwarded = (lastAwarded + 1) % static_cast<int32_t>(charArray.size());
      makeAward(lastAwarded);
    }
  }
  // The title jiggles shortly before the next award is due; the test for 0 keeps a jiggle under
  // way from being started again.
  if (awardTimer > 0.3 && awardTimer < 0.6 && winText->jiggleInertia == 0) winText->jiggle(0.5);

  // An award goes, whole, when its icon reaches the left edge.
  std::vector<pm::Ref<PmBasic>> gone;
  // Collected first and removed afterwards, so the group does not change while it is being walked.
  awards->forEach([&](PmBasic* m) {
    auto* t = dynamic_cast<LocalizedText*>(m);
    if (t && t->x - AWARD_ICON_OFFSET < AWARD_EDGE) gone.emplace_back(m);
  });
  for (const auto& t : gone) {
    awards->remove(t, true);
    // kill() also clears the alive flag, by which placeAward sees that the lane's last text is
    // gone.
    t->kill();
  }
  // Icons are killed but stay in their group, where recycle can find them again.
  awardIcons->forEach([](PmBasic* m) {
    auto* s = dynamic_cast<PmSprite*>(m);
    if (s && s->alive && s->x < AWARD_EDGE) s->kill();
  });

  // While the registration answer is awaited the ticker runs on but no input is read. When the
  // time is up, a missing answer is passed on, which disbands the game.
  if (_awaitingNATResponse) {
    _NATResponseTimer += elapsed;
    if (_NATResponseTimer >= NAT_RESPONSE_WAIT) processRegResponse(std::nullopt);
    return;
  }
  if (_decided) return;

  auto& net = Networking::get();
  // Offline the players here decide, online the host's. On a client the loop below does no more
  // than jiggle the player's awards.
  bool decides = !net.isNetworked() || net.isServer();
  bool wantMenu = false, wantRematch = false, wantNewGame = false;
  std::vector<PlayerInputSource> inputs = _parent ? _parent->get_inputArray() : std::vector<PlayerInputSource>{};
  for (size_t i = 0; i < inputs.size(); ++i) {
    // Remote players' inputs are skipped, so a choice comes from this machine's own controls.
    if (!inputs[i].isLocal() || !inputs[i].input) continue;
    PlayerInputObject* in = inputs[i].input.get();
    in->updateInputs();
    // This reacts to the moment of a press, whereas the choices below look at buttons being held.
    if (in->attackPressed || in->jumpPressed || in->swapPressed) {
      int32_t id = static_cast<int32_t>(i);
      awards->forEach([id](PmBasic* m) {
        if (auto* t = dynamic_cast<LocalizedText*>(m); t && t->ID == id) t->jiggle(0.5);
      });
      awardIcons->forEach([id](PmBasic* m) {
        if (auto* s = dynamic_cast<JigglySprite*>(m); s && s->ID == id) s->jiggle(0.5);
      });
    }
    if (!decides) continue;
    if (_headlessSession) {
      // With one choice left, any of the three buttons leads to the menu.
      wantMenu = wantMenu || in->startDown || in->attackDown || in->jumpDown;
    } else {
      wantMenu = wantMenu || in->startDown;
      wantRematch = wantRematch || in->attackDown;
      wantNewGame = wantNewGame || in->jumpDown;
    }
  }

  // Online the lobby cannot open yet: the transfer starts and the screen changes only in
  // processRegResponse. Offline the title follows at once.
  if (stepChoice(wantMenu, mainMenuHold, EndOption::Lobby, btnMenu.get(), elapsed)) {
    _decided = true;
    if (net.isNetworked()) {
      startLobbyTransfer();
      return;
    }
    ScreenRoutes::goToTitle();
  }
  if (stepChoice(wantRematch, rematchHold, EndOption::Rematch, btnRematch.get(), elapsed)) {
    _decided = true;
    // The clients are told before this machine changes its screen.
    net.broadcastGameEndAction(GameEndAction::Confirm(EndOption::Rematch));
    PmG::switchState(ScreenRoutes::stageSelect(gameSettings));
  }
  if (stepChoice(wantNewGame, newGameHold, EndOption::NewGame, btnNewgame.get(), elapsed)) {
    _decided = true;
    net.broadcastGameEndAction(GameEndAction::Confirm(EndOption::NewGame));
    PmG::switchState(ScreenRoutes::gameMode());
  }
}

// Adds up how long a choice has been held and returns true once that exceeds HOLD_TIME. Until then
// each frame sends the held fraction, at most 1, for the clients' buttons. Letting go sends a
// single 0 and restores the prompt; hold is then 0, so the following frames send nothing.
bool GameOverState::stepChoice(bool wanted, double& hold, EndOption option, PmSprite* button, double elapsed) {
  auto& net = Networking::get();
  if (wanted) {
    hold += elapsed;
    if (hold <= HOLD_TIME) net.broadcastGameEndAction(GameEndAction::Progress(option, hold / HOLD_TIME));
    if (button) button->animation->play(std::string("hold"));
    return hold > HOLD_TIME;
  }
  if (hold > 0) {
    hold = 0;
    net.broadcastGameEndAction(GameEndAction::Progress(option, 0));
    if (button) button->animation->play(std::string("prompt"));
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Online

void GameOverState::dropNetHandlers() {
  // A null `_net` means that the handlers are already gone, so onNetDisconnect and destroy can
  // both come here. The bindings are built anew from the same object and methods, for remove to
  // find the registered ones.
  if (!_net) return;
  // A transport without a state-switch signal (tests) keeps the handlers until they are removed.
  Networking::EventHandler onEvent = pm::bind(this, &GameOverState::processEvent);
  Networking::SessionHandler onLost = pm::bind(this, &GameOverState::onNetDisconnect);
  _net->onEvent->remove(onEvent);
  _net->onDisconnect->remove(onLost);
  _net = nullptr;
}

void GameOverState::startLobbyTransfer() {
  // Set before the request goes out, because processRegResponse drops an answer that is not
  // awaited, and the last branch answers within this very call.
  _awaitingNATResponse = true;
  _NATResponseTimer = 0;
  pm::Ref<GameOverState> self(this);
  // The answer may come much later, so the callback keeps the state alive with its own reference.
  auto answer = [self](std::optional<int32_t> lobby) { self->processRegResponse(lobby); };
  // When renewRegistration is set it stands in for the rendezvous session and receives the same
  // callback.
  if (renewRegistration) {
    renewRegistration(answer);
    return;
  }
  auto& net = Networking::get();
  // Without a rendezvous session (a game met directly) there is no lobby to list: no answer.
  if (net.hasNatSession()) net.natSession().RenewServerRegistration(answer);
  else processRegResponse(std::nullopt);
}

void GameOverState::processRegResponse(std::optional<int32_t> answer) {
  // The first answer counts. One that arrives after the time limit, or a second one, finds the
  // flag cleared and changes nothing.
  if (!_awaitingNATResponse) return;
  _awaitingNATResponse = false;
  auto& net = Networking::get();
  // No lobby could be registered, so the clients are sent away as well, with Disband instead of
  // Confirm.
  if (!answer) {
    net.broadcastGameEndAction(GameEndAction::Disband());
    ScreenRoutes::goToTitle();
    return;
  }
  net.broadcastGameEndAction(GameEndAction::Confirm(EndOption::Lobby));
  PmG::switchState(ScreenRoutes::hostLobby(*answer));
}

void GameOverState::processEvent(const NetworkEvent& event, SessionPtr session) {
  if (event.kind != NetworkEventKind::GameEndAct) {
    // The limiter decides whether a message of another kind is logged; it is dropped in either
    // case.
    if (_otherMessages.admit()) {
      PM_TRACE("Handling message " + event.toString() + " from source " + (session ? session->name() : std::string("?")));
      PM_TRACE("Got a message that wasn't a Game End action");
    }
    return;
  }
  PM_TRACE("Handling message " + event.toString() + " from source " + (session ? session->name() : std::string("?")));
  // Only the host chooses what comes next.
  if (!session || session->index != 0 || (_net && _net->isServer())) {
    PM_TRACE("Dropped a game end action from a machine that is not the host");
    return;
  }
  processGameEndAction(event.gameEndAction);
}

// Maps progress to the fill frames: 0.04 gives 1.4 and so frame 1, 0.5 gives frame 6, and 1 gives
// frame 11. The upper limit is applied before the cast, as converting a double too large for
// int32_t is undefined.
int32_t GameOverState::progressFrame(double p) {
  double f = std::min(10 * p + 1, 11.0);
  return std::clamp(static_cast<int32_t>(f), 1, 11);
}

PmSprite* GameOverState::buttonOf(EndOption option) const {
  switch (option) {
    case EndOption::Rematch: return btnRematch.get();
    case EndOption::NewGame: return btnNewgame.get();
    case EndOption::Lobby: return btnMenu.get();
  }
  // Reached when the option holds a value outside the enum; the caller then leaves the buttons
  // alone.
  return nullptr;
}

void GameOverState::processGameEndAction(const GameEndAction& action) {
  switch (action.kind) {
    case GameEndActionKind::Progress: {
      // Infinities and NaN are refused before they reach the conversion to a frame number.
      if (!std::isfinite(action.progress)) {
        PM_TRACE("Dropped a game end progress that is not a number");
        return;
      }
      PmSprite* button = buttonOf(action.option);
      if (!button || !button->animation) return;
      // Zero is what stepChoice sends when the button is let go, so the prompt starts again.
      if (action.progress == 0) {
        button->animation->play(std::string("prompt"));
      } else {
        // The prompt animation has to stop, or it would overwrite the frame set next.
        button->animation->stop();
        button->animation->set_frameIndex(progressFrame(action.progress));
      }
      return;
    }
    case GameEndActionKind::Confirm:
      switch (action.option) {
        case EndOption::Rematch: PmG::switchState(ScreenRoutes::stageSelect(gameSettings)); return;
        case EndOption::NewGame: PmG::switchState(ScreenRoutes::gameMode()); return;
        // The client's side of the transfer: the host opens its lobby with the registered number,
        // the clients go to the client lobby.
        case EndOption::Lobby: PmG::switchState(ScreenRoutes::clientLobby()); return;
      }
      return;
    case GameEndActionKind::Disband:
      ScreenRoutes::goToTitle();
      return;
  }
}

void GameOverState::onNetDisconnect(SessionPtr session) {
  // Losing another client changes nothing here, since the host decides.
  if (!session || session->index != 0) return;
  auto& net = Networking::get();
  if (net.isServer()) return;
  // Removed before disconnect(), so that closing the connection cannot call back into this method;
  // the peer's name is likewise fetched while the connection still exists.
  dropNetHandlers();
  const std::string unreachable = net.unreachablePeer();
  net.disconnect();
  openSubState(GlurbPopoverOptions::gameLost("Lost connection to server", unreachable,
                                             [] { PmG::switchState(ScreenRoutes::onlineMenu()); }));
}

// Picks one award text for the player at `slot`, which must be a valid index. It first finds the
// highest and lowest totals over the players, then gathers the awards this player qualifies for,
// and draws one at random. Ties count for everyone involved, so two players may both be named for
// the same thing.
GameOverState::Award GameOverState::chooseAward(const std::vector<pm::Ref<GlurbCharacter>>& players, int32_t slot,
                                                bool previousWasRare) {
  constexpr double kSmallestCount = 100000000;
  constexpr double kSmallestTime = 10000000000000;
  // `most` starts at 0 and `least` at values meant to lie above real totals, so the first player
  // replaces the minima.
  Totals most, least;
  least.kos = least.attacks = least.jumps = kSmallestCount;
  least.air = least.standing = kSmallestTime;
  double longestLife = 0;
  for (const auto& p : players) {
    Totals t = totalsOf(*p);
    most.kos = std::max(most.kos, t.kos);
    least.kos = std::min(least.kos, t.kos);
    most.air = std::max(most.air, t.air);
    least.air = std::min(least.air, t.air);
    most.jumps = std::max(most.jumps, t.jumps);
    most.standing = std::max(most.standing, t.standing);
    least.standing = std::min(least.standing, t.standing);
    most.attacks = std::max(most.attacks, t.attacks);
    least.attacks = std::min(least.attacks, t.attacks);
    for (const auto& s : p->stats) longestLife = std::max(longestLife, s->timeAlive);
  }
  const GlurbCharacter& me = *players[static_cast<size_t>(slot)];
  Totals mine = totalsOf(me);
  // The deadliest, favourite and worst of this player's glurbs (among equals the later).
  int32_t deadliest = 0, favourite = 0, worst = 0;
  int32_t bestKOs = 0;
  double bestAlive = 0, leastAlive = kSmallestTime;
  for (const auto& s : me.stats) {
    // With knock-outs 2, 0, 2 for the ids 5, 1, 7 the result is 7, because >= lets the later one
    // win.
    if (s->KOs >= bestKOs) {
      bestKOs = s->KOs;
      deadliest = s->id;
    }
    if (s->timeAlive >= bestAlive) {
      bestAlive = s->timeAlive;
      favourite = s->id;
    }
    // Glurbs with no time alive are left out; otherwise one that never played would be the worst.
    if (s->timeAlive != 0 && s->timeAlive <= leastAlive) {
      leastAlive = s->timeAlive;
      worst = s->id;
    }
  }
  const std::string label = "P" + std::to_string(slot + 1);
  // Replaces the translation's @ with the player's label and its _ with a glurb name: for slot 0,
  // "DESTROYER: @" becomes "DESTROYER: P1" when the translation keeps the text. An empty name
  // leaves any _ in place.
  auto text = [&](const char* key, const std::string& name = "") {
    std::string t = GlurbUtil::replaceAll(LocalizationStrings::getTranslation(key), "@", label);
    return name.empty() ? t : GlurbUtil::replaceAll(t, "_", name);
  };
  auto statOf = [&](int32_t index) -> GlurbStats* {
    for (const auto& s : me.stats)
      if (s->id == index) return s.get();
    return nullptr;
  };

  std::vector<Award> rare, common;
  // When all players have the same knock-outs, each of them qualifies for both rare awards.
  if (mine.kos == most.kos) rare.push_back({text("DESTROYER: @"), 3, true});
  if (mine.kos == least.kos) rare.push_back({text("COWARD: @"), 4, true});
  GlurbStats* d = statOf(deadliest);
  // A best count of 0 still names a deadliest glurb, so the count is checked before that name is
  // used.
  if (!d || d->KOs == 0) common.push_back({text("PACIFIST: @"), 13, false});
  else common.push_back({text("@'s deadliest glurb: _", rosterName(deadliest)), 2, false});
  common.push_back({label + ": " + std::to_string(static_cast<int64_t>(mine.kos)) + " " +
                        LocalizationStrings::getTranslation("KO"),
                    2, false});
  common.push_back({text("@'s favorite glurb: _", rosterName(favourite)), 0, false});
  common.push_back({text("@'s worst glurb: _", rosterName(worst)), 1, false});
  GlurbStats* f = statOf(favourite);
  // longestLife is the longest single record among all players, not a sum; it is compared with
  // this player's longest-lived glurb.
  if (f && f->timeAlive == longestLife) common.push_back({text("SURVIVOR: @"), 5, false});
  if (mine.air == most.air) common.push_back({text("GLIDER: @"), 6, false});
  if (mine.air == least.air) common.push_back({text("GROUNDED: @"), 7, false});
  if (mine.jumps == most.jumps) common.push_back({text("BOUNCY: @"), 8, false});
  if (mine.standing == most.standing) common.push_back({text("SLEEPY: @"), 9, false});
  if (mine.standing == least.standing) common.push_back({text("SPRINTER: @"), 10, false});
  if (mine.attacks == most.attacks) common.push_back({text("SPAMMER: @"), 11, false});
  if (mine.attacks == least.attacks) common.push_back({text("PATIENCE: @"), 12, false});

  // A player's rare awards come first, but not twice in a row, so the common ones get their turn.
  // The common list has at least four entries (pacifist or deadliest, knock-outs, favourite,
  // worst), so the random index has something to choose from.
  const auto& list = !rare.empty() && !previousWasRare ? rare : common;
  return list[static_cast<size_t>(PmG::random->int_(0, static_cast<int32_t>(list.size()) - 1))];
}

void GameOverState::makeAward(int32_t slot) {
  if (slot < 0 || static_cast<size_t>(slot) >= charArray.size()) return;
  // The list was sized when the screen was created and grows if a later slot lies beyond it.
  if (static_cast<size_t>(slot) >= previousAwardWasGlobal.size()) previousAwardWasGlobal.resize(slot + 1, false);
  Award award = chooseAward(charArray, slot, previousAwardWasGlobal[static_cast<size_t>(slot)]);
  previousAwardWasGlobal[static_cast<size_t>(slot)] = award.rare;
  PM_TRACE("Award: " + award.text);
  uint32_t color = static_cast<uint32_t>(charArray[static_cast<size_t>(slot)]->getPlayerColor());

  auto t = GlurbUI::makeLocTextLarge(0, 0, 0, award.text, true);
  t->ID = slot;
  t->setBorderStyle(PmTextBorderStyle::OUTLINE, GlurbCharacter::outlineForPlayerColor(color), 1, 1);
  t->set_textColor(color);
  t->set_moves(true);
  // The award is parked first and placed if a lane is free. Otherwise it stays pending and
  // update() tries again each frame, making no new award meanwhile, so pendingFrame still belongs
  // to this text.
  pendingAward = t;
  pendingFrame = award.frame;
  placeAward();
}

// Raises the lanes below the first by as much as the letters reach below row 12: a band from 2
// with 10 rows changes nothing, one from 1 with 14 rows ends at 15 and lifts the lane by 3.
double GameOverState::awardLaneY(size_t lane) {
  if (lane == 0) return AWARD_LANES[0];
  const GlurbUI::LetterBand band = GlurbUI::largeLetterBand();
  constexpr int32_t latinLettersEnd = 2 + 10;
  return AWARD_LANES[lane] - std::max(0, band.top + band.rows - latinLettersEnd);
}

// Puts the pending award into the first lane with room and returns false when there is none,
// leaving it pending.
bool GameOverState::placeAward() {
  if (!pendingAward) return true;
  pm::Ref<LocalizedText> t = pendingAward;
  // Whole inside the right edge: the text's left, and its icon's before it.
  const double x = PmG::width - AWARD_EDGE - t->get_textSpriteWidth();
  const double left = x - AWARD_ICON_OFFSET;
  const size_t lanes = std::size(AWARD_LANES);
  for (size_t k = 0; k < lanes; ++k) {
    // The search starts after the lane used last: with three lanes and nextAwardLane 2 the order
    // is 2, 0, 1.
    const size_t lane = (static_cast<size_t>(nextAwardLane) + k) % lanes;
    const pm::Ref<LocalizedText>& last = laneLast[lane];
    // A lane is taken while its last text, plus the gap, reaches past the new icon's left edge.
    // Texts move at one speed, so a gap that is there at the start stays.
    if (last && last->alive && last->x + last->get_textSpriteWidth() + AWARD_GAP > left) continue;
    pendingAward = nullptr;
    laneLast[lane] = t;
    nextAwardLane = static_cast<int32_t>((lane + 1) % lanes);
    t->set_x(x);
    t->set_y(awardLaneY(lane));
    t->velocity->set_x(-AWARD_SPEED);
    awards->add(t);

    // A recycled icon still carries its former award's frame, colour, player and position, so all
    // of these are set again. Without an icon the text runs alone and still counts as placed.
    auto icon = pm::dynamicRef<JigglySprite>(awardIcons->recycle(&JigglySprite::staticClass()));
    if (!icon) return true;
    icon->loadGraphic(pm::Dynamic(std::string("assets/ui/award_icons.png")), true, 18, 18);
    icon->animation->set_frameIndex(pendingFrame);
    icon->ID = t->ID;
    icon->set_color(PmColor(t->textColor));
    icon->set_moves(true);
    // The same speed as the text keeps the icon AWARD_ICON_OFFSET before it, which is how update()
    // works out from the text alone when the icon reaches the edge.
    icon->velocity->set_x(-AWARD_SPEED);
    icon->set_x(left);
    icon->set_y(t->y);
    return true;
  }
  return false;
}
