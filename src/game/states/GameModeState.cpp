/*
 * Runs the game mode menu, offline or in a network game, and leads on to glurb select, stage
 * select, options, a lobby or the title. create builds the pieces. Selecting a button goes through
 * ChangeButton, which refreshes picture and bubble and, on the host, tells the other machines.
 * Messages pass processEvent, processMenuAction and processConfirm and end in the same handlers as
 * local presses, so each handler asks which role the machine has. Stage select and a network
 * return to the lobby animate the pieces out before switching state. destroy undoes the callbacks
 * that create registered.
 */
#include "game/states/GameModeState.h"

#include <algorithm>
#include <cmath>

#include "core/Numbers.h"
#include "core/Trace.h"
#include "game/CharacterDataMap.h"
#include "game/GameModeSelectAssetPaths.h"
#include "game/GameSettings.h"
#include "game/GlurbInteractable.h"
#include "game/GlurbOptions.h"
#include "game/GlurbUtil.h"
#include "game/MenuMusic.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbUI/GlurbBackground.h"
#include "game/glurbUI/GlurbPopoverOptions.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/glurbUI/LocalizedSprite.h"
#include "game/networking/NATPunchSession.h"
#include "game/networking/Networking.h"
#include "game/states/CharacterSelectState.h"
#include "game/states/ScreenRoutes.h"
#include "game/states/optionMenu/OptionState.h"
#include "game/states/SetupState.h"
#include "game/substates/GameModeNetplayPopover.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/tweens/motion/CircularMotion.h"
#include "pebblemint/tweens/motion/LinearMotion.h"
#include "platform/assets/Assets.h"
#include "platform/fs/FileSystem.h"

PM_CLASS_DEF(GameModeState, PmState, "states.GameModeState")

namespace {

constexpr uint32_t kSpeechColor = 0xFF3D3C3Cu;
// Pixels a second, not a duration: slideIn passes false for the motion's duration flag.
constexpr double kSlideSpeed = 150;
constexpr double kFeedbackTime = 0.25;

// The bubble's hop: 35, 32, 35, 32 for a quarter of the time each.
double hopEase(double t) { return std::fmod(std::floor(4 * t), 2.0); }
// The first turn of the spiral starts slowly.
double spiralEase(double t) { return t * t * (1.5 * t - 0.5); }

// The speech bubble's picture at a height: its body stretched by repeating the rows of plain paper
// in its lower half (their outline at each side), the top rows and the tail kept.
pm::Ref<GlurbUI9SliceSprite> makeSpeechBubbleBack(int32_t height) {
  // The four numbers bound the middle slice (left, top, right, bottom). The 8 columns at each
  // side, the 22 rows above and the rows from 30 down keep their size, so added height falls on
  // rows 22 to 30.
  return pm::make<GlurbUI9SliceSprite>(0, 0, GameModeSelectAssetPaths::game_mode_speech_bubble__png,
                                       platform::Rectangle(0, 0, GameModeState::BUBBLE_WIDTH, height),
                                       std::vector<int32_t>{8, 22, GameModeState::BUBBLE_WIDTH - 8, 30});
}

// An absent order passes, and so does an empty one. The count is raised to at least 0 before the
// cast, since a negative number would turn into a huge size_t.
bool ordersInRoster(const std::optional<std::vector<int32_t>>& order) {
  if (!order) return true;
  const size_t count = static_cast<size_t>(std::max<int32_t>(0, CharacterDataMap::get_Count()));
  return std::all_of(order->begin(), order->end(), [count](int32_t i) { return MenuAction::inRange(i, count); });
}

}  // namespace

// One shared point, made on the first call. It is handed out by reference, so a caller that
// changed it would move the start for later screens too.
PmPoint& GameModeState::cursorStart() {
  static const pm::Ref<PmPoint> point = pm::make<PmPoint>(298, 22);
  return *point;
}

// A transport set in `network` takes precedence over the shared one. construct stores the result
// in _net, so backToLobby keeps using the transport that was chosen when the screen was made.
Networking& GameModeState::transport() { return network ? *network : Networking::get(); }

// Any index means the host, including the -1 that processRegResponse passes after a failed
// relisting; only a missing index means a client.
pm::Ref<PmState> GameModeState::lobby(std::optional<int32_t> lobbyIndex) {
  // The host goes back to its lobby: it comes in from the left.
  return lobbyIndex ? ScreenRoutes::hostLobby(*lobbyIndex, true) : ScreenRoutes::clientLobby();
}

void GameModeState::construct() {
  PmState::construct();
  _net = &transport();
  // Cursors left over from an earlier screen are put back at the start point. If there are none
  // yet, create makes them with the same point.
  if (GlurbInteractable::CursorMode && PlayerCursors::Cursors) PlayerCursors::Cursors->reset(&cursorStart(), nullptr, 1.0);
}

// The folder name must end in a slash, because ids are formed as folder + name. The result may be
// empty; create and ChangeButton both cope with that.
std::vector<pm::Ref<PmSprite>> GameModeState::loadPictures(const std::string& folder) {
  std::string root = platform::Assets::root();
  if (!root.empty() && root.back() != '/') root += '/';
  std::vector<std::string> names;
  // A folder that cannot be listed leaves the names empty, so the screen opens without pictures
  // instead of failing.
  try {
    names = platform::FileSystem::listDirectory(root + folder);
  } catch (const std::exception& e) {
    PM_TRACE(std::string("No mode select pictures: ") + e.what());
  }
  // Sorting makes the first picture, which create takes as the visible one, independent of the
  // order in which the file system lists the folder.
  std::sort(names.begin(), names.end());
  std::vector<pm::Ref<PmSprite>> pictures;
  for (const auto& name : names) {
    const std::string id = folder + name;
    if (platform::FileSystem::isDirectory(root + id) || !platform::Assets::getBitmapData(id)) {
      PM_TRACE("Not a picture, skipped: " + id);
      continue;
    }
    auto sprite = pm::make<PmSprite>();
    sprite->loadGraphic(pm::Dynamic(id));
    const double w = sprite->width;
    // Centres the picture 85 pixels from the right edge: on a 320-pixel screen, one 100 wide gets
    // x = 320 - 85 - 50 = 185. Pictures up to 160 wide are then shifted by up to ten pixels either
    // way.
    int32_t x = pm::toInt32(PmG::width - 85 - w / 2);
    if (w <= 160) x += PmG::random->int_(-10, 10);
    // Just below the bottom edge, out of sight until ChangeButton slides it up.
    sprite->setPosition(x, PmG::height);
    pictures.push_back(sprite);
  }
  return pictures;
}

// The pictures and the bubble have to exist before the last step, which selects a button or calls
// ChangeButton directly, because ChangeButton writes to them.
void GameModeState::create() {
  PmState::create();
  MenuMusic::start(2);
  GlurbInputManager::detectDevices = false;
  // destroy removes these two again by binding the same object and methods; a handler changed here
  // must be changed there as well.
  net().setStateHandlers(pm::bind(this, &GameModeState::processEvent), pm::bind(this, &GameModeState::onNetDisconnect));

  add(GlurbUI::getBackground(GlurbBgAnimation::Scroll));

  auto banner = pm::make<LocalizedSprite>(0, 0, "Game_Mode.png", true);
  title = pm::make<GlurbTitle>("", 159, GlurbTitleTextColor::Lime(),
                               GlurbTitleBackground::of(GlurbTitleBackground::Kind::BlueStripes), GlurbTitleStyle::Ribbon,
                               banner);
  title->setPosition(81, -30);
  PmTween::linearMotion(title.get(), 81, -30, 81, 2, 0.8, true, PmTweenOptions(PmEase::elasticOut));
  add(title);

  bigGlurbs = loadPictures(GameModeSelectAssetPaths::BIG_GLURB_FOLDER);
  for (const auto& picture : bigGlurbs) add(picture);
  // Null when no picture could be loaded; every use checks for it.
  visibleGlurb = bigGlurbs.empty() ? nullptr : bigGlurbs.front();

  speechBubble = pm::make<PmTypedSpriteGroup>();
  speechBubbleBack = makeSpeechBubbleBack(BUBBLE_HEIGHT);
  speechBubble->add(speechBubbleBack);
  // Three rows down: an accented capital of the first line (Ä) stays clear of the outline.
  speechText = GlurbUI::makeLocTextSmall(3, 3, 155, "");
  speechText->set_textColor(kSpeechColor);
  speechBubble->add(speechText);
  speechBubble->setPosition(157, 32);
  add(speechBubble);

  const bool online = net().isNetworked();
  using F = GlurbButtonFillMode;
  // Back has no mode. ChangeButton sends that as a ModeSelect without a mode, and enumToButton
  // turns it into the Back button on the receiving machine.
  _backButton = makeButton(BACK_BUTTON_BG, 3, 2, 66, 28, F::Repeat(), "Back", [this] { onBack(); }, std::nullopt, "Back");
  _elimButton = makeButton(GameModeSelectAssetPaths::elimination_button_bg__png, 23, 30, 130, 28, F::Repeat(),
                           "Elimination", [this] { onElimination(); }, GameMode::Elimination,
                           "Pick glurbs before the match, survive as long as possible");
  _shuffleButton = makeButton(GameModeSelectAssetPaths::shuffle_button_bg__png, 8, 59, 142, 28, F::Repeat(), "Shuffle",
                              [this] { onShuffle(std::nullopt); }, GameMode::Shuffle,
                              "Play through all glurbs in a random order!");
  _swapButton = makeButton(GameModeSelectAssetPaths::swap_button_bg__png, 33, 149, 70, 28, F::Repeat(), "Swap",
                           [this] { onSwap(); }, GameMode::Swap, "Choose 3 glurbs and switch at any time!");
  _monoButton = makeButton(GameModeSelectAssetPaths::monobattle_button_bg__png, 23, 89, 140, 28, F::RepeatEnd(103),
                           "Monobattle", [this] { onMonobattles(std::nullopt); }, GameMode::MonoBattle,
                           "Win the most rounds where everyone is the same glurb.");
  // The face's three dots stand at its left end: the label is centred in the part right of them,
  // so that a long translation (Моно-битва) does not run over them.
  if (_monoButton->_text) _monoButton->_text->set_x(_monoButton->_text->x + MONO_LABEL_SHIFT);
  _rushButton = makeButton(GameModeSelectAssetPaths::glurbrush_button_bg__png, 2, 119, 158, 28, F::Repeat(),
                           "Glurb Rush", [this] { onGlurbRush(std::nullopt); }, GameMode::GlurbRush,
                           "Race to get a KO with every glurb!");
  // Swap is left out here: slideIn takes the button's present place as its goal, and offline Swap
  // is still to be moved 80 pixels to the right.
  for (GlurbFancyButton* b : {_backButton.get(), _elimButton.get(), _shuffleButton.get(), _monoButton.get(),
                              _rushButton.get()})
    slideIn(b);

  // Back must stay first, as destroy looks for the front entry in the shared cursors. The order
  // also sets the stagger in which the buttons leave.
  _easyButtons = {_backButton, _elimButton, _shuffleButton, _swapButton, _monoButton, _rushButton};
  _elimButton->up = _backButton;
  _shuffleButton->up = _elimButton;
  _shuffleButton->down = _monoButton;
  _monoButton->down = _rushButton;
  _rushButton->down = _swapButton;
  _swapButton->up = _rushButton;

  if (!online) {
    // Makes room for Options in the same row: Options covers x 31 to 98, and Swap moves from 33 to
    // 113.
    _swapButton->set_x(_swapButton->x + 80);
    _optionsButton = makeButton(GameModeSelectAssetPaths::options_button_bg__png, 31, 151, 67, 24, F::Repeat(),
                                "Options", [this] { onOptions(); }, std::nullopt, "Modify the settings for each mode");
    slideIn(_optionsButton.get());
    _easyButtons.push_back(_optionsButton);
    _rushButton->down = _optionsButton;
    _optionsButton->right = _swapButton;
  }
  slideIn(_swapButton.get());

  if (GlurbInteractable::CursorMode) {
    // With cursors no button starts out selected, so the bubble gets a general prompt, and the
    // same call brings up the first picture.
    ChangeButton(std::nullopt, LocalizationStrings::getTranslation("Select a game mode"));
    PlayerCursors::ButtonList buttons(_easyButtons.begin(), _easyButtons.end());
    if (PlayerCursors::Cursors) {
      _cursors = PlayerCursors::Cursors;
      _cursors->setButtons(buttons);
    } else {
      auto inputs = GlurbUtil::getLocalInputs(*GlurbInputManager::get_activeInputs());
      _cursors = pm::make<PlayerCursors>(&inputs, buttons, &cursorStart(), nullptr);
    }
    // Added last, so that the cursors are drawn over the buttons and the bubble.
    add(_cursors);
  } else {
    // Without cursors one button must hold the selection; its callback from makeButton then fills
    // the bubble and raises a picture.
    _shuffleButton->select();
  }
}

// The description is a translation key. It is looked up once, here, and the finished text is kept
// in the selection callback.
pm::Ref<GlurbFancyButton> GameModeState::makeButton(const std::string& image, int32_t x, int32_t y, int32_t width,
                                                    int32_t height, GlurbButtonFillMode fill, const std::string& label,
                                                    GlurbInteractable::Action onPress, std::optional<GameMode> mode,
                                                    const std::string& description) {
  auto button = pm::make<GlurbFancyButton>(pm::Dynamic(image), x, y, label, std::move(onPress), width, height, fill);
  const std::string text = LocalizationStrings::getTranslation(description);
  // The callback holds a bare pointer to this screen, which is why destroy clears it from each
  // button.
  button->set_onSelect([this, mode, text] { ChangeButton(mode, text); });
  add(button);
  return button;
}

// Moves a button in from beyond the right edge to where it stands now, so its final position must
// be set before the call. Each start lies 20 pixels further out than the one before, and as the
// speed is fixed, the time follows from the distance: 300 pixels at 150 a second take 2 seconds.
void GameModeState::slideIn(GlurbFancyButton* button) {
  _slideCounter += 20;
  const double toX = button->x, toY = button->y;
  const double fromX = PmG::width + _slideCounter;
  button->setPosition(fromX, toY);
  PmTween::linearMotion(button, fromX, toY, toX, toY, kSlideSpeed, false, PmTweenOptions(PmEase::elasticOut));
}

void GameModeState::destroy() {
  auto guard = pm::self(this);
  // The registration callback holds a reference to this screen and may still answer after this
  // point; with the flag cleared, processRegResponse ignores it.
  _awaitingNATResponse = false;
  auto& n = net();
  if (n.onEvent) n.onEvent->remove(pm::bind(this, &GameModeState::processEvent));
  if (n.onDisconnect) n.onDisconnect->remove(pm::bind(this, &GameModeState::onNetDisconnect));
  // The buttons call back into this screen: the shared cursors, which outlive it, must not press
  // them any more (unless the next screen has handed the cursors its own buttons already).
  if (_cursors && !_easyButtons.empty()) {
    const auto& held = _cursors->_buttons;
    // Back stands for the whole list: if the cursors still hold it, they still hold this screen's
    // buttons.
    const pm::Ref<CursorButton> back(_easyButtons.front());
    if (std::find(held.begin(), held.end(), back) != held.end()) _cursors->setButtons({});
  }
  for (const auto& b : _easyButtons) {
    if (b->_onSelect) b->_onSelect->removeAll();
    b->_onJump = nullptr;
    b->_onStart = nullptr;
  }
  _easyButtons.clear();
  _cursors = nullptr;
  bigGlurbs.clear();
  visibleGlurb = nullptr;
  PmState::destroy();
}

void GameModeState::update(double elapsed) {
  // Keeps the object alive through the call, since the lines after the base update still read
  // members.
  auto guard = pm::self(this);
  PmState::update(elapsed);
  if (!_awaitingNATResponse) return;
  _NATResponseTimer += elapsed;
  // Silence for RELIST_WAIT seconds counts as a failed relisting.
  if (_NATResponseTimer >= RELIST_WAIT) processRegResponse(std::nullopt);
}

// Reached on clients too, when the host's ModeSelect makes processMenuAction select a button. The
// server check keeps them from sending the selection on.
void GameModeState::ChangeButton(std::optional<GameMode> mode, const std::string& text) {
  if (net().isServer()) net().broadcastMenuAction(MenuAction::ModeSelect(mode));
  const double bottom = PmG::height;
  // With a single picture the search below for a different one would never end, so that picture
  // just stays and is sent to its resting place again.
  if (bigGlurbs.size() >= 2) {
    if (visibleGlurb) PmTween::tween(visibleGlurb.get(), VarTween::values({{"y", bottom}}), kFeedbackTime);
    pm::Ref<PmSprite> next;
    do next = PmG::random->getObject(bigGlurbs);
    while (next == visibleGlurb);
    visibleGlurb = next;
  }
  if (visibleGlurb) {
    const double h = visibleGlurb->height;
    // Pictures up to 96 high are centred 48 pixels above the bottom edge, taller ones stand on it.
    // On a 180-pixel screen a height of 80 gives 180 - 48 - 40 = 92 and one of 120 gives 60; at 96
    // both formulas give 84.
    const double rest = h <= 96 ? bottom - 48 - pm::toInt32(h / 2) : bottom - h;
    PmTween::tween(visibleGlurb.get(), VarTween::values({{"y", rest}}), kFeedbackTime);
  }
  speechText->set_text(text);
  // Must follow set_text, because the bubble's height is measured from the new text.
  fitSpeechBubble();
  // Gives the hop its start value. A bubble already resting at 32 would otherwise be tweened from
  // 32 to 32 and not move.
  speechBubble->set_y(35);
  PmTween::tween(speechBubble.get(), VarTween::values({{"y", 32}}), 0.3, PmTweenOptions(&hopEase));
}

void GameModeState::fitSpeechBubble() {
  if (!speechBubble || !speechBubbleBack || !speechText) return;
  // The body keeps a row of paper and its outline under the description's last line.
  PmSprite* line = speechText->getSprite();
  if (!line) return;
  // Height from the bubble's top to the end of the text, plus 2 rows and the tail. Text that
  // starts 3 rows down and is 40 high needs 45 rows plus BUBBLE_TAIL. The BUBBLE_HEIGHT minimum
  // below brings the bubble back to its normal size after a long description.
  const int32_t needed =
      pm::toInt32(std::ceil(line->y - speechBubble->y + speechText->linesHeight())) + 2 + BUBBLE_TAIL;
  const int32_t height = std::max(BUBBLE_HEIGHT, needed);
  // The picture is rebuilt only when its height changes.
  if (pm::toInt32(speechBubbleBack->get_height()) == height) return;
  auto next = makeSpeechBubbleBack(height);
  // Adding to the group shifts a sprite by the group's position, so that position is taken off
  // first: a back at x 157 in a bubble at 157 is placed at 0 and ends up at 157 again.
  next->setPosition(speechBubbleBack->x - speechBubble->x, speechBubbleBack->y - speechBubble->y);
  speechBubble->remove(speechBubbleBack);
  speechBubbleBack->destroy();
  speechBubbleBack = next;
  // Into the freed first place: drawn under the text as before.
  speechBubble->add(speechBubbleBack);
}

// How many glurbs each player picks: the stock count in a stock match, capped at 5, and 5 in other
// matches or without options. A stock of 3 gives 3, a stock of 99 gives 5.
int32_t GameModeState::eliminationSlots(const GameSettings& settings) {
  if (settings.options && settings.options->Match == MatchType::Stock) return std::min<int32_t>(settings.options->Stock, 5);
  return 5;
}

// Runs on a client as well, when processConfirm presses the button for the host's choice; only the
// host announces it.
void GameModeState::onElimination() {
  if (net().isServer()) net().broadcastMenuAction(MenuAction::ConfirmMode(GameMode::Elimination, std::nullopt));
  auto settings = GameSettings::Elimination();
  auto next = ScreenRoutes::characterSelect(eliminationSlots(*settings), settings);
  next->create();
  // Messages that arrive while the zoom is running belong to the glurb select, not to this screen.
  net().holdEventsForNextScreen();
  _elimButton->zoomThroughButton(next);
}

// The same steps as onElimination, but with a fixed three picks whatever the match settings say.
void GameModeState::onSwap() {
  if (net().isServer()) net().broadcastMenuAction(MenuAction::ConfirmMode(GameMode::Swap, std::nullopt));
  auto settings = GameSettings::Swap();
  auto next = ScreenRoutes::characterSelect(3, settings);
  next->create();
  net().holdEventsForNextScreen();
  _swapButton->zoomThroughButton(next);
}

// One independent shuffle of the whole roster for each player. For two players and three glurbs
// the result might be {2, 0, 1} and {0, 2, 1}; an empty roster gives empty orders.
std::vector<std::vector<int32_t>> GameModeState::makeShuffleOrders(int32_t players) {
  std::vector<std::vector<int32_t>> orders;
  const int32_t count = CharacterDataMap::get_Count();
  for (int32_t p = 0; p < players; ++p) {
    std::vector<int32_t> order;
    for (int32_t i = 0; i < count; ++i) order.push_back(i);
    PmG::random->shuffle(order);
    orders.push_back(std::move(order));
  }
  return orders;
}

// `shared` is empty for a local press and carries the host's first glurbs when processConfirm
// calls. Offline there is nothing to exchange, so the stage select follows directly.
void GameModeState::onShuffle(const std::optional<std::vector<int32_t>>& shared) {
  auto& n = net();
  if (!n.isNetworked()) {
    spiralOutTween(ScreenRoutes::stageSelect(GameSettings::Shuffle()));
    return;
  }
  // Every machine deals its own players' orders and tells the others their first glurbs.
  const auto orders = makeShuffleOrders(n.localSession ? n.localSession->playerCount() : 0);
  // The first entry of each order, in player order: {2, 0, 1} and {0, 2, 1} are announced as {2,
  // 0}. The full orders go only to the popover.
  std::vector<int32_t> firsts;
  for (const auto& order : orders)
    if (!order.empty()) firsts.push_back(order.front());
  if (n.isServer()) n.broadcastMenuAction(MenuAction::ConfirmMode(GameMode::Shuffle, firsts));
  else n.broadcastMenuAction(MenuAction::ModeCharacters(firsts));
  // The popover gathers every machine's first glurbs (those that came early, kept by the transport
  // for it, too) and goes on to the stage select.
  std::optional<std::vector<int32_t>> host;
  // Left without a value on the host. A client passes a list even when the host sent none, so the
  // popover can tell the two roles apart.
  if (!n.isServer()) host = shared.value_or(std::vector<int32_t>{});
  openSubState(pm::make<GameModeNetplayPopover>(orders, host, &n));
}

void GameModeState::onMonobattles(const std::optional<std::vector<int32_t>>& shared) {
  onModeWithSharedArray(GameSettings::MonoBattle(), GameMode::MonoBattle, shared);
}

void GameModeState::onGlurbRush(const std::optional<std::vector<int32_t>>& shared) {
  onModeWithSharedArray(GameSettings::GlurbRush(), GameMode::GlurbRush, shared);
}

// Shared path of the modes in which all players use one order. The host sends only its first row
// of picks and a client copies that into each of its own rows, so the host's rows are expected to
// be alike.
void GameModeState::onModeWithSharedArray(const pm::Ref<GameSettings>& settings, GameMode mode,
                                          const std::optional<std::vector<int32_t>>& shared) {
  auto& n = net();
  if (n.isServer()) {
    std::optional<std::vector<int32_t>> order;
    if (!settings->picks.empty()) order = settings->picks.front();
    n.broadcastMenuAction(MenuAction::ConfirmMode(mode, order));
  } else if (n.isNetworked() && shared) {
    // Replaces what this client's own settings were built with, so that it plays the host's order.
    // Offline the settings stay as they were made.
    for (auto& picks : settings->picks) picks = *shared;
  }
  spiralOutTween(ScreenRoutes::stageSelect(settings));
}

void GameModeState::onOptions() {
  // OptionState gets a factory, not this screen: returning from the options builds a fresh mode
  // select.
  PmG::switchState(pm::make<OptionState>([] { return pm::Ref<PmState>(pm::make<GameModeState>()); }));
}

// Three ways out: offline to the title, a client straight to its lobby, and the host only after
// trying to have its game listed again, which processRegResponse completes.
void GameModeState::onBack() {
  auto& n = net();
  if (!n.isNetworked()) {
    ScreenRoutes::goToTitle();
    return;
  }
  // From here on, selecting Back no longer reaches ChangeButton, which on the host would broadcast
  // another selection while the screen is leaving.
  if (_backButton->_onSelect) _backButton->_onSelect->removeAll();
  if (!n.isServer()) {
    PmG::switchState(lobby(std::nullopt));
    return;
  }
  if (n.hasNatSession()) {
    // The callback's reference keeps this screen alive until the answer comes, even if the screen
    // has been left by then.
    pm::Ref<GameModeState> self(this);
    n.natSession().RenewServerRegistration([self](std::optional<int32_t> lobby) { self->processRegResponse(lobby); });
  } else {
    PM_TRACE("No rendezvous session: the game cannot be listed again");
  }
  // Matched by the pop in processRegResponse, which the answer or the timeout reaches.
  GlurbInteractable::push();
  // Also set without a rendezvous session: the wait then simply runs out in update and ends in the
  // same popover as a refusal.
  _awaitingNATResponse = true;
  _NATResponseTimer = 0;
}

void GameModeState::processRegResponse(std::optional<int32_t> response) {
  // Whichever comes first, answer or timeout, clears the flag; the other one is dropped here, so
  // the screen leaves once and pop is not called twice.
  if (!_awaitingNATResponse) return;
  _awaitingNATResponse = false;
  GlurbInteractable::pop();
  if (response) {
    netTweenOut(backToLobby(*response));
    return;
  }
  // The popover belongs to this screen, which it cannot outlive.
  GameModeState* self = this;
  openSubState(pm::make<GlurbPopoverOptions>("Unable to relist this server, new players will not be able to join",
                                              false, [self] { self->netTweenOut(self->backToLobby(-1)); }));
}

// The returned function runs when the pieces have left. It captures the transport instead of the
// screen. Back is sent before the switch, and the clients begin their own way out when they
// receive it.
std::function<void()> GameModeState::backToLobby(int32_t lobbyIndex) {
  Networking* n = _net;
  return [n, lobbyIndex] {
    n->broadcastMenuAction(MenuAction::Back());
    PmG::switchState(lobby(lobbyIndex));
  };
}

// Clears away picture, bubble and title, then calls `done`. The callback hangs on the title's
// tween because at 0.6 seconds it outlasts the picture's 0.25 and the bubble's 0.5; lengthening
// either of those means moving it.
void GameModeState::tweenOutPieces(std::function<void()> done) {
  net().holdEventsForNextScreen();
  const double bottom = PmG::height;
  if (visibleGlurb) PmTween::tween(visibleGlurb.get(), VarTween::values({{"y", bottom}}), kFeedbackTime);
  PmTween::tween(speechBubble.get(), VarTween::values({{"y", bottom}}), 0.5);
  PmTweenOptions away(PmEase::quadIn, [done](PmTween*) {
    if (done) done();
  });
  PmTween::tween(title.get(), VarTween::values({{"y", -150 - title->get_height()}}), 0.6, away);
}

// Each button circles the screen's centre on a widening path, starting 0.05 seconds after the one
// before. The state switch follows the title's tween, not the buttons, whose turns loop without
// end.
void GameModeState::spiralOutTween(const pm::Ref<PmState>& next) {
  const double cx = PmG::width / 2.0, cy = PmG::height / 2.0;
  double delay = 0;
  for (const auto& b : _easyButtons) {
    const double hx = b->get_width() / 2, hy = b->get_height() / 2;
    PmPoint* position = PmPoint::get(b->x, b->y);
    PmPoint* middle = PmPoint::get(b->x + hx, b->y + hy);
    PmPoint* target = PmPoint::get(cx - hx, cy - hy);
    PmPoint* centre = PmPoint::get(cx, cy);
    // Both points are top-left corners offset by the same half size, so this equals the distance
    // between the button's middle and the screen's centre. A 142×28 button at (8, 59) has its
    // target at (89, 76), which gives a radius of about 83.
    const double radius = target->distanceTo(position);
    const double angle = middle->angleBetween(centre);
    // The ease is dropped after the first turn, so the later loops run at an even speed.
    PmTweenOptions turn(&spiralEase, [](PmTween* t) { t->ease = nullptr; }, PmTween::LOOPING);
    turn.startDelay = delay;
    auto motion = PmTween::circularMotion(b.get(), target->x, target->y, radius, -angle - 90, true, 0.6, true, turn);
    PmTweenOptions widen(PmEase::quadIn);
    widen.startDelay = delay + 0.2;
    // Tweens the running motion itself: its radius grows by 400 pixels while it turns, which
    // carries the button off the screen. The field is found by its name, so the string must match
    // the motion's member.
    PmTween::tween(motion.get(), VarTween::values({{"_radius", radius + 400}}), 3.0, widen);
    // The points came from a pool and go back once their coordinates have been used; they must not
    // be read after this.
    for (PmPoint* p : {position, middle, target, centre}) p->put();
    delay += 0.05;
  }
  tweenOutPieces([next] { PmG::switchState(next); });
}

// The way back to the lobby. A popover such as the Shuffle wait may still be open when the host's
// Back arrives, so it is closed first. The buttons then slide 320 pixels to the right, one after
// the other.
void GameModeState::netTweenOut(std::function<void()> onDone) {
  closeSubState();
  double delay = 0;
  for (const auto& b : _easyButtons) {
    PmTweenOptions slide(PmEase::quadIn);
    slide.startDelay = delay;
    PmTween::linearMotion(b.get(), b->x, b->y, b->x + 320, b->y, 0.5, true, slide);
    delay += 0.025;
  }
  tweenOutPieces(std::move(onDone));
}

// No mode means Back, the counterpart of what the Back button reports. The result is null for a
// value outside the listed modes, so callers check it.
GlurbFancyButton* GameModeState::enumToButton(std::optional<GameMode> mode) const {
  if (!mode) return _backButton.get();
  switch (*mode) {
    case GameMode::Elimination:
      return _elimButton.get();
    case GameMode::Shuffle:
      return _shuffleButton.get();
    case GameMode::Swap:
      return _swapButton.get();
    case GameMode::MonoBattle:
      return _monoButton.get();
    case GameMode::GlurbRush:
      return _rushButton.get();
  }
  return nullptr;
}

// Sorts out messages before anything acts on them. Non-menu actions and host-only actions from
// other machines are refused, early announcements for a later screen or popover are handed back to
// the transport, and the rest goes to processMenuAction.
void GameModeState::processEvent(const NetworkEvent& event, SessionPtr session) {
  auto& n = net();
  // Only the host chooses the mode: the other machines' messages are traced at the transport's
  // refusal rate, the host's as they come.
  if (SetupState::fromHost(session))
    PM_TRACE("Handling message " + event.toString() + " from source " + session->name());
  if (event.kind != NetworkEventKind::MenuAct) {
    n.traceRefused(session, "Got a message that wasn't a menu action");
    return;
  }
  if (event.menuAction.hostOnly() && !SetupState::fromHost(session)) {
    n.traceRefused(session, "Ignored a host's menu action from another machine");
    return;
  }
  if (event.menuAction.kind == MenuActionKind::ModeCharacters) {
    // The Shuffle wait, once open, takes the announcements itself.
    if (subState || _requestedSubState) return;
    // Another client's Shuffle announcement may come before the host's ConfirmMode: the transport
    // keeps it for the wait (which takes one a machine) when it is the machine's to make.
    const auto firsts = event.menuAction.list.value_or(std::vector<int32_t>{});
    // A missing list has become an empty one by now, so the sender check sees it like any other; a
    // message without a session is refused outright.
    if (!session || !GameModeNetplayPopover::fitsSender(*session, firsts)) {
      n.traceRefused(session, "Refused a glurb announcement that is not the sending machine's to make");
      return;
    }
    if (!n.keepForNextHandlers(event, session))
      n.traceRefused(session, "Refused a glurb announcement that came before the wait, beyond what may wait");
    return;
  }
  if (event.menuAction.kind == MenuActionKind::ConfirmChar && session && !SetupState::fromHost(session)) {
    // Kept by the transport for the glurb select, which checks it (the panel's machine, the turn).
    if (!n.keepForNextHandlers(event, session))
      n.traceRefused(session, "Refused a pick that came before the glurb select, beyond what may wait");
    return;
  }
  processMenuAction(event.menuAction, session);
}

void GameModeState::processMenuAction(const MenuAction& action, SessionPtr session) {
  switch (action.kind) {
    case MenuActionKind::ModeSelect:
      // Selecting the button runs its callback, so the client's bubble and picture follow the
      // host's choice.
      if (auto* b = enumToButton(action.mode)) b->select();
      return;
    case MenuActionKind::ConfirmMode:
      if (action.mode) processConfirm(*action.mode, action.list);
      return;
    case MenuActionKind::Back:
      // The host has gone back to its lobby; this client plays the same exit and enters the client
      // lobby.
      netTweenOut([] { PmG::switchState(lobby(std::nullopt)); });
      return;
    default:
      net().traceRefused(session, SetupState::WRONG_STATE);
  }
}

// The indices come from another machine, so the whole list is checked before any mode starts; one
// bad index discards the confirmation.
void GameModeState::processConfirm(GameMode mode, const std::optional<std::vector<int32_t>>& order) {
  if (!ordersInRoster(order)) {
    PM_TRACE("Ignored a mode confirmation naming glurbs outside the roster");
    return;
  }
  switch (mode) {
    case GameMode::MonoBattle:
      onMonobattles(order);
      return;
    case GameMode::GlurbRush:
      onGlurbRush(order);
      return;
    case GameMode::Shuffle:
      onShuffle(order);
      return;
    case GameMode::Elimination:
    case GameMode::Swap:
      // These two modes carry no order, so a simulated press is enough and takes the same path as
      // a local one.
      if (auto* b = enumToButton(mode)) b->press(InputButtons::JumpButton);
      return;
  }
}

void GameModeState::onNetDisconnect(SessionPtr session) {
  // Session index 0 is the host. The loss of another client does not end this screen.
  if (!session || session->index != 0) return;
  // Read before disconnect, which ends the connection that this describes.
  const std::string unreachable = net().unreachablePeer();
  net().disconnect();
  openSubState(GlurbPopoverOptions::gameLost("Lost connection to server", unreachable,
                                             [] { PmG::switchState(ScreenRoutes::onlineMenu()); }));
}
