/*
 * Adds the buttons to a popover and wires them to closing or to the caller's callback. The
 * constructor only stores the choices; create builds the widgets once the base class has laid out
 * the message, since that fixes the row they stand on. Both layouts end by selecting a button, so
 * the pad has somewhere to start.
 */
#include "game/glurbUI/GlurbPopoverOptions.h"

#include "game/glurbUI/GlurbFancyButton.h"

PM_CLASS_DEF(GlurbPopoverOptions, GlurbPopover, "glurbUI.GlurbPopoverOptions")

void GlurbPopoverOptions::construct(const std::string& message, bool twoOption, pm::Callback<void()> onConfirm) {
  GlurbPopover::construct(message);
  _twoOption = twoOption;
  _onConfirm = std::move(onConfirm);
}

pm::Ref<GlurbPopoverOptions> GlurbPopoverOptions::gameLost(const std::string& usual, const std::string& unreachable,
                                                          pm::Callback<void()> onConfirm) {
  auto popover = pm::make<GlurbPopoverOptions>(unreachable.empty() ? usual : std::string(UNREACHABLE), false,
                                               std::move(onConfirm));
  // Set after construction but in time, because the detail is read only in create. When it is
  // empty, no extra line appears.
  popover->_detail = unreachable;
  return popover;
}

void GlurbPopoverOptions::create() {
  // Must run first: it computes _buttonsY (50 + 80 - 20 = 110 for a window of the usual height)
  // and pushes the selection stack before a button here is selected.
  GlurbPopover::create();
  // The popover is owned by its parent state; its buttons call it through a plain pointer.
  GlurbPopoverOptions* self = this;
  pm::Callback<void()> close = [self] { self->close(); };
  // A given callback replaces closing, so it has to close the popover itself where that is wanted.
  pm::Callback<void()> confirm = _onConfirm ? _onConfirm : close;
  const std::string okImage = "assets/ui/Netplay/create_game_bg.png";
  if (!_twoOption) {
    _confirmButton =
        pm::make<GlurbFancyButton>(pm::Dynamic(okImage), 120, _buttonsY, std::string("OK"), confirm);
    add(_confirmButton);
    _confirmButton->select();
    return;
  }
  _backButton = pm::make<GlurbFancyButton>(pm::Dynamic(std::string("assets/ui/back_button_bg.png")), 85,
                                           _buttonsY, std::string("Back"), close, 60);
  add(_backButton);
  _confirmButton = pm::make<GlurbFancyButton>(pm::Dynamic(okImage), 155, _buttonsY, std::string("Confirm"),
                                              confirm, 80, 28, GlurbButtonFillMode::Stretch());
  add(_confirmButton);
  _backButton->right = _confirmButton;
  _confirmButton->left = _backButton;
  _backButton->select();
}

void GlurbPopoverOptions::destroy() {
  GlurbPopover::destroy();
  _confirmButton = nullptr;
  _backButton = nullptr;
  _onConfirm = nullptr;
}
