// The game's root object: the program started headless as it starts for a player (Main creates
// the root object on the platform's stage), the window sized by the stored video options, the
// game's data loaded before the engine's first state, the engine's volume hot keys off, auto-pause
// off after every reset, and the quit handler that saves the options files and always closes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "TestDirs.h"
#include "../pebblemint/core/EngineTestSupport.h"
#include "core/TraceCapture.h"
#include "game/CharacterDataMap.h"
#include "game/GameMain.h"
#include "game/GlurbOptions.h"
#include "game/Main.h"
#include "game/MenuMusic.h"
#include "game/glurbInput/Gamepad.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/states/IntroAnimationState.h"
#include "networking/NetMachine.h"
#include "game/states/optionMenu/AVOptionPage.h"
#include "platform/app/Lib.h"
#include "platform/assets/Assets.h"
#include "platform/devinput/FakeDeviceSource.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/UserData.h"

using platform::FileSystem;

class GameMainTest : public ::testing::Test {
 protected:
  std::string dir;
  devtest::FakeDeviceSource devices;
  std::optional<coretest::TraceCapture> traces;  // while a test runs

  void SetUp() override {
    char tmpl[] = "/tmp/glurb-gamemain-XXXXXX";
    dir = mkdtemp(tmpl);
    platform::UserData::setDirectory(dir + "/user");
    platform::SharedObject::setStoreDirectory(dir + "/store");
    platform::SharedObject::resetForTests();
    devices.dirMissing = true;  // no pads, no reader threads
    Gamepad_setDeviceSource(&devices, "/fake/input");
    enginetest::resetEngineGlobals();
    traces.emplace();
  }
  void TearDown() override {
    traces.reset();
    if (PmG::signals) PmG::signals->postGameReset->remove(GameMain::postResetHook());
    GlurbInputManager::shutdown();
    Gamepad_setDeviceSource(nullptr);
    MenuMusic::clear();
    enginetest::resetEngineGlobals();
    platform::Lib::reset();
    GlurbOptions::reset();
    AVOptionPage::Resolution = GlurbOptions::DEFAULT_RESOLUTION;
    IntroAnimationState::resetClock();
    platform::Assets::setRoot("");
    platform::SharedObject::resetForTests();
    platform::SharedObject::setStoreDirectory("");
    platform::UserData::setDirectory("");
    std::system(("rm -rf '" + dir + "'").c_str());
  }

  // Runs the program headless for `frames` frames (with a scripted input text), as the platform's
  // ready callback starts it, from the repository's data.
  void run(int frames, const std::string& input = "") {
    platform::RunOptions o;
    o.headless = true;
    o.frames = frames;
    if (!input.empty()) {
      o.inputFile = dir + "/input.txt";
      FileSystem::writeAllText(o.inputFile, input);
    }
    platform::Lib::reset();
    platform::Lib::configure(o);
    platform::Lib::create(
        [] {
          platform::Assets::setRoot(GLURB_SOURCE_DIR);
          Main::main();
        },
        960, 540, 60.0, 0xFFFFFF, platform::Lib::HARDWARE, "GlurbGame");
  }
  void writeVideo(const std::string& text) { FileSystem::writeAllText(GlurbOptions::VIDEO_PATH, text); }
  std::string user(const std::string& name) { return dir + "/user/options/" + name; }
  bool traced(const std::string& part) {
    for (const auto& t : traces->lines())
      if (t.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(GameMainTest, StartsTheEngineWithTheIntroAfterLoadingTheGameData) {
  run(3);
  ASSERT_TRUE(GameMain::staticClass().isInstance(PmG::game.get()));
  platform::Stage* stage = platform::Lib::stage();
  // No video options file: 960 × 540, zoom 3, windowed.
  EXPECT_EQ(stage->stageWidth(), 960);
  EXPECT_EQ(stage->stageHeight(), 540);
  EXPECT_EQ(PmG::width, 320);
  EXPECT_EQ(PmG::height, 180);
  EXPECT_EQ(PmG::camera->zoom, 3);
  EXPECT_FALSE(PmG::game->_startFullscreen);
  EXPECT_EQ(PmG::updateFramerate, 60);
  EXPECT_EQ(PmG::drawFramerate, 60);
  // The splash plays first and hands over to the intro.
  EXPECT_TRUE(PmSplash::staticClass().isInstance(PmG::game->_state.get()));
  EXPECT_EQ(PmSplash::nextState, &IntroAnimationState::staticClass());
  // The game's data.
  EXPECT_TRUE(LocalizationStrings::strings.has_value());
  EXPECT_EQ(LocalizationStrings::languageCount, 10);
  EXPECT_EQ(GlurbInputManager::inputs.size(), 2u);  // the two keyboard players
  ASSERT_TRUE(LevelDataMap::_array.has_value());
  EXPECT_EQ(LevelDataMap::_array->size(), 12u);
  EXPECT_EQ(CharacterDataMap::get_Count(), 32);
  // The engine's hot keys are off, auto-pause is off, the menu music is loaded.
  EXPECT_FALSE(PmG::sound->muteKeys.has_value());
  EXPECT_FALSE(PmG::sound->volumeUpKeys.has_value());
  EXPECT_FALSE(PmG::sound->volumeDownKeys.has_value());
  EXPECT_FALSE(PmG::autoPause);
  EXPECT_EQ(MenuMusic::tracks.size(), 3u);
  EXPECT_TRUE(static_cast<bool>(stage->onQuit));
}

// Online play's screens and match take their players from the transport's sessions: a host
// with one local player has one active player (that player), not the two keyboard players.
TEST_F(GameMainTest, OnlineTheActivePlayersAreTheSessionsPlayers) {
  run(1);
  EXPECT_EQ(GlurbInputManager::get_activeInputs()->size(), 2u);  // offline: every local player
  {
    nettest::NetMachine host("Host");
    Networking::StandIn standIn(host.net);
    host.inputRef = GlurbInputManager::inputs[1];
    host.input = host.inputRef.get();
    host.host();
    const auto active = *GlurbInputManager::get_activeInputs();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_TRUE(active[0].isLocal());
    EXPECT_EQ(active[0].input.get(), GlurbInputManager::inputs[1].get());
    host.net.disconnect();
  }
  EXPECT_EQ(GlurbInputManager::get_activeInputs()->size(), 2u);
}

TEST_F(GameMainTest, TheStoredVideoOptionsSizeTheWindow) {
  struct Case {
    const char* resolution;
    int factor;
  };
  // An unreadable, 0 or negative factor is the default 3; factors above the options page's 5 stay.
  const std::vector<Case> cases = {{"1", 1}, {"5", 5}, {"7", 7}, {"0", 3}, {"-2", 3}, {"abc", 3}, {"", 3}};
  for (const Case& c : cases) {
    writeVideo(std::string("<VideoOptions resolution=\"") + c.resolution + "\" fullscreen=\"false\"/>");
    run(1);
    platform::Stage* stage = platform::Lib::stage();
    EXPECT_EQ(stage->stageWidth(), 320 * c.factor) << c.resolution;
    EXPECT_EQ(stage->stageHeight(), 180 * c.factor) << c.resolution;
    EXPECT_EQ(PmG::camera->zoom, c.factor) << c.resolution;
    EXPECT_EQ(AVOptionPage::Resolution, c.factor) << c.resolution;
    TearDown();
    SetUp();
  }
  writeVideo("<VideoOptions resolution=\"2\" fullscreen=\"true\"/>");
  run(1);
  EXPECT_TRUE(PmG::game->_startFullscreen);
  EXPECT_EQ(PmG::camera->zoom, 2);
}

TEST_F(GameMainTest, ClosingTheWindowSavesTheOptionsFilesAndCloses) {
  // Options read at start-up are written back at quit.
  FileSystem::writeAllText(GlurbOptions::OPTIONS_PATH,
                           "<ModeOptions>\n\t<Swap Match=\"Time\" Stock=\"7\" Time=\"120\" Draft=\"false\" Subset=\"Big\" "
                           "Gravity=\"1.5\" Friction=\"1\" Speed=\"1\" FinalFever=\"0\" BigHeadMode=\"true\"/>\n</ModeOptions>\n");
  // Frame 2 asks to close: the run ends there, long before its 600 frames.
  run(600, "2 quit\n");
  EXPECT_TRUE(platform::Lib::closed());
  EXPECT_LT(platform::Lib::frameNumber(), 10);
  ASSERT_TRUE(FileSystem::exists(GlurbOptions::OPTIONS_PATH));
  EXPECT_EQ(FileSystem::readAllText(GlurbOptions::VIDEO_PATH), "<VideoOptions resolution=\"3\" fullscreen=\"false\"/>");
  // What was written reads back: the five modes' records and the audio settings.
  const std::string written = FileSystem::readAllText(GlurbOptions::OPTIONS_PATH);
  EXPECT_NE(written.find("<Swap Match=\"Time\" Stock=\"7\""), std::string::npos) << written;
  EXPECT_NE(written.find("<AudioOptions"), std::string::npos);
  GlurbOptions::reset();
  GlurbOptions::LoadOptionsFile();
  EXPECT_EQ(GlurbOptions::optionsText(), written);
  // Written whole under a temporary name: nothing else is left in the folder.
  EXPECT_EQ(FileSystem::listDirectory(dir + "/user/options").size(), 2u);
}

TEST_F(GameMainTest, QuitClosesEvenWhenTheOptionsCannotBeWritten) {
  // The user's folder lies under a plain file: nothing can be written there.
  FileSystem::writeAllText(dir + "/blocked", "a file, not a folder");
  platform::UserData::setDirectory(dir + "/blocked/GlurbGame");
  run(600, "2 quit\n");
  EXPECT_TRUE(platform::Lib::closed());
  EXPECT_LT(platform::Lib::frameNumber(), 10);
  EXPECT_TRUE(traced("The options could not be saved"));
}

TEST_F(GameMainTest, TheEnginesMuteAndVolumeKeysChangeNothing) {
  std::string input;
  int f = 2;
  for (const char* key : {"ZERO", "NUMPADZERO", "PLUS", "MINUS", "NUMPADPLUS", "NUMPADMINUS"}) {
    input += std::to_string(f) + " down " + key + "\n" + std::to_string(f + 2) + " up " + key + "\n";
    f += 4;
  }
  run(f + 2, input);
  EXPECT_FALSE(PmG::sound->muted);
  EXPECT_EQ(PmG::sound->get_volume(), 1.0);
}

TEST_F(GameMainTest, AutoPauseIsOffAfterEveryGameReset) {
  run(2);
  ASSERT_TRUE(PmG::game);
  int32_t clock = 100000;
  PmG::game->getTimer = [&clock] { return clock; };
  PmG::autoPause = true;
  MenuMusic::clear();
  PmG::resetGame();
  clock += 17;
  platform::Event e(platform::Event::ENTER_FRAME);
  PmG::game->onEnterFrame(e);
  EXPECT_FALSE(PmG::autoPause);
  EXPECT_EQ(MenuMusic::tracks.size(), 3u);  // loaded again
}
