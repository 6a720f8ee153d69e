#pragma once
// The checkout's and the build folder's paths, for tests that read the shipped tree or write
// beside the build. Only TestDirs.cpp is compiled with the paths, so that every other test file
// compiles alike in any checkout (and ccache reuses it from one checkout in another).
const char* glurbTestSourceDir();
const char* glurbTestBinaryDir();

#define GLURB_SOURCE_DIR glurbTestSourceDir()
#define GLURB_BINARY_DIR glurbTestBinaryDir()
