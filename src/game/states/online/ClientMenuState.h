#pragma once
// ClientMenuState: the join screen of online play. It fetches the list of open games from the
// rendezvous server (a worker thread: verification on a new UDP socket, then the list over TCP),
// shows them as ServerListing rows in a ServerListingGroup, and joins the game the player presses:
// for a game with a password the on-screen keyboard asks for it first (shown as one "*" per
// character), then a worker asks the rendezvous server for the introduction and runs the join
// handshake with the host while the ConnectingSubState popover shows. Success goes on to the
// client lobby; failures show the status line ("Unable to connect to connect to the internet",
// "Unable to connect to master server.", "No games currently available") or a popover ("Unable to
// connect to master server.", "Cannot connect to server."). The refresh button fetches again (only
// the newest fetch is shown); Back returns to the online menu and cancels what is pending (its
// socket is closed, its late result dropped). Main thread only, except the workers' jobs.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "game/glurbUI/GlurbBackground.h"
#include "game/glurbUI/GlurbFancyButton.h"
#include "game/glurbUI/GlurbSimpleButton.h"
#include "game/glurbUI/GlurbTitle.h"
#include "game/glurbUI/GlurbWindow.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/states/online/ServerListingGroup.h"
#include "game/states/online/OnlineWorker.h"
#include "game/states/online/ServerListing.h"
#include "pebblemint/PmState.h"
#include "platform/net/UdpSocket.h"


class ClientMenuState : public PmState {
  PM_CLASS(ClientMenuState)
 public:
  static constexpr int32_t PASSWORD_LENGTH = 16;

  pm::Ref<GlurbBackground> _background;
  pm::Ref<GlurbWindow> _window;
  pm::Ref<GlurbTitle> _title;
  pm::Ref<GlurbFancyButton> _backButton;
  pm::Ref<GlurbSimpleButton> _refreshButton;
  pm::Ref<LocalizedText> _loadingMessage;
  pm::Ref<LocalizedText> _leftOutNote;
  pm::Ref<ServerListingGroup> _netServers;
  std::shared_ptr<platform::net::UdpSocket> _serverSock;
  bool _tweenBack = false;

  // What a list fetch found.
  struct ListResult {
    std::optional<std::string> failure;  // a status text, or nullopt
    std::vector<ServerListing::Info> games;
    bool leftOut = false;  // the list held more games than the screen lists
  };
  // What a join attempt ended with: nullopt on success, else the popover's text; the socket it
  // joined on (online play's from then on).
  struct JoinResult {
    std::optional<std::string> failure;
    std::shared_ptr<platform::net::UdpSocket> socket;
  };

  void construct(bool tweenBack = false);
  void create() override;
  void destroy() override;
  void update(double elapsed) override;

  void reload();
  // `leftOut`: the list held more games than are listed (a line under the list says so).
  void onListLoad(const std::vector<ServerListing::Info>& games, bool leftOut = false);
  void tryConnect(ServerListing* listing);
  // Shows the status line (a translation key) in place of the list, selecting Refresh or Back.
  void showStatus(const std::string& key, bool selectRefresh);
  void tweenOut(bool back);

  // The blocking parts, run on a worker thread (public for tests).
  static ListResult loadServerList(Networking& net, std::shared_ptr<platform::net::UdpSocket> socket);
  // `sockets`: one for every attempt of JoinOrder.
  static JoinResult connectThread(Networking& net, PlayerInputObject* input, ServerListing::Info game,
                                  std::vector<std::shared_ptr<platform::net::UdpSocket>> sockets,
                                  std::string password);

 private:
  void startFetch();
  void startJoin(ServerListing* listing, const std::string& password);
  void onJoined(const ServerListing::Info& game, const std::string& password, const pm::Ref<PlayerInputObject>& input);

  std::unique_ptr<OnlineWorker> _worker;
  bool _joining = false;
  bool _leaving = false;
  pm::Ref<LocalizedText> _passwordValue;
  pm::Ref<ServerListing> _pendingJoin;
};
