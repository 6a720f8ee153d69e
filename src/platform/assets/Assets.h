#pragma once
// Assets: the program's asset library.
//
// An asset id is a path relative to the root folder (the working directory chosen at start-up,
// recorded by initialize()) that lies inside one of the data folders, "assets/" (the game's) or
// "pebblemint/" (the engine's): "assets/Sound/wav/hit.wav", "assets/ui/Character Select/x.png".
// Ids are matched case-sensitively and may contain blanks. An id that is empty, absolute, contains
// "..", holds a NUL byte, names no data folder, or whose file (after following links) lies outside
// the data folders, is refused: it reads as missing, so no outside input can make the program read
// elsewhere. The kind of an asset follows from its extension (see AssetType).
//
// Embedded classes are a registry of named factories (registerClass / createInstance).
// The library is used on the main thread only.
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "platform/assets/AssetCache.h"
#include "platform/assets/AssetType.h"
#include "platform/sound/PcmBuffer.h"

namespace platform {

class Sound;
class Font;
class BitmapData;
class EventDispatcher;

class Assets {
 public:
  // Records the current working directory as the root of the data folders.
  static void initialize();
  // Sets the root folder explicitly (tests; "" = the current working directory at each lookup).
  static void setRoot(const std::string& dir);
  static std::string root();

  static bool exists(const std::string& id, AssetType type = AssetType::ANY);
  // The size in bytes of the asset's file, told without reading it; nullopt when missing or refused.
  static std::optional<uint64_t> fileSize(const std::string& id);
  // No bound on the bytes read (the default of the readers below).
  static constexpr uint64_t kAnySize = UINT64_MAX;
  // The UTF-8 text of the asset (a leading byte-order mark dropped), or nullopt when missing. A
  // file of more than maxBytes is not read (nullopt): its size is looked at first.
  static std::optional<std::string> getText(const std::string& id, uint64_t maxBytes = kAnySize);
  static std::optional<std::vector<uint8_t>> getBytes(const std::string& id, uint64_t maxBytes = kAnySize);
  // The first `bytes` bytes of the asset's file (all of it when it is shorter), or nullopt when
  // missing: a file's header, read without reading the rest.
  static std::optional<std::vector<uint8_t>> getHead(const std::string& id, size_t bytes);
  // The decoded image (PNG with alpha), or null when missing or not decodable (with a trace line).
  // With useCache the library keeps it (cache.removeBitmapData drops it). An id that failed to
  // decode is remembered (cache.failed) and not decoded again, whatever useCache says.
  // A picture file of more than kMaxPictureBytes is not read, and one whose header claims more than
  // kMaxPictureSide on a side or kMaxPicturePixels in all (far more than any picture of the game
  // needs) is not decoded: either fails, with its trace line, as a damaged one does.
  static pm::Ref<BitmapData> getBitmapData(const std::string& id, bool useCache = true);
  // (The largest shipped pictures: a 5083 x 18 strip, a 3840 x 1980 sheet of 7.6 million pixels.)
  static constexpr int kMaxPictureSide = 16384;
  static constexpr int64_t kMaxPicturePixels = int64_t(16) << 20;
  // The bytes of the most pixels a picture may have, unpacked (four a pixel): no picture file
  // needs more (the largest shipped one has 277 KB).
  static constexpr uint64_t kMaxPictureBytes = uint64_t(kMaxPicturePixels) * 4;
  // True when the bytes of image `id` claim a size over those limits; the first time, it is
  // traced (one line naming the picture) and remembered as failed.
  static bool refuseLargePicture(const std::string& id, const std::vector<uint8_t>& bytes);
  // The bytes of image `id` within the limits above (its file's size looked at before it is read,
  // its header before anything decodes it); nullopt when it is missing, remembered as failed, or
  // over a limit (traced once, one line naming it, and remembered as failed). Every reader of
  // pictures starts here.
  static std::optional<std::vector<uint8_t>> pictureBytes(const std::string& id);
  // Decodes the bytes of image `id` (from pictureBytes); null, traced and remembered as failed
  // when they cannot be decoded.
  static pm::Ref<BitmapData> decodePicture(const std::string& id, const std::vector<uint8_t>& bytes);
  // The decoded sound (.ogg or .wav), or null when missing or not decodable (with a trace line):
  // sample rates outside 8–192 kHz, sounds over 15 minutes and setups whose decoder tables are
  // over VorbisSetup's bound are not decodable, nor are sounds whose samples would take more than
  // PcmBuffer::MAX_BYTES (told from the header). Failures are remembered as for images. (A reader
  // of sounds that come from outside the shipped content, a stage's, bounds them itself.)
  static pm::Ref<Sound> getSound(const std::string& id, bool useCache = true);
  // A music track for one play, never cached: an Ogg Vorbis file at the mixer's rate stays encoded
  // and is decoded while it plays (it costs its file's size, not 5 MB or more per minute); other
  // files are decoded whole. Null and remembered as for getSound when it cannot be read. A file of
  // more than maxFileBytes is not read (its size looked at first, and the read bounded: "Assets:
  // music <id> is not read: its file has N bytes, more than M"), and one whose samples would take
  // more than maxDecodedBytes is not decoded (told from its header).
  static pm::Ref<Sound> getMusic(const std::string& id, uint64_t maxFileBytes = kAnySize,
                                 size_t maxDecodedBytes = PcmBuffer::MAX_BYTES);
  // The font of a .ttf/.otf asset, whose face becomes usable by its name in text formats.
  static pm::Ref<Font> getFont(const std::string& id);
  // Every asset id of that kind, sorted.
  static std::vector<std::string> list(AssetType type = AssetType::ANY);

  // The kinds an id has by its extension (regardless of whether the file exists).
  static bool hasType(const std::string& id, AssetType type);
  // The file path of an id when it is allowed and names an existing regular file.
  static std::optional<std::string> resolve(const std::string& id);
  // What the file of an id is on disk, whatever names lead to it (another spelling, a symbolic or
  // a hard link): its device and inode; nullopt when resolve() gives no file.
  struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    auto operator<=>(const FileIdentity&) const = default;
  };
  static std::optional<FileIdentity> fileIdentity(const std::string& id);

  // Embedded classes: full dotted class name -> factory.
  using Factory = std::function<pm::Ref<pm::Object>()>;
  static void registerClass(const std::string& className, Factory factory);
  static bool hasClass(const std::string& className);
  static pm::Ref<pm::Object> createInstance(const std::string& className);

  static AssetCache cache;
  // Listeners of the library's Event::CHANGE (accepted; assets are never reloaded, so it never fires).
  static EventDispatcher& events();
 private:
  template <typename Decode>
  static pm::Ref<Sound> loadSound(const std::string& id, AssetType type, const char* what, uint64_t maxFileBytes,
                                  Decode decode);
};

}  // namespace platform
