#pragma once
// UserData: where the player's own files live. The game names its options, custom controller
// bindings, statistics and rendezvous address by paths under its data folders
// ("assets/options/options.xml", "assets/controllers/custombindings.xml"); a folder beside an
// installed program is not writable by the player, so these two folders are the user's:
//
//   assets/options/...      <-> <directory()>/options/...
//   assets/controllers/...  <-> <directory()>/controllers/...
//
// directory() is $XDG_DATA_HOME/GlurbGame (when XDG_DATA_HOME is an absolute path), otherwise
// $HOME/.local/share/GlurbGame: the folder of the engine's store files. FileSystem applies the
// mapping by itself (see FileSystem.h), so callers keep naming the files as before. File names and
// formats are unchanged. Safe from any thread once start-up has set the package name.
#include <string>

namespace platform {

class UserData {
 public:
  // The user's data directory (not created here; writing creates it).
  static std::string directory();
  // The last component of directory() ("GlurbGame" unless the application sets another name;
  // names with anything but letters, digits, '.', '_' and '-', or starting with '.', are ignored).
  static void setPackageName(const std::string& name);
  static const std::string& packageName();
  // Overrides directory() as a whole (tests); "" goes back to the rule above.
  static void setDirectory(const std::string& dir);

  // True when `path`, relative to the working directory, is one of the user folders or lies inside
  // one ("assets/options", "assets/options/", "assets/options/stats.txt", "./assets/controllers/x").
  // Absolute paths and paths with a ".." component never are.
  static bool isUserPath(const std::string& path);
  // The user's copy of a user path ("assets/options/stats.txt" -> directory() + "/options/stats.txt");
  // any other path is returned unchanged.
  static std::string userPath(const std::string& path);
};

}  // namespace platform
