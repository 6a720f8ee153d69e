/*
 * Reads a stage from its folder, either as a plain level.xml or from a packed level.vpx that holds
 * the stage text and its music together, and looks after the music and cached assets that go with
 * it. makeLevel() reads and checks the stage before it builds the GlurbLevel. playMusic() starts
 * the music from the packed file or from a sound file. Packed music is held in one static
 * reference shared by all LevelData objects, so at most one such track is kept at a time.
 */
#include "game/glurbLevel/LevelData.h"

#include "core/Error.h"
#include "core/Trace.h"
#include "game/GlurbSound.h"
#include "game/glurbLevel/GlurbLevel.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbLevel/LevelXml.h"
#include "game/glurbLevel/StageLimits.h"
#include "pebblemint/PmG.h"
#include "pebblemint/sound/PmSound.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "platform/assets/Assets.h"
#include "platform/sound/Sound.h"
#include "platform/xml/Xml.h"
#include "pebblemint/math/PmRandom.h"

PM_CLASS_DEF(LevelData, pm::Object, "glurbLevel.LevelData")

pm::Ref<PmSound> LevelData::_packedMusic;

// Strips the common levels prefix and one closing slash, so the prefix followed by "sky/" gives
// "sky". A folder without either comes back unchanged.
std::string LevelData::folderName() const {
  std::string name = folder;
  const std::string_view prefix = LevelDataMap::LEVELS;
  if (name.starts_with(prefix)) name.erase(0, prefix.size());
  if (name.ends_with('/')) name.pop_back();
  return name;
}

// Falls back from the asked language to English, and to an empty string when neither is there.
std::string LevelData::textIn(const std::map<std::string, std::string>& texts, const std::string& language) {
  auto it = texts.find(language);
  if (it == texts.end()) it = texts.find("English");
  return it == texts.end() ? std::string() : it->second;
}

void LevelData::construct(const std::string& f, bool p) {
  pm::Object::construct();
  folder = f;
  packed = p;
}

namespace {

// Puts a generator's state back as it was when this was made.
class KeptRandom {
 public:
  explicit KeptRandom(PmRandom* random) : _random(random) {
    if (!random) return;
    // The seeds alone are not enough: the generator also keeps a spare from its normal draws, and
    // a changed spare would alter a later floatNormal().
    _initial = random->initialSeed;
    _internal = random->internalSeed;
    _spare = random->_hasFloatNormalSpare;
    _r1 = random->_floatNormalRand1;
    _r2 = random->_floatNormalRand2;
    _rho = random->_floatNormalRho;
  }
  ~KeptRandom() {
    if (!_random) return;
    _random->initialSeed = _initial;
    _random->internalSeed = _internal;
    _random->_hasFloatNormalSpare = _spare;
    _random->_floatNormalRand1 = _r1;
    _random->_floatNormalRand2 = _r2;
    _random->_floatNormalRho = _rho;
  }
  // A copy would put the state back a second time, at a later moment.
  KeptRandom(const KeptRandom&) = delete;
  KeptRandom& operator=(const KeptRandom&) = delete;

 private:
  PmRandom* _random;
  int32_t _initial = 0;
  double _internal = 0;
  bool _spare = false;
  double _r1 = 0, _r2 = 0, _rho = 0;
};

}  // namespace

// Both forms end in the same XML parse. The file's size is checked before it is read, and each
// failure raises pm::Error, so the returned node is never null.
pm::Ref<platform::XmlNode> LevelData::readLevel() const {
  std::string text;
  if (packed) {
    StageLimits::requireFile(folder + "level.vpx", StageLimits::FileKind::Packed);
    auto bytes = platform::Assets::getBytes(folder + "level.vpx", StageLimits::kMaxPackedBytes);
    if (!bytes) throw pm::Error("cannot read " + folder + "level.vpx");
    text = readPacked(*bytes).text;
  } else {
    StageLimits::requireFile(folder + "level.xml", StageLimits::FileKind::Text);
    auto read = platform::Assets::getText(folder + "level.xml", StageLimits::kMaxTextBytes);
    if (!read) throw pm::Error("cannot read " + folder + "level.xml");
    text = std::move(*read);
  }
  auto document = platform::Xml::parse(text);
  auto level = document ? document->firstElement("level") : nullptr;
  if (!level) throw pm::Error("no level xml node in level: " + folder);
  return level;
}

pm::Ref<GlurbLevel> LevelData::makeLevel() {
  pm::Ref<platform::XmlNode> level;
  try {
    level = readLevel();
    // The check draws from the shared generator (particles, reels): the match's draws stay as if
    // it had not run.
    KeptRandom kept(PmG::random.get());
    // If the check throws, the generator is still put back, as kept is destroyed before the
    // handler below runs.
    GlurbLevel::check(folder, *level, true);
  } catch (const std::exception& e) {
    // Puts the folder in front of whatever failed in reading or checking, so the message tells
    // which stage it was.
    throw pm::Error(folder + " cannot be played: " + e.what());
  }
  // Uses the tree that was just checked, so the file is not read a second time.
  return pm::make<GlurbLevel>(folder, level);
}

namespace {

// Reads four bytes, lowest first: 44, 1, 0, 0 give 44 + 256 = 300. The casts to unsigned keep a
// high top byte from overflowing a signed shift; such a length comes out negative and callers must
// refuse it.
int32_t readInt32(const std::vector<uint8_t>& b, size_t at) {
  if (at + 4 > b.size()) throw pm::Error("level.vpx ends inside a length");
  uint32_t v = static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
               static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
  return static_cast<int32_t>(v);
}

// The counterpart of readInt32(): 300 is written as 44, 1, 0, 0.
void writeInt32(std::vector<uint8_t>& b, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

// The layout is text length, text, audio length, audio. In a file of 20 bytes with a text length
// of 10, the text fills bytes 4 to 13, the audio length bytes 14 to 17, and at most 2 bytes of
// audio remain. Bytes after the audio are ignored.
LevelData::PackedBlocks LevelData::readPacked(const std::vector<uint8_t>& bytes) {
  PackedBlocks out;
  int32_t n = readInt32(bytes, 0);
  // The subtraction cannot wrap, since readInt32() has already thrown for a file under 4 bytes.
  // Both lengths are checked before anything is copied.
  if (n < 0 || static_cast<uint64_t>(n) > bytes.size() - 4)
    throw pm::Error("level.vpx has a stage text length of " + std::to_string(n) + " in a file of " +
                    std::to_string(bytes.size()) + " bytes");
  if (static_cast<uint64_t>(n) > StageLimits::kMaxTextBytes)
    throw pm::Error("level.vpx has a stage text of " + std::to_string(n) +
                    " bytes, more than a stage's text file may have (" +
                    std::to_string(StageLimits::kMaxTextBytes) + ")");
  out.text.assign(bytes.begin() + 4, bytes.begin() + 4 + n);
  size_t at = 4 + static_cast<size_t>(n);
  int32_t m = readInt32(bytes, at);
  at += 4;
  if (m < 0 || static_cast<uint64_t>(m) > bytes.size() - at)
    throw pm::Error("level.vpx has an audio length of " + std::to_string(m) + " in a file of " +
                    std::to_string(bytes.size()) + " bytes");
  if (static_cast<uint64_t>(m) > StageLimits::kMaxSoundBytes)
    throw pm::Error("level.vpx has audio of " + std::to_string(m) +
                    " bytes, more than a stage's sound file may have (" +
                    std::to_string(StageLimits::kMaxSoundBytes) + ")");
  out.audio.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + m));
  return out;
}

std::vector<uint8_t> LevelData::writePacked(const std::string& text, const std::vector<uint8_t>& audio) {
  std::vector<uint8_t> b;
  // The 8 is for the two lengths of four bytes each.
  b.reserve(8 + text.size() + audio.size());
  writeInt32(b, static_cast<int32_t>(text.size()));
  b.insert(b.end(), text.begin(), text.end());
  writeInt32(b, static_cast<int32_t>(audio.size()));
  b.insert(b.end(), audio.begin(), audio.end());
  return b;
}

pm::Ref<PmSound> LevelData::loadPackedMusic() {
  if (!PmG::sound) return nullptr;
  // Within the stage's bound, as at start-up (the file may have changed since).
  if (auto fault = StageLimits::fileFault(folder + "level.vpx", StageLimits::FileKind::Packed)) {
    StageLimits::traceLeftOut(*fault);
    return nullptr;
  }
  auto bytes = platform::Assets::getBytes(folder + "level.vpx", StageLimits::kMaxPackedBytes);
  if (!bytes) return nullptr;
  // Throws for a malformed file, whereas a missing or oversized one gives null above.
  PackedBlocks blocks = readPacked(*bytes);
  bytes.reset();  // the file is not held beside its audio while that is decoded
  // Streamed like any stage music: the audio block stays encoded while it plays.
  std::string error;
  auto pcm = platform::PcmBuffer::stream(std::move(blocks.audio), &error, StageLimits::kMaxDecodedSoundBytes);
  if (!pcm) PM_TRACE("Stage music of " + folder + " cannot be decoded (" + error + ")");
  return GlurbSound::loadMusic(PmSoundSource(pm::make<platform::Sound>(pcm)));
}

pm::Ref<PmSound> LevelData::playMusic() {
  if (!PmG::sound) return nullptr;
  pm::Ref<PmSound> sound;
  if (packed) {
    // The old music is stopped and let go before the new file is read, so two packed tracks are
    // not held at once; if loading then fails, no packed track remains.
    GlurbSound::stopAll();
    if (_packedMusic) {
      _packedMusic->destroy();
      _packedMusic = nullptr;
    }
    sound = loadPackedMusic();
    if (!sound) return nullptr;
    // Kept here so that the next packed stage or releasePackedMusic() can destroy it.
    _packedMusic = sound;
    sound->play(true);
  } else if (auto fault = StageLimits::fileFault(folder + music.fileName, StageLimits::FileKind::Sound)) {
    // Over the stage's bound, as at start-up (the file may have changed since): not read.
    StageLimits::traceLeftOut(*fault);
  } else {
    sound = GlurbSound::playStreamedMusic(folder + music.fileName, 1, true, StageLimits::kMaxSoundBytes,
                                          StageLimits::kMaxDecodedSoundBytes);
  }
  // Scales the loop point by 1000, so 2.5 becomes 2500. This is skipped when no sound was started.
  if (sound) sound->loopTime = music.loopPoint * 1000;
  return sound;
}

void LevelData::releasePackedMusic(PmSound* music) {
  // Only the track held now is released: a late call with an older track must not end the music of
  // the stage that followed.
  if (!music || music != _packedMusic.get()) return;
  pm::Ref<PmSound> packedMusic = _packedMusic;
  // Cleared before destroy(), so a call that comes back here during it finds nothing to release.
  _packedMusic = nullptr;
  packedMusic->destroy();
}

void LevelData::releaseCachedAssets() const {
  // An empty folder is a prefix of every id and would empty the whole cache.
  if (folder.empty()) return;
  auto& cache = platform::Assets::cache;
  // The folder is expected to end in a slash, as file names are appended to it directly; so "sky/"
  // does not match a file under "sky2/".
  auto inFolder = [this](const std::string& id) { return id.compare(0, folder.size(), folder) == 0; };
  // The ids are gathered first, because removing entries while walking the map could invalidate
  // the iterator.
  std::vector<std::string> ids;
  for (const auto& entry : cache.sounds)
    if (inFolder(entry.first)) ids.push_back(entry.first);
  for (const auto& id : ids) cache.removeSound(id);
  ids.clear();
  for (const auto& entry : cache.bitmaps)
    if (inFolder(entry.first)) ids.push_back(entry.first);
  for (const auto& id : ids) cache.removeBitmapData(id);
}
