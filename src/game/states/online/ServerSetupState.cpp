/*
 * Shows the form for a new online game and, on Create Game, registers it with the rendezvous
 * server and starts hosting. `onCreate` copies the form's values and hands them to
 * `createServerThread` on the worker, which reports back through a `Registration`; `onRegistered`
 * then either starts the networking and goes on to the lobby, or shows the failure and lets the
 * user try again. One UDP socket is used for the registration and afterwards for the game itself.
 * `_creating` blocks a second registration while one runs, and `_leaving` blocks input once the
 * screen slides out.
 */
#include "game/states/online/ServerSetupState.h"

#include <cmath>
#include <cstdlib>

#include "core/Trace.h"
#include "game/GlurbInteractable.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbUI/GlurbAdjustArrow.h"
#include "game/glurbUI/GlurbBackground.h"
#include "game/glurbUI/GlurbFancyButton.h"
#include "game/glurbUI/GlurbKeyboard.h"
#include "game/glurbUI/GlurbOblong.h"
#include "game/glurbUI/GlurbPopoverOptions.h"
#include "game/glurbUI/GlurbTitle.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/GlurbWindow.h"
#include "game/glurbUI/LocalizedSprite.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/networking/NATPunchSession.h"
#include "game/states/ScreenRoutes.h"
#include "game/states/online/NetplayMenuState.h"
#include "game/states/online/OnlineSlide.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmMath.h"
#include "platform/net/Resolver.h"

PM_CLASS_DEF(ServerSetupState, PmState, "states.ServerSetupState")

namespace {
// Counts characters, not bytes: UTF-8 continuation bytes (10xxxxxx) are left out, so the three
// bytes C3 A9 31 give two stars.
std::string stars(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return std::string(n, '*');
}
}  // namespace

void ServerSetupState::construct(bool tweenBack) {
  PmState::construct();
  _tweenBack = tweenBack;
  _worker = std::make_unique<OnlineWorker>(Networking::get());
}

// In the server's list "|" separates the fields and a line end closes the row, so neither may stay
// in a name. Spaces and the other control characters are replaced too: "My Game" becomes
// "My_Game". The bytes are read as unsigned, since as negative values the bytes of non-ASCII UTF-8
// characters would pass the `<= 0x20` test and be lost.
std::string ServerSetupState::cleanRoomName(const std::string& name) {
  std::string out;
  for (unsigned char c : name) out += (c <= 0x20 || c == 0x7F || c == '|') ? '_' : static_cast<char>(c);
  return out;
}

void ServerSetupState::create() {
  PmState::create();
  _background = GlurbUI::getBackground(GlurbBgAnimation::FlipScroll);
  add(_background);
  double delay = 0;
  auto slide = [&](PmObject* piece) {
    // The delay grows before each use, so the pieces follow one another: the first after 0.0125 s,
    // the second after 0.025 s. The order of the `slide` calls is therefore the order of
    // appearance.
    delay += 0.0125;
    OnlineSlide::in(piece, delay, _tweenBack);
  };
  auto label = [&](const char* key, double y) {
    auto t = GlurbUI::makeLabel(key);
    // Outlined, to stand out on the light window in every character set.
    t->setBorderStyle(PmTextBorderStyle::OUTLINE, 0xFF6B2A3Au);
    t->set_y(y);
    t->screenCenter(PmAxes::X);
    // Centring can give half a pixel; this rounds to a whole one, 100.5 to 101.
    t->set_x(std::floor(t->x + 0.5));
    add(t);
    slide(t.get());
    return t;
  };
  auto field = [&](const std::string& text, int32_t width, double y) {
    auto f = pm::make<GlurbOblong>(text, width, 0x44000000u, true);
    f->set_y(y);
    f->screenCenter(PmAxes::X);
    add(f);
    return f;
  };

  _mainWindow = pm::make<GlurbWindow>(0, 33, 200, 140, GlurbWindowStyle::RedPlus);
  _mainWindow->screenCenter(PmAxes::X);
  add(_mainWindow);
  slide(_mainWindow.get());
  auto banner = pm::make<LocalizedSprite>(160, 15, "Create_Game.png", true);
  _title = pm::make<GlurbTitle>("", 188, GlurbTitleTextColor::Salmon(),
                                GlurbTitleBackground::of(GlurbTitleBackground::Kind::BlueBullseye),
                                GlurbTitleStyle::Rounded, banner);
  _title->set_y(2);
  _title->screenCenter(PmAxes::X);
  add(_title);
  slide(_title.get());

  // Each label over its field; the name field stands two pixels higher than the others so that the
  // password label under it keeps clear of its text (of an "_" or a "g" in the name).
  _nameLabel = label("Room Name", 33);
  _nameField = field("", 160, 52);
  _nameField->makeSelectable(GlurbOblongSelectMode::Color(0x88000000u), [this] { openKeyboard(_nameField, false); });
  slide(_nameField.get());
  _pwLabel = label("Password (optional)", 66);
  _pwField = field("", 160, 86);
  _pwField->makeSelectable(GlurbOblongSelectMode::Color(0x88000000u), [this] { openKeyboard(_pwField, true); });
  slide(_pwField.get());
  // Holds the real password and is not added to the screen. `_pwField` shows only stars, so code
  // that needs the password must call `password()` and not read the field.
  _pwValue = GlurbUI::makeLocTextSmall(0, 0, 0, "", true);
  _numPlayersLabel = label("Max Players", 97);
  _numPlayersField = field("6", 29, 118);
  _numPlayersField->makeSelectable(GlurbOblongSelectMode::Color(0x88000000u), nullptr);
  // Has to agree with the "6" written into the field above: the arrows work from this number,
  // while `onCreate` reads the field's text.
  _numPlayers = 6;
  auto getter = [this] { return _numPlayers; };
  auto setter = [this](int32_t v) { setNumPlayers(v); };
  // The arrows are placed from the field's x, which is final only after `field` has centred it.
  _numPlayersLeft = pm::make<GlurbAdjustArrow>(
      pm::make<PmSprite>(_numPlayersField->x - 11, 120, pm::Dynamic(std::string("assets/ui/Netplay/adjust_arrow_left.png"))),
      getter, setter);
  add(_numPlayersLeft);
  slide(_numPlayersLeft.get());
  slide(_numPlayersField.get());
  _numPlayersRight = pm::make<GlurbAdjustArrow>(
      pm::make<PmSprite>(_numPlayersField->x + 32, 120, pm::Dynamic(std::string("assets/ui/Netplay/adjust_arrow_right.png"))),
      getter, setter);
  add(_numPlayersRight);
  slide(_numPlayersRight.get());

  _backButton = pm::make<GlurbFancyButton>(pm::Dynamic(std::string("assets/ui/back_button_bg.png")), 80, 136,
                                           std::string("Back"), [this] { tweenOut(true); }, 56);
  add(_backButton);
  _createGameButton =
      pm::make<GlurbFancyButton>(pm::Dynamic(std::string("assets/ui/Netplay/join_game_bg.png")), 140, 136,
                                 std::string("Create Game"), [this] { onCreate(); }, 100, 28,
                                 GlurbButtonFillMode::RepeatEdges(22, 79));
  add(_createGameButton);
  // A label wider than its button widens the button about its centre; when Create Game would then
  // come closer to Back than they stand with labels that fit (2 pixels between their boxes, which
  // hold the buttons' shadows), the two stand side by side that far apart, centred on the screen
  // (as the window is).
  const double backWidth = _backButton->get_width();
  constexpr double gap = 2;
  // With Back at x 80 and 56 wide the test is 138 < 140, and nothing moves. If Back grows to 70
  // about its centre, it starts at 73 and the test is 145 < 140 the other way round, so the pair
  // is laid out again: on a screen 320 wide with Create Game 100 wide, the total is 172, Back goes
  // to 74 and Create Game to 146.
  if (_createGameButton->x < _backButton->x + backWidth + gap) {
    const double total = backWidth + gap + _createGameButton->get_width();
    _backButton->set_x(std::floor((PmG::width - total) * 0.5));
    _createGameButton->set_x(_backButton->x + backWidth + gap);
  }
  // The buttons start their slide only now, when their final places are known.
  slide(_backButton.get());
  slide(_createGameButton.get());

  // The links form one column of name, password and player count, with the arrows beside the
  // count. Down from the count leads to Create Game, and Back is reached from there by going left.
  _nameField->down = _pwField;
  _pwField->up = _nameField;
  _pwField->down = _numPlayersField;
  _numPlayersField->up = _pwField;
  _numPlayersField->right = _numPlayersRight;
  _numPlayersField->down = _createGameButton;
  _numPlayersField->left = _numPlayersLeft;
  _createGameButton->up = _numPlayersField;
  _createGameButton->left = _backButton;
  _backButton->up = _numPlayersField;
  _backButton->right = _createGameButton;
  _nameField->select();
}

void ServerSetupState::destroy() {
  // Cancelled before the fields are cleared, because `onRegistered` works on this screen. A
  // registration that finishes later goes to the callback that only closes its socket.
  if (_worker) _worker->cancel();
  PmState::destroy();
  _background = nullptr;
  _mainWindow = nullptr;
  _title = nullptr;
  _nameLabel = nullptr;
  _nameField = nullptr;
  _pwLabel = nullptr;
  _pwField = nullptr;
  _pwValue = nullptr;
  _numPlayersLabel = nullptr;
  _numPlayersField = nullptr;
  _numPlayersLeft = nullptr;
  _numPlayersRight = nullptr;
  _backButton = nullptr;
  _createGameButton = nullptr;
  _ServerSock = nullptr;
}

int32_t ServerSetupState::setNumPlayers(int32_t value) {
  // The value is clamped here, so an arrow can ask for one step past either end and the count
  // stays within MIN_PLAYERS and MAX_PLAYERS. The number and the field's text change together.
  _numPlayers = std::clamp(value, MIN_PLAYERS, MAX_PLAYERS);
  if (_numPlayersField) _numPlayersField->text->set_text(std::to_string(_numPlayers));
  return _numPlayers;
}

std::string ServerSetupState::password() const { return _pwValue ? _pwValue->get_text() : ""; }

void ServerSetupState::openKeyboard(const pm::Ref<GlurbOblong>& field, bool secret) {
  if (_leaving) return;
  if (!secret) {
    // The keyboard edits the field's own text object, so nothing has to be copied back when it
    // closes.
    openSubState(pm::make<GlurbKeyboard>(FIELD_LENGTH, field->text));
    return;
  }
  auto keyboard = pm::make<GlurbKeyboard>(FIELD_LENGTH, _pwValue, true);
  // The keyboard's own close step is kept and runs first; the stars are counted after it, from the
  // password as it then stands.
  pm::Callback<void()> own = keyboard->closeCallback;
  keyboard->closeCallback = [this, own] {
    if (own) own();
    if (_pwField) _pwField->text->set_text(stars(password()));
  };
  openSubState(keyboard);
}

void ServerSetupState::onCreate() {
  if (_creating || _leaving) return;
  PM_TRACE("Creating server...");
  std::string name = _nameField->text->get_text();
  if (name.empty()) {
    openSubState(pm::make<GlurbPopoverOptions>("Please enter a server name"));
    return;
  }
  // Cleaned after the empty check, so a name of three spaces is accepted and becomes "___".
  name = cleanRoomName(name);
  const std::string pw = password();
  const int32_t maxPlayers = static_cast<int32_t>(std::strtol(_numPlayersField->text->get_text().c_str(), nullptr, 10));
  // Taken at the press, because another input may be the active one by the time the worker
  // answers. `onRegistered` makes this one the host's.
  pm::Ref<PlayerInputObject> input = GlurbInteractable::ActiveInput;
  _creating = true;
  _ServerSock = platform::net::UdpSocket::create();
  _worker->watch(_ServerSock);
  Networking* net = &_worker->net();
  auto sock = _ServerSock;
  // The job on the worker captures copies and the networking pointer but not `this`, so it does
  // not touch the screen. Only the second callback uses the screen, and the third serves the case
  // where it has gone.
  _worker->run<Registration>(
      [net, sock, name, pw, maxPlayers] { return createServerThread(*net, sock, name, pw, maxPlayers); },
      [this, name, pw, maxPlayers, input](Registration& result) { onRegistered(result, name, pw, maxPlayers, input); },
      [](Registration& late) {
        // The screen is gone: a late registration only closes its socket.
        if (late.socket) late.socket->close();
      });
}

// Blocking part of the registration, run on the worker. It stops at the first step that fails and
// leaves its text in `failure`; an empty `lobbyIndex` is what marks the failure for
// `onRegistered`.
ServerSetupState::Registration ServerSetupState::createServerThread(Networking& net,
                                                                    std::shared_ptr<platform::net::UdpSocket> socket,
                                                                    const std::string& name,
                                                                    const std::string& password, int32_t maxPlayers) {
  Registration out;
  out.socket = socket;
  auto& nat = net.natSession();
  if (nat.connectionPending()) {
    out.failure = "Unable to connect to connect to the internet";
    return out;
  }
  // Check and registration both go out through the socket that will later carry the game, so the
  // server deals with the same port the clients are to reach.
  if (!nat.verify(*socket)) {
    out.failure = "Unable to connect to master server.";
    return out;
  }
  auto ip = platform::net::Resolver::localAddressToward(nat.address());
  if (!ip) {
    PM_TRACE("This machine has no IPv4 address to announce");
    out.failure = "Unable to register game.";
    return out;
  }
  // Port 0 is only a filler, since just the host's dotted text is taken from this address. The
  // socket's real local port follows as its own argument.
  const std::string text = NATPunchSession::RegisterMessage(name, password, 1, maxPlayers,
                                                            platform::net::Address{*ip, 0}.dotted(),
                                                            socket->localAddress().port);
  PM_TRACE(text);
  out.lobbyIndex = NATPunchSession::ParseRegisterResponse(nat.sendDirect(*socket, text));
  if (!out.lobbyIndex) out.failure = "Unable to register game.";
  return out;
}

void ServerSetupState::onRegistered(Registration& result, const std::string& name, const std::string& password,
                                    int32_t maxPlayers, const pm::Ref<PlayerInputObject>& input) {
  if (!result.lobbyIndex) {
    // The failed attempt is undone completely: the socket is closed and dropped, and clearing
    // `_creating` lets the next press start over with a new one.
    if (result.socket) result.socket->close();
    _worker->unwatch(result.socket);
    _ServerSock = nullptr;
    _creating = false;
    openSubState(pm::make<GlurbPopoverOptions>(result.failure));
    return;
  }
  auto& net = _worker->net();
  // The lobby's data and the stage list are set before `StartServer`, so they are in place when
  // the first machine tries to join.
  net.setLobbyInfo(Networking::LobbyInfo{name, password, maxPlayers});
  // Every join's answer tells the joining machine this stage list: a machine whose own differs
  // does not join.
  net.setStageFolders(LevelDataMap::stageFolders());
  PM_TRACE("Starting networking...");
  // The socket passes from the worker to the networking here. It has to outlive this screen, whose
  // `destroy` cancels the worker.
  _worker->unwatch(result.socket);
  net.StartServer(input.get(), result.socket);
  // The game is listed from now on: an introduction of a joining machine that comes while this
  // screen slides out (it has no handlers) waits for the lobby.
  net.holdEventsForNextScreen();
  // No more machines than the lobby has places (each brings at least one player), however many
  // the rendezvous server announces.
  net.setSessionLimit(maxPlayers);
  GlurbInteractable::setInput(input);
  PM_TRACE("Started networking");
  // `_creating` stays true after a success, so Create Game cannot register a second game while the
  // screen slides out.
  tweenOut(false, *result.lobbyIndex);
}

void ServerSetupState::tweenOut(bool back, int32_t lobbyIndex) {
  // The first call wins: a later one, in either direction, would start the slide and the screen
  // change a second time.
  if (_leaving) return;
  _leaving = true;
  // Going back gives up a registration still in progress. On the way to the lobby it has already
  // finished.
  if (back) _worker->cancel();
  GlurbInteractable::deselectOverride();
  PmObject* pieces[] = {_mainWindow.get(),      _title.get(),           _nameLabel.get(),       _nameField.get(),
                        _pwLabel.get(),         _pwField.get(),         _numPlayersLabel.get(), _numPlayersLeft.get(),
                        _numPlayersField.get(), _numPlayersRight.get(), _backButton.get(),      _createGameButton.get()};
  double delay = 0;
  for (auto* piece : pieces) {
    OnlineSlide::out(piece, delay, back);
    delay += 0.0125;
  }
  // The last of the twelve pieces starts after 11 times 0.0125 s, about 0.14 s, which leaves it
  // time to move before the change at 0.6 s. The callback captures only values, so it does not
  // depend on this screen.
  OnlineSlide::after(0.6, [back, lobbyIndex] {
    if (back) PmG::switchState(pm::make<NetplayMenuState>(true));
    else PmG::switchState(ScreenRoutes::hostLobby(lobbyIndex));
  });
}
