#pragma once
// GlurbPopoverOptions: a popover with one button ("OK") or two ("Back" and "Confirm"). The confirm
// button runs the confirm callback, or closes the popover when there is none; "Back" always closes
// it. A question opens with "Back" selected. The buttons stand on the row the message leaves them
// at the window's foot (GlurbPopover::_buttonsY).
#include "core/Callback.h"
#include "game/glurbUI/GlurbFancyButton.h"
#include "game/glurbUI/GlurbPopover.h"

class GlurbFancyButton;

class GlurbPopoverOptions : public GlurbPopover {
  PM_CLASS(GlurbPopoverOptions)
 public:
  bool _twoOption = false;
  pm::Callback<void()> _onConfirm;
  pm::Ref<GlurbFancyButton> _confirmButton;
  pm::Ref<GlurbFancyButton> _backButton;

  void construct(const std::string& message = "", bool twoOption = false, pm::Callback<void()> onConfirm = nullptr);
  // The one-button popover of a screen whose game ended for this machine: `usual` (the lost
  // host's message), or, when this machine left because it could not reach another player's
  // machine (`unreachable`: its name and player numbers, Networking::unreachablePeer), UNREACHABLE
  // with them.
  static pm::Ref<GlurbPopoverOptions> gameLost(const std::string& usual, const std::string& unreachable,
                                              pm::Callback<void()> onConfirm);
  static constexpr const char* UNREACHABLE = "Game left: cannot reach";
  void create() override;
  void destroy() override;
};
