/*
 * Decides whether a path belongs to the player and where that copy lives. Both isUserPath and
 * userPath rest on userPart, so they agree on what counts as a user path. The directory is worked
 * out anew on each call, so a changed override, package name or environment affects the next
 * lookup.
 */
#include "platform/fs/UserData.h"

#include "platform/fs/FileSystem.h"

#include <cstdlib>
#include <optional>
#include <string_view>

namespace platform {

namespace {

const char* const kUserFolders[] = {"options", "controllers"};

// A static inside a function is built on first use, so initialisers in other source files can
// already rely on it.
std::string& packageNameValue() {
  static std::string name = "GlurbGame";
  return name;
}
std::string& directoryOverride() {
  static std::string dir;
  return dir;
}

// For a user path, the part after "assets/" ("options/stats.txt", "controllers"); nothing otherwise.
std::optional<std::string> userPart(const std::string& path) {
  std::string_view p = path;
  while (p.substr(0, 2) == "./") p.remove_prefix(2);
  if (p.substr(0, 7) != "assets/") return std::nullopt;
  p.remove_prefix(7);
  for (const char* folder : kUserFolders) {
    const std::string_view f = folder;
    // The folder name must end the path or be followed by a slash: "assets/options2/x" fails
    // because '2' follows "options".
    if (p.substr(0, f.size()) != f || (p.size() > f.size() && p[f.size()] != '/')) continue;
    // No component may climb out of the folder.
    std::string_view rest = p;
    while (!rest.empty()) {
      size_t slash = rest.find('/');
      std::string_view part = rest.substr(0, slash);
      // Whole components are compared, so a name such as "..old" is still accepted.
      if (part == "..") return std::nullopt;
      if (slash == std::string_view::npos) break;
      rest.remove_prefix(slash + 1);
    }
    return std::string(p);
  }
  return std::nullopt;
}

}  // namespace

std::string UserData::directory() {
  if (!directoryOverride().empty()) return directoryOverride();
  std::string base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && home[0] ? home : ".") + "/.local/share";
  }
  return base + "/" + packageNameValue();
}

void UserData::setPackageName(const std::string& name) {
  // A rejected name leaves the previous one in force.
  if (FileSystem::isPlainFileName(name)) packageNameValue() = name;
}

const std::string& UserData::packageName() { return packageNameValue(); }

void UserData::setDirectory(const std::string& dir) { directoryOverride() = dir; }

bool UserData::isUserPath(const std::string& path) { return userPart(path).has_value(); }

std::string UserData::userPath(const std::string& path) {
  auto part = userPart(path);
  return part ? directory() + "/" + *part : path;
}

}  // namespace platform
