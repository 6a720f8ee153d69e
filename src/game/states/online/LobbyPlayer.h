#pragma once
// LobbyPlayer: one row of the lobby's player grid: the player's name (in the font its characters
// call for), the session the player belongs to and where the player's input comes from. A player
// of this machine leaves by holding attack for 1.5 s, shown by a white bar that grows under the
// name; the host makes the rows of other machines' players kickable (the kick picture at the
// right, a press kicks that machine). A name wider than its room in the row (beside the kick picture
// on a kickable row) is cut short in its middle, keeping its start, its last two letters and the
// player number of its machine ("GlurbPl...rC (2)"). Main thread only.
#include <functional>
#include <string>

#include "core/Ref.h"
#include "game/glurbInput/PlayerInputSource.h"
#include "game/glurbUI/GlurbOblong.h"
#include "game/networking/Session.h"

class LobbyPlayer : public GlurbOblong {
  PM_CLASS(LobbyPlayer)
 public:
  static constexpr double MAX_REMOVE_TIME = 1.5;
  static constexpr const char* KICK_IMAGE = "assets/ui/Netplay/kick_player_button.png";
  static constexpr int32_t WIDTH = 97;
  static constexpr int32_t NAME_X = 3;
  static constexpr int32_t KICK_X = 84;

  pm::Ref<PmSprite> _kickButton;
  pm::Ref<PmSprite> _removeBar;
  PlayerInputSource input;
  SessionPtr session;
  // The name as given (the row may show it shortened).
  std::string fullName;
  double _removeTimer = MAX_REMOVE_TIME;
  bool removePlayer = false;

  void construct(const std::string& name = "", const PlayerInputSource& source = PlayerInputSource::Remote(),
                 SessionPtr session = nullptr);
  void update(double elapsed) override;
  void makeKickable(std::function<void(SessionPtr)> kick);
  // The widest the name's letters may be: up to a column before the kick picture, or before the
  // row's right end (a column for the text's shadow kept).
  double nameRoom() const;
  // Shows the name whole when it fits its room, else its start, an ellipsis, its last two letters
  // and its player number.
  void fitName();
  void destroy() override;
};
