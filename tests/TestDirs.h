#pragma once
// The checkout's and the build folder's paths, for tests that read the shipped tree or write
// beside the build. Only TestDirs.cpp is compiled with the paths, so that every other test file
// compiles alike in any checkout (and ccache reuses it from one checkout in another).
#include <string>

const char* glurbTestSourceDir();
const char* glurbTestBinaryDir();

// A folder of the running test's own in the build folder: <build>/<base>_<suite>_<test>_<process id>
// (the path only; nothing is made). ctest runs tests at once in separate processes, and the
// sanitizer build runs a binary's tests one after another in one process, so a fixed folder would
// be shared by tests that run at once or see what an earlier test left. The test removes it.
std::string glurbTestOwnFolder(const std::string& base);

#define GLURB_SOURCE_DIR glurbTestSourceDir()
#define GLURB_BINARY_DIR glurbTestBinaryDir()
