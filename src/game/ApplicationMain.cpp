/*
 * Start-up runs in two steps joined by a callback: main() passes ready() to Lib::create, and
 * ready() settles the working directory before it initializes the assets, with Main started last.
 */
#include "game/ApplicationMain.h"

#include "game/Main.h"
#include "platform/app/Lib.h"
#include "platform/assets/Assets.h"
#include "platform/fs/FileSystem.h"

void ApplicationMain::main() {
  platform::Lib::setPackage("Zandrel", "GlurbGame", "com.zandrel.glurbgame", "0.0.1");
  platform::Lib::create(&ApplicationMain::ready, 960, 540, 60.0, 0xFFFFFF, platform::Lib::HARDWARE, "GlurbGame");
}

void ApplicationMain::ready() {
  platform::Stage* stage = platform::Lib::stage();
  stage->align = platform::StageAlign::TOP_LEFT;
  stage->scaleMode = platform::StageScaleMode::NO_SCALE;
  platform::LoaderInfo::create(nullptr);
  useExecutableDirectory();
  platform::Assets::initialize();
  Main::main();
}

bool ApplicationMain::useExecutableDirectory() {
  try {
    if (platform::FileSystem::exists(PLATFORM_LIBRARY)) return false;
    std::string dir = platform::FileSystem::executableDirectory();
    // An empty folder gives nowhere to go and an equal one needs no change, so both report false.
    if (dir.empty() || dir == platform::FileSystem::currentDirectory()) return false;
    platform::FileSystem::changeDirectory(dir);
    return true;
  } catch (...) {
    return false;
  }
}
