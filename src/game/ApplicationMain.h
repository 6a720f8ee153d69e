#pragma once
// ApplicationMain: the application's entry. main() records the package and asks the platform for
// the window; the platform calls ready() once the window and its stage exist, which prepares the
// stage, the working directory and the asset library and starts Main.
#include <string>

class ApplicationMain {
 public:
  // A platform library file of this name in the start directory keeps the start directory as the
  // working directory. The program never loads it (or any other code) from there.
  static constexpr const char* PLATFORM_LIBRARY = "platform-native.so";

  static void main();
  static void ready();
  // The working-directory rule: unless PLATFORM_LIBRARY is in the working directory, the
  // executable's folder becomes the working directory, so the program finds its data beside the
  // executable whatever directory it was started from. Errors leave the directory unchanged.
  // Returns true when the directory changed.
  static bool useExecutableDirectory();
};
