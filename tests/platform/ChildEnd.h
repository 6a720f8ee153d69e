#pragma once
// endChild: how a test case that runs in a child process of its own ends: standard output and
// error flushed, exit code 0 when the case's expectations held and 1 otherwise, and the leak
// checker's look at the child's memory at exit. One exception: under the sanitizers a child in
// which the software GL driver was loaded ends without that look. The driver's own drawing threads
// still run then, and the leak checker's stop of every thread at exit now and then fails itself on
// them ("Tracer caught signal 11 ... LeakSanitizer has encountered a fatal error": the checker's
// fault, not a leak), which fails the case by chance; the end-to-end GL runs leave the leak check
// out for the same reason. Every other check stays: addresses and undefined behaviour are reported
// where they happen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "SanitizerBuild.h"

namespace testsupport {

// True when a GL driver (Mesa's DRI or gallium library) is mapped into this process.
inline bool glDriverLoaded() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("_dri.so") != std::string::npos || line.find("libgallium") != std::string::npos) return true;
  return false;
}

[[noreturn]] inline void endChild() {
  const int code = ::testing::Test::HasFailure() ? 1 : 0;
  std::fflush(stdout);
  std::fflush(stderr);
  if (kAddressSanitized && glDriverLoaded()) ::_exit(code);
  std::exit(code);  // the leak checker looks at the child too
}

}  // namespace testsupport
