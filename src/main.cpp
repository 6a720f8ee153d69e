// glurbgame: the program's entry.
//
// Parses the run options (--headless, --frames, --input, --screenshot, --help) and runs the
// application entry, which opens the 960×540 "GlurbGame" window and starts the engine. Paths given
// on the command line are taken relative to the directory the program was started from (the
// application makes the executable's folder the working directory before it loads anything).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "core/Error.h"
#include "game/ApplicationMain.h"
#include "platform/app/Lib.h"
#include "platform/app/RunOptions.h"
#include "platform/fs/FileSystem.h"

namespace {

// An error escaping the set-up of the program's static state (before main runs) ends the process
// like one escaping the entry: "Error : <message>" on standard output and exit code -1.
void staticSetupFailed() {
  std::string message = "unknown error";
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      message = ex.what();
    } catch (...) {
    }
  }
  std::printf("Error : %s\n", message.c_str());
  std::fflush(stdout);
  std::_Exit(255);
}

struct StaticSetupGuard {
  StaticSetupGuard() { std::set_terminate(staticSetupFailed); }
};
// Runs before the static state of the other files is set up.
__attribute__((init_priority(101))) StaticSetupGuard staticSetupGuard;

std::string fromStartDirectory(const std::string& path, const std::string& startDirectory) {
  if (path.empty() || path[0] == '/' || startDirectory.empty()) return path;
  return startDirectory + "/" + path;
}

}  // namespace

int main(int argc, char** argv) {
  platform::RunOptions options;
  if (auto exitCode = platform::RunOptions::fromCommandLine(argc, argv, "glurbgame", options)) return *exitCode;
  return pm::runEntry([&]() -> int {
    std::string start = platform::FileSystem::currentDirectory();
    options.inputFile = fromStartDirectory(options.inputFile, start);
    for (auto& shot : options.screenshots) shot.path = fromStartDirectory(shot.path, start);
    platform::Lib::configure(options);
    ApplicationMain::main();
    return 0;
  });
}
