/*
 * Turns asset ids into files under the data folders and serves their text, bytes, pictures, sounds
 * and fonts. The readers here get their path from resolve(), which checks both the id's text and
 * the real path behind any links. Pictures go from pictureBytes() to decodePicture(), sounds and
 * music through loadSound(), fonts through getFont(); these share cache.failed, so an id that
 * could not be decoded is not tried again until it is removed from the cache. A missing file is
 * not remembered, so it is found once it exists.
 */
#include "platform/assets/Assets.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <set>

#include "core/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngHeader.h"
#include "platform/events/EventDispatcher.h"
#include "platform/sound/PcmBuffer.h"
#include "platform/sound/Sound.h"
#include "platform/text/Font.h"

namespace platform {

AssetCache Assets::cache;

namespace {

// allowedId(), resolve() and list() all go by this table, so a folder added here is accepted,
// checked and listed alike.
const char* const kDataFolders[] = {"assets", "pebblemint"};

std::string& rootOverride() {
  static std::string dir;
  return dir;
}
// Built on the first call, so the registry can be filled by static initialisers of other source
// files, whatever order they run in.
std::map<std::string, Assets::Factory>& classes() {
  static std::map<std::string, Assets::Factory> map;
  return map;
}

std::string currentDirectory() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

// realpath() follows every link and needs the whole path to exist, so a missing file already ends
// here as nullopt.
std::optional<std::string> realPath(const std::string& p) {
  char buf[PATH_MAX];
  if (!::realpath(p.c_str(), buf)) return std::nullopt;
  return std::string(buf);
}

std::string extensionOf(const std::string& id) {
  size_t slash = id.rfind('/');
  size_t dot = id.rfind('.');
  // A dot before the last slash belongs to a folder name: in "assets/v1.2/readme" the dot is at 9
  // and the slash at 11, so there is no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = id.substr(dot + 1);
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

bool allowedId(const std::string& id) {
  // Two dots are refused anywhere, even inside a name such as "a..b.png". A NUL would end the path
  // at c_str() while the extension is taken from the whole string, so "a.txt", NUL, ".png" would
  // count as a picture but open a.txt.
  if (id.empty() || id[0] == '/' || id.find("..") != std::string::npos || id.find('\0') != std::string::npos)
    return false;
  for (const char* folder : kDataFolders) {
    // The slash is part of the prefix, so "assets2/x.png" does not pass for "assets/".
    std::string prefix = std::string(folder) + "/";
    if (id.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

// The whole file in one read of the size it has (a file whose size cannot be told is read as a
// stream); nothing when it holds more than maxBytes (the size is looked at before anything is read,
// and a stream stops one byte past the bound).
template <typename Bytes>
std::optional<Bytes> readFile(const std::string& path, uint64_t maxBytes) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size >= 0 && uint64_t(size) > maxBytes) return std::nullopt;
  if (size >= 0 && in.seekg(0)) {
    Bytes bytes(static_cast<size_t>(size), 0);
    // The peek confirms that the file ends where its size said. If it has grown or shrunk since,
    // the bytes are dropped and the file is read again as a stream, after clear() resets the error
    // state that would make seekg fail.
    if (in.read(reinterpret_cast<char*>(bytes.data()), size) && in.peek() == std::ifstream::traits_type::eof())
      return bytes;
    in.clear();
  }
  if (!in.seekg(0)) return std::nullopt;
  Bytes bytes;
  for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
    // Tested before the byte is added, so a file of exactly maxBytes passes: with a bound of 4,
    // the fourth byte is stored and a fifth gives nullopt.
    if (bytes.size() >= maxBytes) return std::nullopt;
    bytes.push_back(static_cast<typename Bytes::value_type>(*it));
  }
  return bytes;
}

// Collects the regular files under a folder; folders reached twice (through links) are walked once.
void walk(const std::string& dirPath, const std::string& idPrefix, std::vector<std::string>& out,
          std::set<std::string>& seen) {
  auto real = realPath(dirPath);
  // The real path is the mark of a visited folder, which ends loops made by links. The walk also
  // stops entering folders once more than 10000 have been seen.
  if (!real || !seen.insert(*real).second || seen.size() > 10000) return;
  DIR* d = ::opendir(dirPath.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string path = dirPath + "/" + name;
    // stat() looks through links, so a linked file or folder is treated as what it points to;
    // list() later drops the ids that lead outside the data folders.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) walk(path, idPrefix + name + "/", out, seen);
    else if (S_ISREG(st.st_mode)) out.push_back(idPrefix + name);
  }
  ::closedir(d);
}

}  // namespace

// Fixes the root as an absolute path, so a later change of working directory does not move the
// assets.
void Assets::initialize() { rootOverride() = currentDirectory(); }

void Assets::setRoot(const std::string& dir) { rootOverride() = dir; }

std::string Assets::root() { return rootOverride().empty() ? currentDirectory() : rootOverride(); }

bool Assets::hasType(const std::string& id, AssetType type) {
  const std::string ext = extensionOf(id);
  switch (type) {
    case AssetType::ANY:
    case AssetType::BINARY: return true;
    case AssetType::IMAGE: return ext == "png";
    case AssetType::SOUND:
    case AssetType::MUSIC: return ext == "ogg" || ext == "wav";
    case AssetType::FONT: return ext == "ttf" || ext == "otf";
    case AssetType::TEXT:
      // TEXT is whatever the cases above leave over, so an extension added to one of them must be
      // added here too, or its files would count as text as well.
      return !(ext == "png" || ext == "ogg" || ext == "wav" || ext == "ttf" || ext == "otf");
  }
  return false;
}

std::optional<std::string> Assets::resolve(const std::string& id) {
  if (!allowedId(id)) return std::nullopt;
  const std::string base = root();
  // The text check cannot see links, so the real path is compared with the real path of each data
  // folder. Both sides are resolved, which keeps this working when the root itself is reached
  // through a link. A link from one data folder into the other is accepted.
  auto real = realPath(base + "/" + id);
  if (!real) return std::nullopt;
  bool inside = false;
  for (const char* folder : kDataFolders) {
    auto dir = realPath(base + "/" + folder);
    // One character more than the folder's length is compared, to include the slash: against
    // "/g/assets/", the first 10 characters of "/g/assets2/x" are "/g/assets2" and do not match.
    if (dir && real->compare(0, dir->size() + 1, *dir + "/") == 0) {
      inside = true;
      break;
    }
  }
  if (!inside) return std::nullopt;
  struct stat st {};
  if (::stat(real->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return real;
}

bool Assets::exists(const std::string& id, AssetType type) { return hasType(id, type) && resolve(id).has_value(); }

std::optional<uint64_t> Assets::fileSize(const std::string& id) {
  auto path = resolve(id);
  struct stat st {};
  if (!path || ::stat(path->c_str(), &st) != 0) return std::nullopt;
  return uint64_t(st.st_size);
}

std::optional<Assets::FileIdentity> Assets::fileIdentity(const std::string& id) {
  auto path = resolve(id);
  struct stat st {};
  if (!path || ::stat(path->c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

std::optional<std::string> Assets::getText(const std::string& id, uint64_t maxBytes) {
  auto path = resolve(id);
  if (!path) return std::nullopt;
  auto text = readFile<std::string>(*path, maxBytes);
  if (text && text->compare(0, 3, "\xEF\xBB\xBF") == 0) text->erase(0, 3);
  return text;
}

std::optional<std::vector<uint8_t>> Assets::getBytes(const std::string& id, uint64_t maxBytes) {
  auto path = resolve(id);
  if (!path) return std::nullopt;
  return readFile<std::vector<uint8_t>>(*path, maxBytes);
}

std::optional<std::vector<uint8_t>> Assets::getHead(const std::string& id, size_t bytes) {
  auto path = resolve(id);
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> head(bytes);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(bytes));
  // A file shorter than asked for leaves the stream in a failed state, but gcount() still tells
  // how many bytes arrived, and the buffer is cut to them.
  head.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return head;
}

pm::Ref<BitmapData> Assets::getBitmapData(const std::string& id, bool useCache) {
  if (useCache) {
    auto it = cache.bitmaps.find(id);
    if (it != cache.bitmaps.end()) return it->second;
  }
  auto bytes = pictureBytes(id);
  if (!bytes) return nullptr;
  pm::Ref<BitmapData> bd = decodePicture(id, *bytes);
  if (bd && useCache) cache.bitmaps[id] = bd;
  return bd;
}

std::optional<std::vector<uint8_t>> Assets::pictureBytes(const std::string& id) {
  if (!hasType(id, AssetType::IMAGE) || cache.failed.count(id)) return std::nullopt;
  const auto size = fileSize(id);
  if (!size) return std::nullopt;
  std::optional<std::vector<uint8_t>> bytes;
  // A file that grows past the bound between the two calls also gives no bytes, but is not marked
  // as failed, since the size seen first was within it; the next request looks again.
  if (*size <= kMaxPictureBytes) bytes = getBytes(id, kMaxPictureBytes);
  if (!bytes) {
    // Over the bound (or grown past it since its size was looked at): nothing of it is read.
    if (*size > kMaxPictureBytes && cache.failed.insert(id).second)
      PM_TRACE("Assets: " + id + " is not read: its file has " + std::to_string(*size) +
               " bytes, more than a picture may have (" + std::to_string(kMaxPictureBytes) + ")");
    return std::nullopt;
  }
  if (refuseLargePicture(id, *bytes)) return std::nullopt;
  return bytes;
}

pm::Ref<BitmapData> Assets::decodePicture(const std::string& id, const std::vector<uint8_t>& bytes) {
  // Catching std::exception also covers std::bad_alloc, so a picture too big for memory is
  // remembered like a damaged one.
  try {
    return BitmapData::decode(bytes, id);
  } catch (const std::exception& e) {
    PM_TRACE(std::string("Assets: ") + e.what());
    cache.failed.insert(id);
    return nullptr;
  }
}

bool Assets::refuseLargePicture(const std::string& id, const std::vector<uint8_t>& bytes) {
  const auto size = PngHeader::claimedSize(bytes);
  // Without a readable size in the header there is nothing to judge, and the decoder decides about
  // the bytes.
  if (!size) return false;
  const auto [width, height] = *size;
  // Both limits must hold: 8192 x 2048 is exactly 16777216 pixels and passes, while 8192 x 2049 is
  // refused although each side is within 16384.
  if (width <= uint32_t(kMaxPictureSide) && height <= uint32_t(kMaxPictureSide) &&
      int64_t(width) * height <= kMaxPicturePixels)
    return false;
  // insert() reports true only when the id was not yet in the set, which keeps the trace to one
  // line.
  if (cache.failed.insert(id).second)
    PM_TRACE("Assets: " + id + " is not read: it claims " + std::to_string(width) + "x" + std::to_string(height) +
             " pixels, more than a picture may have (" + std::to_string(kMaxPictureSide) + " a side, " +
             std::to_string(kMaxPicturePixels) + " in all)");
  return true;
}

EventDispatcher& Assets::events() {
  static pm::Ref<EventDispatcher> dispatcher = pm::make<EventDispatcher>();
  return *dispatcher;
}

pm::Ref<Sound> Assets::getSound(const std::string& id, bool useCache) {
  if (useCache) {
    auto it = cache.sounds.find(id);
    if (it != cache.sounds.end()) return it->second;
  }
  auto sound = loadSound(id, AssetType::SOUND, "sound", kAnySize, [](std::vector<uint8_t> bytes, std::string* error) {
    return PcmBuffer::decode(bytes.data(), bytes.size(), error, PcmBuffer::MAX_BYTES);
  });
  if (!sound) return nullptr;
  if (useCache) cache.sounds[id] = sound;
  return sound;
}

// Sounds and music share the failed ids: a track refused for maxFileBytes is marked, and
// loadSound() then gives null for that id even under a larger bound, until the mark is removed.
pm::Ref<Sound> Assets::getMusic(const std::string& id, uint64_t maxFileBytes, size_t maxDecodedBytes) {
  return loadSound(id, AssetType::MUSIC, "music", maxFileBytes,
                   [maxDecodedBytes](std::vector<uint8_t> bytes, std::string* error) {
                     return PcmBuffer::stream(std::move(bytes), error, maxDecodedBytes);
                   });
}

// Reads and decodes a sound of the given type; a file that cannot be read is traced and
// remembered, so that it is not decoded again.
template <typename Decode>
pm::Ref<Sound> Assets::loadSound(const std::string& id, AssetType type, const char* what, uint64_t maxFileBytes,
                                 Decode decode) {
  if (!hasType(id, type) || cache.failed.count(id)) return nullptr;
  auto bytes = getBytes(id, maxFileBytes);
  if (!bytes) {
    // Over the bound (its size is looked at before it is read, and the read stops at the bound).
    const auto size = fileSize(id);
    // Only a file over the bound is marked; a missing one stays open to a later try.
    if (size && *size > maxFileBytes && cache.failed.insert(id).second)
      PM_TRACE(std::string("Assets: ") + what + " " + id + " is not read: its file has " + std::to_string(*size) +
               " bytes, more than " + std::to_string(maxFileBytes));
    return nullptr;
  }
  std::string error;
  std::shared_ptr<const PcmBuffer> pcm;
  try {
    // The bytes are moved into the decoder and must not be used after this. Running out of memory
    // leaves pcm null, so it takes the same path as a decoding error.
    pcm = decode(std::move(*bytes), &error);
  } catch (const std::bad_alloc&) {
    error = "out of memory";
  }
  if (!pcm) {
    PM_TRACE(std::string("Assets: cannot decode ") + what + " " + id + " (" + error + ")");
    cache.failed.insert(id);
    return nullptr;
  }
  return pm::make<Sound>(pcm);
}

pm::Ref<Font> Assets::getFont(const std::string& id) {
  auto it = cache.fonts.find(id);
  if (it != cache.fonts.end()) return it->second;
  if (!hasType(id, AssetType::FONT)) return nullptr;
  auto path = resolve(id);
  if (!path) return nullptr;
  if (cache.failed.count(id)) return nullptr;
  // The font is registered from its file path, and keeping the result under the id spares later
  // calls a second registration.
  auto font = Font::registerFile(*path);
  if (!font) {
    PM_TRACE("Assets: cannot read font " + id);
    cache.failed.insert(id);
    return nullptr;
  }
  cache.fonts[id] = font;
  return font;
}

std::vector<std::string> Assets::list(AssetType type) {
  std::vector<std::string> ids;
  const std::string base = root();
  std::set<std::string> seen;
  for (const char* folder : kDataFolders) walk(base + "/" + folder, std::string(folder) + "/", ids, seen);
  // readdir() gives names in no fixed order, so sorting is what makes the list the same from run
  // to run.
  std::sort(ids.begin(), ids.end());
  std::vector<std::string> out;
  for (auto& id : ids)
    if (hasType(id, type) && resolve(id)) out.push_back(id);
  return out;
}

// Registering a name again replaces its factory.
void Assets::registerClass(const std::string& className, Factory factory) { classes()[className] = std::move(factory); }

bool Assets::hasClass(const std::string& className) { return classes().count(className) != 0; }

pm::Ref<pm::Object> Assets::createInstance(const std::string& className) {
  auto it = classes().find(className);
  // An empty factory counts as registered for hasClass() but gives null here, as calling it would
  // throw.
  if (it == classes().end() || !it->second) return nullptr;
  return it->second();
}

}  // namespace platform
