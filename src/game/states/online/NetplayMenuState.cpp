/*
 * Builds the online menu, links its controls for moving up and down, and stores the typed name on
 * each way out. Create and Join hand tweenOut a function that makes the next state; tweenOut
 * slides the pieces away and calls it only when the delay has passed. Back switches at once,
 * without a slide. They share _leaving, so the first way out taken is the one that switches, and
 * the keyboard no longer opens after it.
 */
#include "game/states/online/NetplayMenuState.h"

#include "game/GlurbInteractable.h"
#include "game/MenuMusic.h"
#include "game/glurbUI/GlurbBackground.h"
#include "game/glurbUI/GlurbFancyButton.h"
#include "game/glurbUI/GlurbKeyboard.h"
#include "game/glurbUI/GlurbOblong.h"
#include "game/glurbUI/GlurbTitle.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/GlurbWindow.h"
#include "game/glurbUI/LocalizedSprite.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/networking/Networking.h"
#include "game/states/ScreenRoutes.h"
#include "game/states/online/ClientMenuState.h"
#include "game/states/online/OnlineSlide.h"
#include "game/states/online/ServerSetupState.h"
#include "pebblemint/PmG.h"

PM_CLASS_DEF(NetplayMenuState, PmState, "states.NetplayMenuState")

void NetplayMenuState::construct(bool tweenBack) {
  PmState::construct();
  _tweenBack = tweenBack;
}

void NetplayMenuState::create() {
  PmState::create();
  MenuMusic::start(1);
  _background = GlurbUI::getBackground(GlurbBgAnimation::Scroll);
  add(_background);
  double delay = 0;
  // On a plain entry this does nothing and the widgets stand in place from the start. Going back,
  // each piece starts 0.025 s after the one before, in the order of the calls.
  auto slide = [&](PmObject* piece) {
    if (!_tweenBack) return;
    delay += 0.025;
    OnlineSlide::in(piece, delay, true);
  };

  _window = pm::make<GlurbWindow>(0, 33, 172, 141, GlurbWindowStyle::PurpleCircuit);
  // Placed before slide() is called, because OnlineSlide::in takes the piece's position at that
  // moment as the place to arrive at. The same order holds for the pieces below.
  _window->screenCenter(PmAxes::X);
  add(_window);
  slide(_window.get());

  auto banner = pm::make<LocalizedSprite>(160, 15, "Online_Play.png", true);
  _title = pm::make<GlurbTitle>("", 188, GlurbTitleTextColor::Salmon(), GlurbTitleBackground::Fill(0xFF7EB07D),
                                GlurbTitleStyle::Rounded, banner);
  _title->set_y(2);
  _title->screenCenter(PmAxes::X);
  add(_title);
  slide(_title.get());

  _beta = pm::make<PmSprite>(_title->x + _title->get_width() - 5, _title->y + 3, pm::Dynamic(std::string(BETA_BADGE)));
  add(_beta);
  slide(_beta.get());

  _nameLabel = GlurbUI::makeLabel("Username");
  _nameLabel->setBorderStyle(PmTextBorderStyle::OUTLINE, 0xFF4A3A7Au);
  _nameLabel->setPosition(0, 33);
  _nameLabel->screenCenter(PmAxes::X);
  add(_nameLabel);
  slide(_nameLabel.get());

  auto& net = Networking::get();
  _nameField = pm::make<GlurbOblong>(net.SessionName, 164, 0x44000000u, true);
  _nameField->setPosition(78, 53);
  _nameField->makeSelectable(GlurbOblongSelectMode::Color(0x80000000u), [this] { openKeyboard(); });
  add(_nameField);
  slide(_nameField.get());

  // Makes, adds and slides in one button; all three are 28 high, and their order here is also
  // their order in the slide.
  auto button = [&](const char* image, int32_t x, int32_t y, const char* label, GlurbInteractable::Action press,
                    int32_t width, GlurbButtonFillMode fill) {
    auto b = pm::make<GlurbFancyButton>(pm::Dynamic(std::string(image)), x, y, std::string(label), std::move(press),
                                        width, 28, fill);
    add(b);
    slide(b.get());
    return b;
  };
  _createButton = button("assets/ui/Netplay/create_game_bg.png", 110, 71, "Create Game", [this] { switchCreate(); },
                         100, GlurbButtonFillMode::Stretch());
  _joinButton = button("assets/ui/Netplay/join_game_bg.png", 110, 103, "Join Game", [this] { switchJoin(); }, 100,
                       GlurbButtonFillMode::RepeatEdges(22, 79));
  _backButton = button("assets/ui/back_button_bg.png", 131, 137, "Back", [this] { switchBack(); }, 56,
                       GlurbButtonFillMode::Repeat());

  // The links form a chain with open ends: name field, Create, Join, Back. Each direction is set
  // by hand, so a control put in between needs the links of both neighbours changed.
  _nameField->down = _createButton;
  _createButton->up = _nameField;
  _createButton->down = _joinButton;
  _joinButton->up = _createButton;
  _joinButton->down = _backButton;
  _backButton->up = _joinButton;
  _createButton->select();
}

void NetplayMenuState::destroy() {
  PmState::destroy();
  _background = nullptr;
  _window = nullptr;
  _title = nullptr;
  _beta = nullptr;
  _nameLabel = nullptr;
  _nameField = nullptr;
  _createButton = nullptr;
  _joinButton = nullptr;
  _backButton = nullptr;
}

void NetplayMenuState::openKeyboard() {
  if (_leaving) return;
  // The keyboard gets the field's own text object, the same one storeName reads on the way out.
  openSubState(pm::make<GlurbKeyboard>(NAME_LENGTH, _nameField->text));
}

void NetplayMenuState::storeName() { Networking::get().SessionName = _nameField->text->get_text(); }

void NetplayMenuState::switchCreate() {
  storeName();
  // The state is made when the slide is over, not at the press; `back` arrives as false because
  // this way leads forward.
  tweenOut([](bool back) -> pm::Ref<PmState> { return pm::make<ServerSetupState>(back); });
}

void NetplayMenuState::switchJoin() {
  storeName();
  tweenOut([](bool back) -> pm::Ref<PmState> { return pm::make<ClientMenuState>(back); });
}

void NetplayMenuState::switchBack() {
  if (_leaving) return;
  storeName();
  // Set here as well, since this way does not pass through tweenOut and a later Create or Join
  // press must not start a second switch.
  _leaving = true;
  PmG::switchState(ScreenRoutes::mainMenu(true));
}

void NetplayMenuState::tweenOut(std::function<pm::Ref<PmState>(bool)> next) {
  if (_leaving) return;
  _leaving = true;
  GlurbInteractable::deselectOverride();
  PmObject* pieces[] = {_window.get(),    _title.get(),        _nameLabel.get(), _nameField.get(),
                        _createButton.get(), _joinButton.get(), _backButton.get()};
  double delay = 0;
  for (auto* piece : pieces) {
    // Seven pieces: the last starts at 0.15 s and is out at 0.55 s, before the switch at 0.6 s.
    // With the default 0.5 s it would still be moving.
    OnlineSlide::out(piece, delay, false, 0.4);
    delay += 0.025;
  }
  // The function is moved into the timer's action, as tweenOut has long returned when it is
  // called.
  OnlineSlide::after(0.6, [next = std::move(next)] { PmG::switchState(next(false)); });
}
