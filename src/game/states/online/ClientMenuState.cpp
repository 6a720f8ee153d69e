#include "game/states/online/ClientMenuState.h"

#include "core/Trace.h"
#include "game/GlurbInteractable.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbUI/GlurbBackground.h"
#include "game/glurbUI/GlurbFancyButton.h"
#include "game/glurbUI/GlurbKeyboard.h"
#include "game/glurbUI/GlurbPopoverOptions.h"
#include "game/glurbUI/GlurbSimpleButton.h"
#include "game/glurbUI/GlurbTitle.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/GlurbWindow.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/glurbUI/LocalizedSprite.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/networking/JoinOrder.h"
#include "game/networking/NATPunchSession.h"
#include "game/networking/StageFoldersCheck.h"
#include "game/states/ScreenRoutes.h"
#include "game/states/online/ConnectingSubState.h"
#include "game/states/online/NetplayMenuState.h"
#include "game/states/online/OnlineSlide.h"
#include "game/states/online/ServerListingGroup.h"
#include "pebblemint/PmG.h"
#include "platform/net/Resolver.h"

#include <algorithm>
#include <chrono>
#include <thread>

PM_CLASS_DEF(ClientMenuState, PmState, "states.ClientMenuState")

namespace {
constexpr const char* NO_INTERNET = "Unable to connect to connect to the internet";
constexpr const char* NO_MASTER = "Unable to connect to master server.";
constexpr const char* NO_GAMES = "No games currently available";
constexpr const char* NO_HOST = "Cannot connect to server.";
// The widest a status line may be: the window's inside less a margin on each side.
constexpr int32_t kStatusWidth = 280;
constexpr const char* LOADING = "Loading Server List...";
constexpr const char* LEFT_OUT = "Some games are not listed";
// The note over a list that was cut: between the title and the first row, across the window.
constexpr int32_t kNoteX = 20, kNoteY = 37, kNoteWidth = 280;
}  // namespace

void ClientMenuState::construct(bool tweenBack) {
  PmState::construct();
  _tweenBack = tweenBack;
  _worker = std::make_unique<OnlineWorker>(Networking::get());
}

void ClientMenuState::create() {
  PmState::create();
  _background = GlurbUI::getBackground(GlurbBgAnimation::FlipScroll);
  add(_background);
  _window = pm::make<GlurbWindow>(6, 8, 309, 163, GlurbWindowStyle::GreenZigzag);
  add(_window);
  auto banner = pm::make<LocalizedSprite>(160, 15, "Join_Game.png", true);
  _title = pm::make<GlurbTitle>("", 168, GlurbTitleTextColor::Spruce(),
                                GlurbTitleBackground::of(GlurbTitleBackground::Kind::GoldMerge),
                                GlurbTitleStyle::Rounded, banner);
  _title->setPosition(76, 2);
  add(_title);
  _loadingMessage = GlurbUI::makeLocTextLarge(0, 80, 0, LOADING);
  _loadingMessage->setBorderStyle(PmTextBorderStyle::OUTLINE, 0xFF1E5E4Au);
  _loadingMessage->screenCenter(PmAxes::X);
  _loadingMessage->set_visible(false);
  add(_loadingMessage);
  _leftOutNote = GlurbUI::makeLocTextSmall(kNoteX, kNoteY, kNoteWidth, LEFT_OUT);
  _leftOutNote->set_alignment("center");
  _leftOutNote->setBorderStyle(PmTextBorderStyle::OUTLINE, 0xFF1E5E4Au);
  _leftOutNote->set_visible(false);
  add(_leftOutNote);
  _backButton = pm::make<GlurbFancyButton>(pm::Dynamic(std::string("assets/ui/back_button_bg.png")), 78, 149,
                                           std::string("Back"), [this] { tweenOut(true); }, 58);
  add(_backButton);
  _refreshButton = pm::make<GlurbSimpleButton>(259, 2, pm::Dynamic(std::string("assets/ui/Netplay/refresh_button.png")),
                                               [this] { reload(); });
  add(_refreshButton);
  _backButton->up = _refreshButton;
  _refreshButton->down = _backButton;
  _backButton->select();

  OnlineSlide::in(_window.get(), 0.025, _tweenBack);
  OnlineSlide::in(_title.get(), 0.05, _tweenBack);
  OnlineSlide::in(_backButton.get(), 0.075, _tweenBack);
  OnlineSlide::in(_refreshButton.get(), 0.1, _tweenBack);
  OnlineSlide::after(0.7, [this] {
    if (_leaving || _netServers) return;
    _loadingMessage->set_visible(true);
    startFetch();
  });
}

void ClientMenuState::destroy() {
  if (_worker) _worker->cancel();
  PmState::destroy();
  _background = nullptr;
  _window = nullptr;
  _title = nullptr;
  _backButton = nullptr;
  _refreshButton = nullptr;
  _loadingMessage = nullptr;
  _leftOutNote = nullptr;
  _netServers = nullptr;
  _passwordValue = nullptr;
  _pendingJoin = nullptr;
  _serverSock = nullptr;
}

void ClientMenuState::update(double elapsed) {
  if (_pendingJoin && !subState) {
    pm::Ref<ServerListing> row = _pendingJoin;
    _pendingJoin = nullptr;
    startJoin(row.get(), _passwordValue ? _passwordValue->get_text() : "");
  }
  PmState::update(elapsed);
}

void ClientMenuState::reload() {
  if (_joining || _leaving) return;
  if (_netServers) {
    _netServers->kill();
    remove(_netServers, true);
    _netServers->destroy();
    _netServers = nullptr;
    _backButton->up = _refreshButton;
    _refreshButton->down = _backButton;
  }
  _leftOutNote->set_visible(false);
  _loadingMessage->revive();
  _loadingMessage->set_text(LocalizationStrings::getTranslation(LOADING));
  _loadingMessage->screenCenter(PmAxes::X);
  _loadingMessage->set_visible(true);
  startFetch();
}

void ClientMenuState::startFetch() {
  // Only the newest fetch counts: the one before is cancelled and its socket closed.
  _worker->cancel();
  _serverSock = platform::net::UdpSocket::create();
  _worker->watch(_serverSock);
  Networking* net = &_worker->net();
  auto sock = _serverSock;
  _worker->run<ListResult>([net, sock] { return loadServerList(*net, sock); },
                           [this](ListResult& result) {
                             if (result.failure) {
                               showStatus(*result.failure, *result.failure == NO_GAMES);
                               return;
                             }
                             onListLoad(result.games, result.leftOut);
                           });
}

ClientMenuState::ListResult ClientMenuState::loadServerList(Networking& net,
                                                            std::shared_ptr<platform::net::UdpSocket> socket) {
  ListResult out;
  auto& nat = net.natSession();
  if (nat.connectionPending()) {
    out.failure = NO_INTERNET;
    return out;
  }
  PM_TRACE("hostname lookup successful");
  PM_TRACE("created socket");
  if (!nat.verify(*socket)) {
    out.failure = NO_MASTER;
    return out;
  }
  PM_TRACE("verified server");
  std::string error;
  auto text = nat.fetchGameList(&error);
  if (!text) {
    PM_TRACE("Cannot read the list of games: " + error);
    out.failure = NO_MASTER;
    return out;
  }
  PM_TRACE("list length: " + std::to_string(text->size()));
  out.games = ServerListing::parseList(*text, ServerListing::systemResolve, &out.leftOut);
  if (out.games.empty()) out.failure = NO_GAMES;
  return out;
}

void ClientMenuState::showStatus(const std::string& key, bool selectRefresh) {
  _loadingMessage->revive();
  // A text wider than the window's inside goes on two lines, centred in it (and so do the texts
  // after it).
  _loadingMessage->set_text(LocalizationStrings::getTranslation(key));
  if (_loadingMessage->get_textSpriteWidth() > kStatusWidth) {
    _loadingMessage->set_fieldWidth(kStatusWidth);
    _loadingMessage->set_alignment("center");
  }
  _loadingMessage->screenCenter(PmAxes::X);
  _loadingMessage->set_visible(true);
  _backButton->up = _refreshButton;
  _refreshButton->down = _backButton;
  if (_leaving || subState) return;
  if (selectRefresh) _refreshButton->select();
  else _backButton->select();
}

void ClientMenuState::onListLoad(const std::vector<ServerListing::Info>& games, bool leftOut) {
  if (games.empty()) {
    showStatus(NO_GAMES, true);
    return;
  }
  std::vector<pm::Ref<ServerListing>> rows;
  for (const auto& game : games)
    rows.push_back(pm::make<ServerListing>(game, [this](ServerListing* row) { tryConnect(row); }));
  _netServers = pm::make<ServerListingGroup>(rows, _refreshButton, _backButton);
  add(_netServers);
  _loadingMessage->kill();
  _leftOutNote->set_visible(leftOut);
}

void ClientMenuState::tryConnect(ServerListing* listing) {
  if (_joining || _leaving || !listing) return;
  if (!listing->usePW) {
    startJoin(listing, "");
    return;
  }
  // The password is typed on the keyboard, which shows it masked; the text stays off screen.
  _passwordValue = GlurbUI::makeLocTextSmall(0, 0, 0, "", true);
  auto keyboard = pm::make<GlurbKeyboard>(PASSWORD_LENGTH, _passwordValue, true);
  pm::Callback<void()> own = keyboard->closeCallback;
  pm::Ref<ServerListing> row = listing;
  keyboard->closeCallback = [this, own, row] {
    if (own) own();
    // The join starts at the screen's next step: a popover opened while the keyboard closes
    // would be closed along with it.
    _pendingJoin = row;
  };
  openSubState(keyboard);
}

void ClientMenuState::startJoin(ServerListing* listing, const std::string& password) {
  _joining = true;
  PM_TRACE("Connecting to " + listing->name);
  ServerListing::Info game;
  game.index = listing->index;
  game.addr = listing->addr;
  game.addr2 = listing->addr2;
  game.name = listing->name;
  game.usePW = listing->usePW;
  game.currentPlayers = listing->currentPlayers;
  game.maxPlayers = listing->maxPlayers;
  pm::Ref<PlayerInputObject> input = GlurbInteractable::ActiveInput;
  Networking* net = &_worker->net();
  auto sock = _serverSock;
  if (!sock || sock->isClosed()) {
    sock = _serverSock = platform::net::UdpSocket::create();
    _worker->watch(sock);
  }
  // A socket for every attempt of the join (JoinOrder: each later one from a fresh port), all
  // closed by a cancel.
  std::vector<std::shared_ptr<platform::net::UdpSocket>> sockets{sock};
  for (size_t n = 1; n < JoinOrder::attempts().size(); ++n) {
    sockets.push_back(platform::net::UdpSocket::create());
    _worker->watch(sockets.back());
  }
  // The job gets the input's plain pointer (the input manager keeps the object for the whole run):
  // references are counted on the main thread only.
  PlayerInputObject* player = input.get();
  _worker->run<JoinResult>(
      [net, player, game, sockets, password] { return connectThread(*net, player, game, sockets, password); },
      [this, game, password, input, sockets](JoinResult& result) {
        // The sockets the join did not end on are done with.
        for (const auto& s : sockets) {
          if (s == result.socket && !result.failure) continue;
          s->close();
          _worker->unwatch(s);
        }
        if (result.failure) {
          PM_TRACE("The join failed: " + *result.failure);
          _joining = false;
          // Late answers of the failed attempt (a second refusal) must not be read as answers to
          // the next one: the next attempt gets a socket of its own.
          _serverSock = nullptr;
          openSubState(pm::make<GlurbPopoverOptions>(*result.failure));
          return;
        }
        _serverSock = result.socket;
        onJoined(game, password, input);
      });
  openSubState(pm::make<ConnectingSubState>());
}

namespace {
// The join's steps on the join screen's sockets (JoinOrder), on the worker thread.
class ClientJoinActions : public JoinOrder::Actions {
 public:
  ClientJoinActions(Networking& net, PlayerInputObject* input, const ServerListing::Info& game,
                    const std::vector<std::shared_ptr<platform::net::UdpSocket>>& sockets, const std::string& password)
      : _net(net), _input(input), _game(game), _sockets(sockets), _password(password) {}

  std::shared_ptr<platform::net::UdpSocket> socket() const { return _socket; }

  bool begin(size_t attempt) override {
    if (attempt >= _sockets.size() || _sockets[attempt]->isClosed()) return false;
    _socket = _sockets[attempt];
    _token.clear();
    return true;
  }
  void openRouter() override {
    // This machine's routers, so that the host's punch finds them open.
    _net.openRoutersToward(*_socket, _game.addr);
  }
  bool askServer() override {
    auto& nat = _net.natSession();
    if (nat.connectionPending()) return false;
    auto ip = platform::net::Resolver::localAddressToward(nat.address());
    if (!ip) {
      PM_TRACE("This machine has no IPv4 address to announce");
      return false;
    }
    const std::string request = "client connect " + std::to_string(_game.index) + " " +
                                platform::net::Address{*ip, 0}.dotted() + " " +
                                std::to_string(_socket->localAddress().port);
    // "connect success", with this join's token as a third word when the server gives one: the
    // host the server named gets it too and shows it in its punch (JoinHandshake).
    const std::string answer = nat.sendDirect(*_socket, request);
    const std::string success = "connect success";
    if (answer.size() > success.size() + 1 && answer.compare(0, success.size() + 1, success + " ") == 0 &&
        Networking::isJoinToken(answer.substr(success.size() + 1)))
      _token = answer.substr(success.size() + 1);
    else if (answer != success)
      return false;
    return true;
  }
  void hold(double seconds) override {
    // In slices, so that a cancel (which closes the socket) ends it at once.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (!_socket->isClosed()) {
      const Clock::time_point now = Clock::now();
      if (now >= end) return;
      const Clock::duration left = end - now;
      std::this_thread::sleep_for(std::min<Clock::duration>(left, std::chrono::milliseconds(20)));
    }
  }
  JoinOrder::Outcome handshake(bool endsUnheard) override {
    // The local address is tried too only when it differs from the public one.
    std::optional<platform::net::Address> second;
    if (!(_game.addr2 == _game.addr)) second = _game.addr2;
    bool unheard = false;
    if (_net.ConnectToServer(_input, _socket, _game.addr, second, _password, _token, endsUnheard ? &unheard : nullptr))
      return JoinOrder::Outcome::Joined;
    return unheard ? JoinOrder::Outcome::Unheard : JoinOrder::Outcome::Failed;
  }

 private:
  Networking& _net;
  PlayerInputObject* _input;
  const ServerListing::Info& _game;
  const std::vector<std::shared_ptr<platform::net::UdpSocket>>& _sockets;
  const std::string& _password;
  std::shared_ptr<platform::net::UdpSocket> _socket;
  std::string _token;
};
}  // namespace

ClientMenuState::JoinResult ClientMenuState::connectThread(
    Networking& net, PlayerInputObject* input, ServerListing::Info game,
    std::vector<std::shared_ptr<platform::net::UdpSocket>> sockets, std::string password) {
  JoinResult out;
  ClientJoinActions actions(net, input, game, sockets, password);
  switch (JoinOrder::run(actions)) {
    case JoinOrder::Result::Joined:
      out.socket = actions.socket();
      break;
    case JoinOrder::Result::NoServer:
      out.failure = NO_MASTER;
      break;
    case JoinOrder::Result::NoHost:
      out.failure = NO_HOST;
      break;
  }
  return out;
}

void ClientMenuState::onJoined(const ServerListing::Info& game, const std::string& password,
                               const pm::Ref<PlayerInputObject>& input) {
  auto& net = _worker->net();
  // A stage travels as its place in the stage list: a machine whose list differs from the host's
  // would play other stages than the others, so it leaves at once, as a player who leaves the lobby.
  const StageFolders own = LevelDataMap::stageFolders();
  const StageFolders host = net.stageFolders();
  const StageFoldersCheck::Difference difference = StageFoldersCheck::compare(host, own);
  if (difference.kind != StageFoldersCheck::Kind::Same) {
    PM_TRACE("Not joining: " + StageFoldersCheck::text(difference) + " (the host has " + std::to_string(host.count) +
             " stage folders, this machine " + std::to_string(own.count) + ")");
    _worker->unwatch(_serverSock);
    _serverSock = nullptr;
    net.leaveLobby();
    _joining = false;
    auto popover = pm::make<GlurbPopoverOptions>(StageFoldersCheck::key(difference.kind));
    popover->_argument = difference.folder;
    openSubState(popover);
    return;
  }
  PM_TRACE("Switching to lobby state");
  net.setLobbyInfo(Networking::LobbyInfo{game.name, password, game.maxPlayers});
  // The socket is online play's now: cancelling must not close it.
  _worker->unwatch(_serverSock);
  if (subState && subState->closeCallback) {
    auto restore = subState->closeCallback;
    subState->closeCallback = nullptr;
    restore();
  }
  GlurbInteractable::setInput(input);
  tweenOut(false);
}

void ClientMenuState::tweenOut(bool back) {
  if (_leaving) return;
  _leaving = true;
  if (back) _worker->cancel();
  GlurbInteractable::deselectOverride();
  _leftOutNote->set_visible(false);
  PmObject* pieces[] = {_window.get(), _title.get(), _refreshButton.get(), _loadingMessage.get(), _backButton.get()};
  double delay = 0;
  for (auto* piece : pieces) {
    OnlineSlide::out(piece, delay, back);
    delay += 0.025;
  }
  OnlineSlide::after(0.6, [back] {
    if (back) PmG::switchState(pm::make<NetplayMenuState>(true));
    else PmG::switchState(ScreenRoutes::clientLobby());
  });
}
