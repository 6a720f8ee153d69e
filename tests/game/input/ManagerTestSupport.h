#pragma once
// The input manager's fixture: no devices (the device folder is missing, so no reader thread
// runs), the user's binding files in a folder of the test's own, trace lines collected, and
// everything shut down (the folder removed) afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "TestDirs.h"
#include "PadTestSupport.h"
#include "core/TraceCapture.h"
#include "game/glurbInput/Gamepad.h"
#include "game/glurbInput/GlurbInputManager.h"
// Read before the fake device source brings linux/input.h, whose KEY_DOWN/KEY_UP macros would
// rename the event names in a unity batch that meets them in that order.
#include "platform/events/Event.h"
#include "platform/devinput/FakeDeviceSource.h"
#include "platform/fs/FileSystem.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"

using platform::FileSystem;

class GlurbInputManagerTest : public inputtest::PadTest {
 protected:
  devtest::FakeDeviceSource devices;
  std::string dir;
  std::optional<coretest::TraceCapture> traces;  // while a test runs
  std::string savedFolder;

  void SetUp() override {
    PadTest::SetUp();
    GlurbInput::init = false;
    devices.dirMissing = true;
    Gamepad_setDeviceSource(&devices, "/fake/input");
    // A folder of each test's own: the tests run in parallel processes.
    dir = glurbTestOwnFolder("input_manager_test") + "/";
    std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str());
    savedFolder = GlurbInputManager::controllersFolder;
    GlurbInputManager::controllersFolder = dir;
    traces.emplace();
  }
  void TearDown() override {
    GlurbInputManager::shutdown();
    GlurbInputManager::isNetworked = nullptr;
    GlurbInputManager::networkInputs = nullptr;
    GlurbInputManager::controllersFolder = savedFolder;
    Gamepad_setDeviceSource(nullptr);
    traces.reset();
    std::system(("rm -rf '" + dir + "'").c_str());  // the test's folder goes with it
    PadTest::TearDown();
  }
  void write(const std::string& name, const std::string& text) { FileSystem::writeAllText(dir + name, text); }
  // A pad that the poll has adopted, and its player.
  pm::Ref<PlayerInputObject> plugIn(int id, const std::string& vendor, const std::string& product) {
    addPad(id, 12, 8, vendor, product);
    GlurbInputManager::addPad(id);
    return GlurbInputManager::inputPads.at(id);
  }
};

