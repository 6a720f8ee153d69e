#pragma once
// The file system as the game uses it: paths relative to the working directory, case-sensitive,
// blanks allowed. Safe from any thread. Errors raise pm::Error with the path in the message.
//
// The player's own folders, "assets/options/" and "assets/controllers/", are kept in the user's
// data directory (see UserData), with the folder beside the program as the shipped copy:
// - reading a file (readAllBytes, readAllText) reads the user's copy when there is one, otherwise
//   the shipped file;
// - writing (writeAllBytes, writeAllText, createEmptyFile) writes the user's copy, creating the
//   user's folders first; the shipped file is never changed;
// - exists and isDirectory are true when either copy is;
// - listDirectory lists the user's folder, then the shipped entries the user's folder does not
//   have; "Invalid directory" only when neither folder exists.
// Every other path is used as it stands.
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
  // Keeps the text of a file that could not be read beside it, as "<path>.unreadable" (or
  // "<path>.unreadable-2", "-3" ... when that name is taken), so that writing a new file loses
  // nothing. Returns the path written. Raises pm::Error when it cannot be written.
  static std::string keepUnreadable(const std::string& path, const std::string& text);
  // Creates a folder and the folders above it that are missing (mode 0700); true when it exists
  // afterwards. Not redirected.
  static bool createDirectories(const std::string& path);
  // True for a name that is safe as one file name: 1 to 128 letters, digits, '.', '_' and '-', not
  // starting with '.'.
  static bool isPlainFileName(const std::string& name);
  // The start-up rule for data paths: when `marker` (a data folder such as "assets") is not in the
  // working directory, the executable's folder becomes the working directory if it has it.
  // Failures are ignored. Returns true when the directory changed.
  static bool useExecutableDirectoryUnless(const std::string& marker);
};

}  // namespace platform
