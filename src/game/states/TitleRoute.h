#pragma once
// TitleRoute: how the screens outside the menus (the controls help, the controller test) go back to
// the title screen. The title screen registers how it is made (`makeTitle`); until it does, going
// back switches to the program's plain start state.
#include <functional>

#include "core/Ref.h"
#include "pebblemint/PmState.h"

class TitleRoute {
 public:
  TitleRoute() = delete;

  static std::function<pm::Ref<PmState>()> makeTitle;

  // Requests the switch to a new title screen.
  static void goToTitle();
};
