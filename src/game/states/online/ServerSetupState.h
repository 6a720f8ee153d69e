#pragma once
// ServerSetupState: the form on which a player creates an online game and becomes its host: room
// name, optional password (shown as one "*" per character) and the maximum number of players (2 to
// 51, 6 at first, changed with the arrows beside it). Create Game registers the game with the
// rendezvous server on a worker thread (verification, then "server register ..." with this
// machine's address toward the server); success starts online play as the host on the
// registration's socket and slides over into the host lobby, failure shows a popover and keeps the
// form. Back returns to the online menu; a registration still under way is then cancelled (its
// socket closed, a late answer dropped). Room names have blanks, "|" and control characters
// replaced by "_". Main thread only, except the registration job.
#include <memory>
#include <optional>
#include <string>

#include "core/Ref.h"
#include "game/glurbUI/GlurbAdjustArrow.h"
#include "game/glurbUI/GlurbBackground.h"
#include "game/glurbUI/GlurbFancyButton.h"
#include "game/glurbUI/GlurbOblong.h"
#include "game/glurbUI/GlurbTitle.h"
#include "game/glurbUI/GlurbWindow.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/states/online/OnlineWorker.h"
#include "pebblemint/PmState.h"
#include "platform/net/UdpSocket.h"


class ServerSetupState : public PmState {
  PM_CLASS(ServerSetupState)
 public:
  // The most characters of a room name or password; the join screen cuts listed names to it too.
  static constexpr int32_t FIELD_LENGTH = 16;
  static constexpr int32_t MIN_PLAYERS = 2;
  static constexpr int32_t MAX_PLAYERS = 51;

  pm::Ref<GlurbBackground> _background;
  pm::Ref<GlurbWindow> _mainWindow;
  pm::Ref<GlurbTitle> _title;
  pm::Ref<LocalizedText> _nameLabel;
  pm::Ref<GlurbOblong> _nameField;
  pm::Ref<LocalizedText> _pwLabel;
  pm::Ref<GlurbOblong> _pwField;
  pm::Ref<LocalizedText> _numPlayersLabel;
  pm::Ref<GlurbOblong> _numPlayersField;
  pm::Ref<GlurbAdjustArrow> _numPlayersLeft;
  pm::Ref<GlurbAdjustArrow> _numPlayersRight;
  int32_t _numPlayers = 6;
  pm::Ref<GlurbFancyButton> _backButton;
  pm::Ref<GlurbFancyButton> _createGameButton;
  bool _creating = false;
  std::shared_ptr<platform::net::UdpSocket> _ServerSock;
  bool _tweenBack = false;

  // The outcome of a registration: the lobby id and socket, or the popover's text.
  struct Registration {
    std::optional<int32_t> lobbyIndex;
    std::string failure;
    std::shared_ptr<platform::net::UdpSocket> socket;
  };

  void construct(bool tweenBack = false);
  void create() override;
  void destroy() override;

  void onCreate();
  int32_t setNumPlayers(int32_t value);
  void tweenOut(bool back, int32_t lobbyIndex = -1);
  // The password as typed (the field shows it masked).
  std::string password() const;

  // "_" for blanks, "|", line breaks and other control characters.
  static std::string cleanRoomName(const std::string& name);
  // The blocking registration (a worker thread; public for tests).
  static Registration createServerThread(Networking& net, std::shared_ptr<platform::net::UdpSocket> socket,
                                         const std::string& name, const std::string& password, int32_t maxPlayers);

 private:
  void openKeyboard(const pm::Ref<GlurbOblong>& field, bool secret);
  void onRegistered(Registration& result, const std::string& name, const std::string& password, int32_t maxPlayers,
                    const pm::Ref<PlayerInputObject>& input);
  std::unique_ptr<OnlineWorker> _worker;
  pm::Ref<LocalizedText> _pwValue;
  bool _leaving = false;
};
