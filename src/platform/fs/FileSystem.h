#pragma once
// The file system as the game uses it: paths relative to the working directory, case-sensitive,
// blanks allowed. Safe from any thread. Errors raise pm::Error with the path in the message.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class FileSystem {
 public:
  static std::string currentDirectory();
  // The running program's path (from /proc/self/exe); "" when unknown.
  static std::string executablePath();
  // The folder of executablePath().
  static std::string executableDirectory();
  static void changeDirectory(const std::string& path);
  static bool exists(const std::string& path);
  static bool isDirectory(const std::string& path);
  // Entry names (not paths), in the file system's order, without "." and "..". A missing folder
  // raises "Invalid directory".
  static std::vector<std::string> listDirectory(const std::string& path);
  static std::string readAllText(const std::string& path);
  static std::vector<uint8_t> readAllBytes(const std::string& path);
  // Creates or replaces the file with exactly these bytes: written to a temporary file next to it,
  // then renamed over it, so a failed write leaves the old file whole. The folder must exist.
  static void writeAllBytes(const std::string& path, const std::vector<uint8_t>& bytes);
  static void writeAllText(const std::string& path, const std::string& text);
  // Creates an empty file (truncating one that exists).
  static void createEmptyFile(const std::string& path);
  // The start-up rule for data paths: when `marker` (a data folder such as "assets") is not in the
  // working directory, the executable's folder becomes the working directory if it has it.
  // Failures are ignored. Returns true when the directory changed.
  static bool useExecutableDirectoryUnless(const std::string& marker);
};

}  // namespace platform
