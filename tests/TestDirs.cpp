#include "TestDirs.h"

const char* glurbTestSourceDir() { return GLURB_TEST_SOURCE_DIR; }
const char* glurbTestBinaryDir() { return GLURB_TEST_BINARY_DIR; }
