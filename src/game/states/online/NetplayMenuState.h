#pragma once
// NetplayMenuState: the online menu, the entry screen of online play. The player sets the name the
// other machines will see (the name field opens the on-screen keyboard, at most 16 characters) and
// chooses Create Game (the game creation screen) or Join Game (the join screen); Back returns to
// the main menu at once. Every way out stores the field's text as the transport's session name,
// which the options file keeps. Create and Join slide the widgets out to the left and switch after
// 0.6 s; entered going back (from those two screens) the widgets slide in from the left. Lost
// connections of the online set-up screens lead here too. Main thread only.
#include <functional>

#include "core/Ref.h"
#include "game/glurbUI/GlurbBackground.h"
#include "game/glurbUI/GlurbFancyButton.h"
#include "game/glurbUI/GlurbOblong.h"
#include "game/glurbUI/GlurbTitle.h"
#include "game/glurbUI/GlurbWindow.h"
#include "game/glurbUI/LocalizedText.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/PmState.h"


class NetplayMenuState : public PmState {
  PM_CLASS(NetplayMenuState)
 public:
  static constexpr const char* BETA_BADGE = "assets/ui/Main Menu/beta.png";
  static constexpr const char* DEFAULT_NAME = "GlurbPlayer";
  static constexpr int32_t NAME_LENGTH = 16;

  pm::Ref<GlurbBackground> _background;
  pm::Ref<GlurbWindow> _window;
  pm::Ref<GlurbTitle> _title;
  pm::Ref<PmSprite> _beta;
  pm::Ref<LocalizedText> _nameLabel;
  pm::Ref<GlurbOblong> _nameField;
  pm::Ref<GlurbFancyButton> _createButton;
  pm::Ref<GlurbFancyButton> _joinButton;
  pm::Ref<GlurbFancyButton> _backButton;
  bool _tweenBack = false;

  void construct(bool tweenBack = false);
  void create() override;
  void destroy() override;

  void switchCreate();
  void switchJoin();
  void switchBack();
  // Slides the widgets out and switches, 0.6 s later, to the state `next(false)` returns.
  void tweenOut(std::function<pm::Ref<PmState>(bool)> next);

 private:
  void openKeyboard();
  void storeName();
  bool _leaving = false;
};
