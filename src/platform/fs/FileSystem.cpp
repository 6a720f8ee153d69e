/*
 * Wraps POSIX file calls and sends the player's own paths to a second location. Reads and queries
 * ask UserData whether a path is the player's, try that copy first and fall back to the path as
 * given, while writes to such a path go to the player's copy alone. Text and empty-file writes all
 * end in writeAllBytes, which fills a temporary file and renames it into place. Most failures end
 * in fail(), which turns errno into a pm::Error.
 */
#include "platform/fs/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/Error.h"
#include "platform/fs/UserData.h"

namespace platform {

namespace {

// Reads errno, so a caller that cleans up with close or unlink first has to save errno and put it
// back before calling.
[[noreturn]] void fail(const std::string& what, const std::string& path) {
  throw pm::Error(what + " \"" + path + "\": " + std::strerror(errno));
}

}  // namespace

std::string FileSystem::currentDirectory() {
  std::vector<char> buf(4096);
  // ERANGE means the path did not fit, so the buffer doubles from 4096 to 8192 and so on; other
  // errors give "".
  while (!::getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return "";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

std::string FileSystem::executablePath() {
  std::vector<char> buf(4096);
  // readlink writes no terminating null, so the string is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return "";
  return std::string(buf.data(), size_t(n));
}

std::string FileSystem::executableDirectory() {
  std::string p = executablePath();
  size_t slash = p.rfind('/');
  if (slash == std::string::npos) return "";
  // A program directly under the root, "/game", gives "/" instead of an empty string;
  // "/opt/game/run" gives "/opt/game".
  return slash == 0 ? "/" : p.substr(0, slash);
}

void FileSystem::changeDirectory(const std::string& path) {
  if (::chdir(path.c_str()) != 0) fail("Cannot change to directory", path);
}

bool FileSystem::exists(const std::string& path) {
  struct stat st;
  // A missing user copy is no answer yet: the path as given is still checked below.
  if (UserData::isUserPath(path) && ::stat(UserData::userPath(path).c_str(), &st) == 0) return true;
  return ::stat(path.c_str(), &st) == 0;
}

bool FileSystem::isDirectory(const std::string& path) {
  struct stat st;
  if (UserData::isUserPath(path) && ::stat(UserData::userPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return true;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// Appends the entries of a folder not already in `names`; false when the folder cannot be opened.
bool appendEntries(const std::string& path, std::vector<std::string>& names) {
  DIR* d = ::opendir(path.c_str());
  if (!d) return false;
  // Only names present before this folder was opened are compared, since one folder holds no name
  // twice. For the first folder listed the range is empty.
  const size_t before = names.size();
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (std::find(names.begin(), names.begin() + std::ptrdiff_t(before), e->d_name) != names.begin() + std::ptrdiff_t(before))
      continue;
    names.emplace_back(e->d_name);
  }
  ::closedir(d);
  return true;
}

}  // namespace

std::vector<std::string> FileSystem::listDirectory(const std::string& path) {
  std::vector<std::string> names;
  bool found = UserData::isUserPath(path) && appendEntries(UserData::userPath(path), names);
  // The call stands left of `||` so that it runs even when the user's folder was found; the other
  // way round, the shipped entries would be skipped.
  found = appendEntries(path, names) || found;
  if (!found) throw pm::Error("Invalid directory");
  return names;
}

std::vector<uint8_t> FileSystem::readAllBytes(const std::string& given) {
  std::string path = given;
  if (UserData::isUserPath(given)) {
    std::string own = UserData::userPath(given);
    struct stat st;
    // A folder at the user's path does not count as a copy, so the given path is read instead.
    if (::stat(own.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) path = own;
  }
  std::ifstream f(path, std::ios::binary);
  // Opening a folder as a stream can succeed on Linux, so the stream state alone would not reject
  // it.
  if (!f || isDirectory(path)) fail("Cannot read", path);
  std::vector<uint8_t> out((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (f.bad()) fail("Cannot read", path);
  return out;
}

std::string FileSystem::readAllText(const std::string& path) {
  auto bytes = readAllBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

void FileSystem::writeAllBytes(const std::string& given, const std::vector<uint8_t>& bytes) {
  std::string path = given;
  if (UserData::isUserPath(given)) {
    path = UserData::userPath(given);
    const size_t slash = path.rfind('/');
    // Only user paths get their folders created. Elsewhere a missing folder makes the open below
    // fail.
    if (slash != std::string::npos && slash > 0 && !createDirectories(path.substr(0, slash)))
      fail("Cannot write", path);
  }
  static std::atomic<unsigned> counter{0};
  // The process id keeps two processes apart and the counter keeps threads apart, as in
  // "a.xml.tmp812-0". Staying in the same folder keeps the rename within one file system.
  std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail("Cannot write", path);
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked, so the loop continues from `done`; an interrupted
    // call is repeated.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      errno = err;
      fail("Cannot write", path);
    }
    done += size_t(n);
  }
  // The data is flushed before the rename so that the final name does not come to stand for
  // unwritten content. EINVAL is accepted because it means the file cannot be synced at all.
  if (::fsync(fd) != 0 && errno != EINVAL) {
    int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    errno = err;
    fail("Cannot write", path);
  }
  if (::close(fd) != 0) {
    ::unlink(tmp.c_str());
    fail("Cannot write", path);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    errno = err;
    fail("Cannot write", path);
  }
}

void FileSystem::writeAllText(const std::string& path, const std::string& text) {
  writeAllBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void FileSystem::createEmptyFile(const std::string& path) { writeAllBytes(path, {}); }

std::string FileSystem::keepUnreadable(const std::string& path, const std::string& text) {
  std::string keep = path + ".unreadable";
  for (int n = 2; exists(keep); ++n) keep = path + ".unreadable-" + std::to_string(n);
  writeAllText(keep, text);
  return keep;
}

bool FileSystem::createDirectories(const std::string& dir) {
  if (dir.empty()) return false;
  size_t pos = 0;
  while (pos != std::string::npos) {
    // Searching from pos + 1 steps over a leading slash: "/a/b" makes "/a", then "/a/b" when no
    // further slash is found.
    pos = dir.find('/', pos + 1);
    const std::string cur = dir.substr(0, pos);
    if (cur.empty()) continue;
    if (::mkdir(cur.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also reported when a plain file has the name, so the result depends on a final check
  // for a folder.
  struct stat st;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileSystem::isPlainFileName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name[0] == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-';
    if (!ok) return false;
  }
  return true;
}

bool FileSystem::useExecutableDirectoryUnless(const std::string& marker) {
  if (exists(marker)) return false;
  std::string dir = executableDirectory();
  if (dir.empty() || !exists(dir + "/" + marker)) return false;
  return ::chdir(dir.c_str()) == 0;
}

}  // namespace platform
