/*
 * Builds a lobby row, cuts its name to the room it has and times the hold on attack. The update
 * only raises removePlayer; the lobby reads that flag and does the removal.
 */
#include "game/states/online/LobbyPlayer.h"

#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbUI/LocalizedText.h"

PM_CLASS_DEF(LobbyPlayer, GlurbOblong, "states.LobbyPlayer")

void LobbyPlayer::construct(const std::string& name, const PlayerInputSource& source, SessionPtr owner) {
  GlurbOblong::construct(name, WIDTH, 0x44000000u, true, true);
  fullName = name;
  if (text) {
    text->set_alignment("left");
    text->set_x(NAME_X);
  }
  input = source;
  session = std::move(owner);
  _removeTimer = MAX_REMOVE_TIME;
  removePlayer = false;
  _removeBar = pm::make<PmSprite>(2, 7);
  _removeBar->makeGraphic(93, 1, 0xFFFFFFFFu);
  // Scaling works from the left edge, so the bar grows to the right only.
  _removeBar->origin->x = 0;
  _removeBar->set_visible(false);
  add(_removeBar);
  fitName();
}

// 91 pixels on a plain row (97 - 2 - 3 - 1), 78 beside the kick picture (84 - 2 - 3 - 1).
double LobbyPlayer::nameRoom() const { return (_kickButton ? KICK_X - 2 : WIDTH - 2) - NAME_X - 1; }

void LobbyPlayer::fitName() {
  if (text) text->setCutToWidth(fullName, nameRoom());
}

void LobbyPlayer::update(double elapsed) {
  if (input.isLocal() && input.input) {
    input.input->updateInputs();
    if (!input.input->attackDown) {
      removePlayer = false;
      _removeTimer = MAX_REMOVE_TIME;
      _removeBar->set_visible(false);
    } else {
      _removeTimer -= elapsed;
      if (_removeTimer <= 0) removePlayer = true;
      _removeBar->set_visible(true);
      // With 0.75 s of the 1.5 s left the scale is 0.5, half of the 93 pixels.
      _removeBar->scale->x = 1 - _removeTimer / MAX_REMOVE_TIME;
    }
  }
  GlurbOblong::update(elapsed);
}

void LobbyPlayer::makeKickable(std::function<void(SessionPtr)> kick) {
  SessionPtr who = session;
  makeSelectable(GlurbOblongSelectMode::Color(0xFF8F3D4Cu), [kick, who] {
    if (kick) kick(who);
  });
  _kickButton = pm::make<PmSprite>(KICK_X, 1, pm::Dynamic(std::string(KICK_IMAGE)));
  add(_kickButton);
  // The picture has just taken room from the name, so the name is cut again from fullName.
  fitName();
}

void LobbyPlayer::destroy() {
  GlurbOblong::destroy();
  _kickButton = nullptr;
  _removeBar = nullptr;
  session = nullptr;
  input = PlayerInputSource::Remote();
}
