/*
 * Keeps named records as text files and hands out one shared object per store name. getLocal
 * checks the name, then returns the open object from a process-wide map or makes one, whose
 * construct reads the file through decode. Changes stay in memory until flush runs the record
 * through encode and renames a finished temporary file over the old one. An object's path is fixed
 * when it is made, so the package name and store directory must be set before the first getLocal
 * of a name.
 */
#include "platform/storage/SharedObject.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/Error.h"
#include "core/Trace.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/UserData.h"

namespace platform {

PM_CLASS_DEF(SharedObject, pm::Object, "platform.storage.SharedObject")

namespace {

const char* const kHeader = "glurb-store 1";

std::string& storeDirectoryOverride() {
  static std::string dir;
  return dir;
}
// Keyed by the bare name, not the path: a name already open keeps its object and its file even if
// the store directory changes later.
std::map<std::string, pm::Ref<SharedObject>>& openStores() {
  static std::map<std::string, pm::Ref<SharedObject>> objects;
  return objects;
}

// Tab and newline separate fields in the file, so they must not appear raw in a key or string. The
// backslash is doubled so that unescape can tell a real backslash followed by 'n' from an escaped
// newline.
std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

// Reverses escape. An unknown escape or a lone backslash at the end returns false, with `out`
// holding only the part read so far.
bool unescape(const std::string& s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i >= s.size()) return false;
    switch (s[i]) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      default: return false;
    }
  }
  return true;
}

}  // namespace

void SharedObject::setPackageFileName(const std::string& name) { UserData::setPackageName(name); }

void SharedObject::setStoreDirectory(const std::string& dir) { storeDirectoryOverride() = dir; }

std::string SharedObject::storeDirectory() {
  return storeDirectoryOverride().empty() ? UserData::directory() : storeDirectoryOverride();
}

// An object a caller still holds is not touched, but it no longer shares its record with the one
// the next getLocal makes.
void SharedObject::resetForTests() { openStores().clear(); }

pm::Ref<SharedObject> SharedObject::getLocal(const std::string& name, const std::string* localPath, bool secure) {
  (void)localPath;
  (void)secure;
  // The name becomes part of a path below, so it is checked before anything else.
  if (!FileSystem::isPlainFileName(name)) throw pm::Error("SharedObject: invalid store name \"" + name + "\"");
  auto& objects = openStores();
  auto it = objects.find(name);
  if (it != objects.end()) return it->second;
  auto so = pm::make<SharedObject>(name, storeDirectory() + "/" + name + ".store");
  objects[name] = so;
  return so;
}

void SharedObject::construct(const std::string& name, const std::string& path) {
  pm::Object::construct();
  _name = name;
  _path = path;
  // Without a path the record lives in memory only: flush then reports FLUSHED without writing,
  // and clear removes no file.
  if (_path.empty()) return;
  std::ifstream in(_path, std::ios::binary);
  if (!in) return;  // missing: an empty record
  std::stringstream ss;
  ss << in.rdbuf();
  // decode gives a whole record or null, so a damaged file is never loaded in part; `_data` then
  // keeps the empty record it started with.
  if (auto rec = decode(ss.str())) {
    _data = rec;
  } else {
    PM_TRACE("SharedObject: ignoring corrupt store file " + _path);
  }
}

// Writes the header, then key, tab, type letter, tab, value for each kept field: an int score of 7
// becomes "score", tab, "i", tab, "7". A null has an empty value but still gets both tabs, because
// decode demands them.
std::string SharedObject::encode(const pm::DynamicObject& record) {
  std::string out = std::string(kHeader) + "\n";
  for (const auto& [key, v] : record.fields()) {
    char tag = 0;
    std::string text;
    switch (v.type()) {
      case pm::Dynamic::Type::Null: tag = 'n'; break;
      case pm::Dynamic::Type::Bool: tag = 'b'; text = v.asBool() ? "true" : "false"; break;
      case pm::Dynamic::Type::Int: tag = 'i'; text = std::to_string(v.asInt()); break;
      case pm::Dynamic::Type::Float: {
        char buf[64];
        // 17 significant digits are enough for a finite double to read back as the same value.
        std::snprintf(buf, sizeof buf, "%.17g", v.asFloat());
        tag = 'f';
        text = buf;
        break;
      }
      case pm::Dynamic::Type::String: tag = 's'; text = escape(v.asString()); break;
      default: continue;  // not kept
    }
    out.append(escape(key)).append(1, '\t').append(1, tag).append(1, '\t').append(text).append(1, '\n');
  }
  return out;
}

std::shared_ptr<pm::DynamicObject> SharedObject::decode(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return nullptr;
  auto rec = std::make_shared<pm::DynamicObject>();
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    // escape leaves no raw tab in a key, so the first tab ends it. For the score line above t1 is
    // 5 and t2 is 7, which gives tag "i" from position 6 and value "7" from position 8.
    size_t t1 = line.find('\t');
    if (t1 == std::string::npos) return nullptr;
    size_t t2 = line.find('\t', t1 + 1);
    if (t2 == std::string::npos) return nullptr;
    std::string key, tag = line.substr(t1 + 1, t2 - t1 - 1), value = line.substr(t2 + 1);
    if (!unescape(line.substr(0, t1), key)) return nullptr;
    if (tag == "n") {
      rec->set(key, nullptr);
    } else if (tag == "b") {
      if (value != "true" && value != "false") return nullptr;
      rec->set(key, value == "true");
    } else if (tag == "i" || tag == "f") {
      if (value.empty()) return nullptr;
      char* end = nullptr;
      // strtoll sets errno on overflow but does not reset it on success, so a stale error would
      // reject a good number.
      errno = 0;
      if (tag == "i") {
        long long n = std::strtoll(value.c_str(), &end, 10);
        // "12x" stops at 'x' and is refused; 2147483648 fits a long long but not the int32 field,
        // so it is refused too.
        if (*end || errno || n < INT32_MIN || n > INT32_MAX) return nullptr;
        rec->set(key, static_cast<int32_t>(n));
      } else {
        double d = std::strtod(value.c_str(), &end);
        if (*end) return nullptr;
        rec->set(key, d);
      }
    } else if (tag == "s") {
      std::string s;
      if (!unescape(value, s)) return nullptr;
      rec->set(key, s);
    } else {
      return nullptr;
    }
  }
  return rec;
}

int SharedObject::flush(int minDiskSpace) {
  (void)minDiskSpace;
  if (_path.empty()) return FLUSHED;
  std::string dir = _path.substr(0, _path.rfind('/'));
  if (!FileSystem::createDirectories(dir)) throw pm::Error("SharedObject: cannot create " + dir);
  // The temporary file lies beside the target because rename cannot cross file systems; the
  // process id keeps two processes from writing the same one.
  std::string tmp = _path + ".tmp" + std::to_string(static_cast<long>(::getpid()));
  std::string bytes = encode(*_data);
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) throw pm::Error("SharedObject: cannot write " + tmp + ": " + std::strerror(errno));
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // `ok` stands on the right of each && so that every call still runs after a failure and the file
  // gets closed.
  ok = (std::fflush(f) == 0) && ok;
  // The data must reach the disk before the rename, or a power loss could leave the final name on
  // incomplete contents.
  ok = (::fsync(::fileno(f)) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  // After a failed write the rename is not tried, so the previous store file stays as it was.
  if (!ok || std::rename(tmp.c_str(), _path.c_str()) != 0) {
    std::remove(tmp.c_str());
    throw pm::Error("SharedObject: cannot write " + _path);
  }
  return FLUSHED;
}

// Fields are removed one by one because callers may hold data() or dataObject(); a new record
// would cut them off from this object.
void SharedObject::clear() {  // empties the same record object in place
  while (!_data->fields().empty()) _data->remove(_data->fields().front().first);
  if (!_path.empty()) std::remove(_path.c_str());
}

}  // namespace platform
