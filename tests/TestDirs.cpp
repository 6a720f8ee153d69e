/*
 * Hands tests the paths compiled into this file and derives from them a folder name that differs
 * per test and process.
 */
#include "TestDirs.h"

#include <gtest/gtest.h>
#include <unistd.h>

const char* glurbTestSourceDir() { return GLURB_TEST_SOURCE_DIR; }
const char* glurbTestBinaryDir() { return GLURB_TEST_BINARY_DIR; }

std::string glurbTestOwnFolder(const std::string& base) {
  std::string test = "none";
  // Outside a running test there is no test info, and the name stays "none".
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
    test = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : test)  // parameterised tests' names hold '/'
    if (c == '/') c = '_';
  return std::string(GLURB_TEST_BINARY_DIR) + "/" + base + "_" + test + "_" + std::to_string(static_cast<long>(::getpid()));
}
