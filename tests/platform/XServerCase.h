#pragma once
// The start of a test case that runs in a child process of its own against an X server of its own
// (FullscreenTest, WindowStepsTest): the process's SDL is pointed at the server, or, when the
// server is not running, the process ends: skipped when a program is not installed, failed when
// one failed to start.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ChildEnd.h"
#include "XServer.h"

namespace testsupport {

inline void useServerOrEnd(const XServer& x, const char* caseName) {
  if (!x.running()) {
    if (x.why().find("not installed") == std::string::npos) ADD_FAILURE() << caseName << ": " << x.why();
    std::printf("skipped: %s\n", x.why().c_str());
    endChild();
  }
  setenv("DISPLAY", x.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace testsupport
