// Start-up: the working-directory rule and a headless start of the application up to the engine.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "TestDirs.h"
#include "game/ApplicationMain.h"
#include "game/GameMain.h"
#include "game/MenuMusic.h"
#include "game/glurbInput/Gamepad.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/states/IntroAnimationState.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/PmState.h"
#include "pebblemint/system/PmSplash.h"
#include "pebblemint/system/frontEnds/CameraFrontEnd.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "platform/app/Lib.h"
#include "platform/assets/Assets.h"
#include "platform/fs/FileSystem.h"
#include "platform/devinput/FakeDeviceSource.h"
#include "platform/fs/UserData.h"
#include "platform/storage/SharedObject.h"

using platform::FileSystem;

namespace {

// Runs the test from `dir` and goes back to the start directory afterwards.
class InDirectory {
 public:
  // The member is initialised before the body runs, so start_ holds the directory that was current
  // before the change.
  explicit InDirectory(const std::string& dir) : start_(FileSystem::currentDirectory()) { FileSystem::changeDirectory(dir); }
  // Being a destructor, this also runs when a failed ASSERT leaves the test early, so the next
  // test starts from the usual directory.
  ~InDirectory() { FileSystem::changeDirectory(start_); }

 private:
  std::string start_;
};

// A fresh folder of the test's own (glurbTestOwnFolder), removed when the scratch object goes.
class Scratch {
 public:
  explicit Scratch(const std::string& name) : dir(glurbTestOwnFolder(name)) {
    // A run that was cut short may have left the folder behind with files in it; removing it first
    // means each test begins with an empty one.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~Scratch() {
    // The overload with an error code reports a failed removal instead of throwing. An exception
    // leaving a destructor would end the whole test program.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  const std::string dir;
};

}  // namespace

TEST(Startup, WorkingDirectoryBecomesTheExecutablesFolder) {
  Scratch elsewhere("startup_elsewhere");
  // Declared after the scratch folder and so destroyed before it: the process has left the folder
  // by the time it is removed.
  InDirectory in(elsewhere.dir);
  EXPECT_TRUE(ApplicationMain::useExecutableDirectory());
  EXPECT_EQ(FileSystem::currentDirectory(), FileSystem::executableDirectory());
  EXPECT_FALSE(ApplicationMain::useExecutableDirectory());  // already there
}

TEST(Startup, PlatformLibraryInTheStartDirectoryKeepsIt) {
  Scratch library("startup_with_library");
  const std::string& dir = library.dir;
  // Only the presence of a file with this name matters to the rule under test, so its content can
  // be plain text.
  FileSystem::writeAllText(dir + "/platform-native.so", "not code; never loaded");
  InDirectory in(dir);
  EXPECT_FALSE(ApplicationMain::useExecutableDirectory());
  EXPECT_EQ(FileSystem::currentDirectory(), dir);
}

TEST(Startup, HeadlessStartRunsTheEngineWithTheSplashFirst) {
  Scratch store("startup_store"), user("startup_user");
  // The shared objects and the user data get scratch folders, which keeps the run away from real
  // saved data.
  platform::SharedObject::setStoreDirectory(store.dir);
  platform::UserData::setDirectory(user.dir);
  devtest::FakeDeviceSource devices;
  devices.dirMissing = true;  // no pads
  Gamepad_setDeviceSource(&devices, "/fake/input");
  // The program finds its data beside itself: give the test program the data folders of the tree.
  for (const char* data : {"assets", "pebblemint"}) {
    const std::string beside = FileSystem::executableDirectory() + "/" + data;
    // An existing entry is left alone, so the link made by one run serves the next.
    if (!FileSystem::exists(beside)) std::filesystem::create_directory_symlink(std::string(GLURB_SOURCE_DIR) + "/" + data, beside);
  }
  platform::RunOptions o;
  o.headless = true;
  // A bounded run: main() returns after a few frames, and the state it leaves can be examined
  // below.
  o.frames = 3;
  platform::Lib::reset();
  platform::Lib::configure(o);
  std::vector<std::string> seen;
  // Added before main() so that a reset during the start is seen. The check further down expects
  // exactly one entry, so a second reset would fail it too.
  PmG::signals->postGameReset->add([&] { seen.push_back("postGameReset"); });
  {
    // Starting in the source tree, not beside the executable, makes the directory change visible.
    // The block's end goes back to the earlier directory.
    InDirectory in(GLURB_SOURCE_DIR);
    ApplicationMain::main();
    // The ready callback made the executable's folder the working directory.
    EXPECT_EQ(FileSystem::currentDirectory(), FileSystem::executableDirectory());
  }
  // An ASSERT, because everything below reads through the game pointer.
  ASSERT_TRUE(PmG::game);
  platform::Stage* stage = PmG::game->stage();
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->align, platform::StageAlign::TOP_LEFT);  // bottom-left on the way, top-left at the end
  EXPECT_EQ(stage->scaleMode, platform::StageScaleMode::NO_SCALE);
  EXPECT_EQ(stage->stageWidth(), 960);
  EXPECT_EQ(stage->stageHeight(), 540);
  // The game's size is the stage's divided by the camera's zoom: 960 / 3 = 320 and 540 / 3 = 180.
  EXPECT_EQ(PmG::width, 320);
  EXPECT_EQ(PmG::height, 180);
  EXPECT_EQ(PmG::camera->zoom, 3);
  // After three frames the splash is still the current state, and the intro is only noted as the
  // one to follow. The classes are compared by address, since staticClass() hands out one object
  // for each class.
  EXPECT_TRUE(PmSplash::staticClass().isInstance(PmG::game->_state.get()));
  EXPECT_TRUE(GameMain::staticClass().isInstance(PmG::game.get()));
  EXPECT_EQ(PmSplash::nextState, &IntroAnimationState::staticClass());
  EXPECT_EQ(seen, (std::vector<std::string>{"postGameReset"}));
  EXPECT_EQ(platform::Lib::fileName(), "GlurbGame");
  EXPECT_EQ(platform::Lib::version(), "0.0.1");
  // Drop the run.
  PmG::signals->postGameReset->remove(GameMain::postResetHook());
  GlurbInputManager::shutdown();
  // The fake source is a local of this test, so the pointer to it has to be withdrawn before the
  // test returns.
  Gamepad_setDeviceSource(nullptr);
  MenuMusic::clear();
  IntroAnimationState::resetClock();
  // The state is reached through the game, so it is destroyed before the reference to the game is
  // dropped.
  PmG::game->_state->destroy();
  PmG::game = nullptr;
  PmCamera::defaultCameras = nullptr;
  PmG::camera = nullptr;
  platform::Lib::reset();
  platform::SharedObject::setStoreDirectory("");
  platform::UserData::setDirectory("");
}
