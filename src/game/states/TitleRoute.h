#pragma once
// TitleRoute: how the screens outside the menus (the controls help, the controller test) go back to
// the title screen, made by the screen routes unless a test sets `makeTitle`.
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
