// The native gamepad reader and the pad poll with made-up devices whose event streams are pipes:
// finding pads, buttons, axes and hats through the poll, unplugging, shutting down with readers
// blocked, devices that cannot be opened, and the input manager's periodic detection (a scan still
// running when the application's run ends).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>

#include "core/TraceCapture.h"
#include "../input/ManagerTestSupport.h"
#include "game/glurbInput/Gamepad.h"
#include "game/glurbInput/GlurbInput.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "platform/app/Lib.h"
// After the project headers: its KEY_DOWN/KEY_UP macros would rename the event names.
#include <linux/input.h>

namespace {

// Polls once per millisecond until the condition holds (at most five seconds).
bool eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 5000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return condition();
}

class GamepadReaderTest : public ::testing::Test {
 protected:
  devtest::FakeDeviceSource devices;
  std::optional<coretest::TraceCapture> traces;  // while a test runs

  void SetUp() override {
    Gamepad_setDeviceSource(&devices, "/fake/input");
    traces.emplace();
  }
  void TearDown() override {
    GlurbInput::shutdown();
    Gamepad_setDeviceSource(nullptr);
    traces.reset();
  }
  devtest::FakeDevice& pad(const std::string& entry) {
    devtest::FakeDevice& d = devices.add(entry);
    d.keys = {BTN_SOUTH, BTN_EAST, BTN_START, KEY_A};
    d.axes = {{ABS_X, {0, -32768, 32767}}, {ABS_Y, {0, 0, 255}}, {ABS_HAT0X, {0, -1, 1}}, {ABS_HAT0Y, {0, -1, 1}}};
    return d;
  }
};

}  // namespace

TEST_F(GamepadReaderTest, PadsAreFoundReadAndPolledOncePerStep) {
  pad("event3").vendor = 0x06a3;
  devices.devices["event3"].product = 0x471;
  devtest::FakeDevice& kb = devices.add("event4");  // a keyboard: keys only
  kb.keys = {KEY_A, KEY_B};
  kb.axes.clear();
  devices.extraNames = {"event3.bak", "js0", "by-id"};
  GlurbInput::initialize();
  ASSERT_EQ(GlurbInput::pads.size(), 1u);
  const int id = GlurbInput::pads.begin()->first;  // ids go on from earlier tests: never reused
  GlurbPad& p = *GlurbInput::pads.at(id);
  EXPECT_EQ(p.vendor, "06A3");
  EXPECT_EQ(p.product, "0471");
  EXPECT_EQ(p.deviceName, "Test Pad");
  EXPECT_EQ(p.numButtons, 3);  // KEY_A is a keyboard key, never a button
  EXPECT_EQ(p.numAxes, 4);
  EXPECT_EQ(p.hatXAxis, 2);
  EXPECT_EQ(p.hatYAxis, 3);
  EXPECT_FALSE(GlurbInput::getButtonJustPressed(id, 2));  // before the first poll

  devices.send("event3", EV_KEY, BTN_START, 1);
  devices.send("event3", EV_ABS, ABS_Y, 128);
  devices.send("event3", EV_ABS, ABS_HAT0X, -1);
  ASSERT_TRUE(eventually([] { return Gamepad_deviceAtIndex(0)->axisValue(2) == -1.0f; }));
  GlurbInput::update();
  EXPECT_TRUE(GlurbInput::getButton(id, 2));
  EXPECT_TRUE(GlurbInput::getButtonJustPressed(id, 2));
  EXPECT_TRUE(GlurbInput::getButtonJustPressed(id, 2));
  EXPECT_FLOAT_EQ(GlurbInput::getAxis(id, 1), 128.0f / 255.0f * 2.0f - 1.0f);
  EXPECT_EQ(GlurbInput::getHat(id, true), -1);
  EXPECT_TRUE(GlurbInput::getAxisJustChanged(id, 1));
  GlurbInput::update();
  EXPECT_TRUE(GlurbInput::getButton(id, 2));
  EXPECT_FALSE(GlurbInput::getButtonJustPressed(id, 2));
  devices.send("event3", EV_KEY, BTN_START, 0);
  ASSERT_TRUE(eventually([] { return !Gamepad_deviceAtIndex(0)->buttonDown(2); }));
  GlurbInput::update();
  EXPECT_TRUE(GlurbInput::getButtonJustReleased(id, 2));

  // A second scan right away opens nothing new.
  GlurbInput::detectDevices();
  EXPECT_EQ(Gamepad_numDevices(), 1u);
  EXPECT_TRUE(traces->lines().empty());
}

TEST_F(GamepadReaderTest, AnUnpluggedPadLeavesAtTheNextPollAndItsIdIsNotReused) {
  pad("event1");
  pad("event2");
  GlurbInput::initialize();
  ASSERT_EQ(GlurbInput::pads.size(), 2u);
  const int first = GlurbInput::pads.begin()->first, second = std::next(GlurbInput::pads.begin())->first;
  EXPECT_EQ(second, first + 1);
  devices.hangUp("event1");
  ASSERT_TRUE(eventually([] { return Gamepad_numDevices() == 1; }));
  GlurbInput::update();
  EXPECT_EQ(GlurbInput::pads.count(first), 0u);
  EXPECT_EQ(GlurbInput::pads.count(second), 1u);
  EXPECT_FALSE(GlurbInput::getButton(first, 0));
  EXPECT_EQ(GlurbInput::getVendor(first), "");
  // Plugged in again: a new device file, a new id.
  ::close(devices.devices["event1"].pipe[0]);
  devices.devices.erase("event1");
  pad("event1").mtime = 2000;
  devices.clock = 3000;
  GlurbInput::detectDevices();
  EXPECT_EQ(GlurbInput::pads.count(second + 1), 1u);
  EXPECT_EQ(Gamepad_numDevices(), 2u);
}

TEST_F(GamepadReaderTest, ShutdownStopsReadersBlockedOnTheirDevices) {
  pad("event1");
  pad("event2");
  GlurbInput::initialize();
  devices.send("event2", EV_KEY, BTN_SOUTH, 1);
  ASSERT_TRUE(eventually([] { return Gamepad_deviceAtIndex(1)->buttonDown(0); }));
  devices.hangUp("event2");  // a removal may be queued when shutdown comes
  GlurbInput::shutdown();
  EXPECT_FALSE(Gamepad_isInitialized());
  EXPECT_EQ(Gamepad_numDevices(), 0u);
  // Set up again: ids continue, and unchanged device files are not opened again.
  GlurbInput::initialize();
  EXPECT_TRUE(GlurbInput::pads.empty());
}

TEST_F(GamepadReaderTest, PadsThatCannotBeOpenedAreReportedOnceWithTheReason) {
  pad("event1").openFails = true;
  pad("event2");
  GlurbInput::initialize();
  EXPECT_EQ(GlurbInput::pads.size(), 1u);
  ASSERT_EQ(traces->lines().size(), 1u);
  EXPECT_NE(traces->lines()[0].find("/fake/input/event1"), std::string::npos);
  EXPECT_NE(traces->lines()[0].find("\"input\" group"), std::string::npos);
  GlurbInput::detectDevices();  // the same file, unchanged: not tried again
  EXPECT_EQ(traces->lines().size(), 1u);
}

class DetectionTest : public GlurbInputManagerTest {};

TEST_F(DetectionTest, APluggedPadBecomesAPlayerAfterTheNextScan) {
  devices.dirMissing = false;
  GlurbInputManager::initialize();
  std::vector<pm::Ref<PlayerInputObject>> connected;
  GlurbInputManager::onConnect->add([&](pm::Ref<PlayerInputObject> p) { connected.push_back(p); });
  devtest::FakeDevice& d = devices.add("event5");
  d.vendor = 0x045e;
  d.product = 0x028e;
  d.mtime = 2000;
  PmG::elapsed = 1.5;
  GlurbInputManager::update();
  GlurbInputManager::update();
  EXPECT_EQ(GlurbInputManager::detectTimer, 3.0);  // exactly 3 starts nothing
  PmG::elapsed = 0.25;
  GlurbInputManager::update();
  EXPECT_EQ(GlurbInputManager::detectTimer, 0.0);  // a scan started
  // The main thread adopts what the scan found at its first step after the scan ended.
  PmG::elapsed = 0;
  ASSERT_TRUE(eventually([&] {
    GlurbInputManager::update();
    return !connected.empty();
  }));
  ASSERT_EQ(connected.size(), 1u);
  EXPECT_EQ(connected[0]->binding->name, "Xbox 360");
  EXPECT_EQ(GlurbInputManager::inputs.back(), connected[0]);

  GlurbInputManager::detectDevices = false;
  PmG::elapsed = 5;
  GlurbInputManager::update();
  GlurbInputManager::update();
  EXPECT_EQ(GlurbInputManager::detectTimer, 10.0);  // counts on while off
  GlurbInputManager::detectDevices = true;
  PmG::elapsed = 0;
  GlurbInputManager::update();
  EXPECT_EQ(GlurbInputManager::detectTimer, 0.0);  // the first step after switching on scans
}

// A device folder whose listing is slow when a detection thread asks for it: the scan lasts until
// the test says that the run has returned (or half a second), and notes whether it had.
struct SlowScanSource : devtest::FakeDeviceSource {
  const std::thread::id mainThread = std::this_thread::get_id();
  std::mutex m;
  std::condition_variable cv;
  bool started = false, runReturned = false, endedAfterTheRun = false;

  std::optional<std::vector<std::string>> listDirectory(const std::string& dir) override {
    if (std::this_thread::get_id() != mainThread) {
      std::unique_lock<std::mutex> lock(m);
      started = true;
      cv.notify_all();
      cv.wait_for(lock, std::chrono::milliseconds(500), [this] { return runReturned; });
      endedAfterTheRun = runReturned;
    }
    return FakeDeviceSource::listDirectory(dir);
  }
};

// The program's static objects go soon after its run returns: a scan the run started has ended by
// then, with the pads let go, and the players stay.
TEST_F(DetectionTest, AScanRunningWhenTheRunEndsHasEndedBeforeTheRunReturns) {
  SlowScanSource slow;
  slow.dirMissing = true;
  Gamepad_setDeviceSource(&slow, "/fake/input");
  platform::RunOptions o;
  o.headless = true;
  o.frames = 600;  // a hang guard: the run closes at its first frame
  platform::Lib::reset();
  platform::Lib::configure(o);
  platform::Lib::create(
      [&] {
        GlurbInputManager::initialize();
        platform::Lib::stage()->addEventListener(platform::Event::ENTER_FRAME, [&](platform::Event&) {
          PmG::elapsed = 4;  // past the 3 s between scans: a scan starts in this step
          GlurbInputManager::update();
          std::unique_lock<std::mutex> lock(slow.m);
          slow.cv.wait_for(lock, std::chrono::seconds(5), [&] { return slow.started; });
          platform::Lib::close();
        });
      },
      320, 180, 60, 0, platform::Lib::HARDWARE, "GlurbGame");
  {
    std::lock_guard<std::mutex> lock(slow.m);
    slow.runReturned = true;
  }
  slow.cv.notify_all();
  const bool padsLetGo = !Gamepad_isInitialized();
  const size_t players = GlurbInputManager::inputs.size();
  GlurbInputManager::shutdown();  // waits for a scan the run left running
  Gamepad_setDeviceSource(&devices, "/fake/input");
  platform::Lib::reset();
  EXPECT_TRUE(slow.started);
  EXPECT_FALSE(slow.endedAfterTheRun);
  EXPECT_TRUE(padsLetGo);
  EXPECT_EQ(players, 2u);  // the two keyboard players
}
