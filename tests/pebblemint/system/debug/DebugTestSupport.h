#pragma once
// Test support for the debugger overlay: a store of the tests' own behind the engine save (bound
// fresh, with the window count back at 0, as in a new process), and a stage holding an overlay
// container to put windows on and to send mouse events through.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "pebblemint/PmG.h"
#include "pebblemint/system/debug/PmDebugger.h"
#include "pebblemint/system/debug/Window.h"
#include "pebblemint/util/PmSave.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/storage/SharedObject.h"

namespace debugtest {

class OverlayTest : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  pm::Ref<PmSave> savedSave;
  pm::Ref<platform::Stage> stage;
  pm::Ref<PmDebugger> overlay;

  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("glurb-debugger-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    platform::SharedObject::setStoreDirectory((dir / "GlurbGame").string());
    savedSave = PmG::save;
    restart();
    stage = pm::make<platform::Stage>(960, 540);
    overlay = pm::make<PmDebugger>();
    stage->addChild(*overlay);
  }
  void TearDown() override {
    stage->removeChildren();
    overlay = nullptr;
    stage = nullptr;
    PmG::save = savedSave;
    platform::SharedObject::resetForTests();
    platform::SharedObject::setStoreDirectory("");
    std::filesystem::remove_all(dir);
    Window::WINDOW_AMOUNT = 0;
  }
  // A new process: the store read again from disk, the engine save bound anew, windows numbered from 0.
  void restart() {
    platform::SharedObject::resetForTests();
    PmG::save = pm::make<PmSave>();
    PmG::save->bind("pebblemint");
    Window::WINDOW_AMOUNT = 0;
  }
  // Puts the window in the overlay, on the stage: it starts following the pointer.
  template <class W>
  W& place(const pm::Ref<W>& w) {
    overlay->addChild(*w);
    return *w;
  }
  void mouse(const char* type, double x, double y) { stage->deliverMouse(type, x, y); }
  // The saved flags ("" when the field is missing).
  static std::string settings() {
    pm::Dynamic v = PmG::save->data->get(Window::SETTINGS_FIELD);
    return v.isString() ? v.asString() : std::string();
  }
};

}  // namespace debugtest
