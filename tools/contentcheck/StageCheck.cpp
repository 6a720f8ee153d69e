/*
 * Walks the manifest's stage entries and judges each stage on its own before judging the set as a
 * whole. For each entry whose file exists, StageCheck::run builds a OneStage, which gets the stage
 * text (and, for a packed stage, the audio behind it), parses it as XML and checks names, named
 * files, backdrop, icon and music in turn. Faults go to one shared list, and most checks carry on
 * after a fault. OneStage leaves the English name and the music length behind for the credits
 * check, so they may be read only after its run().
 */
#include "StageCheck.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <pugixml.hpp>
#include <set>

#include "../common/Csv.h"
#include "../common/Files.h"
#include "../common/Image.h"

namespace content {

namespace {

// These strings are matched exactly against the `language` attributes of a stage; the translation
// table's header cells are looked up among those same attributes, so a language must be spelled
// alike in all three places.
const char* const kLanguages[] = {"English", "Japanese",        "Russian", "Spanish",     "Italian",
                                  "French",  "Portuguese (BR)", "German",  "Chinese (T)", "Chinese (S)"};
// Compared with the last folder name of each stage's path. A stage in a folder not listed here is
// still checked and is no fault.
const char* const kFolders[] = {"arena", "casino", "clock",  "deep",    "factory", "jungle",
                                "seige", "station", "sweets", "theater", "throne",  "worm"};
// Both ends of the range are allowed. The fault texts spell out 60, 120 and 65 themselves, so a
// changed limit needs its message changed too.
constexpr double kMinSeconds = 60, kMaxSeconds = 120, kCreditsSeconds = 65;

// The frames of a frame list ("0-3", "3-0", "2*3", joined by commas); false when malformed.
bool frameList(const std::string& text, std::vector<int>& out) {
  size_t start = 0;
  // With `<=`, a comma at the very end gives one more, empty part, which matches no form and makes
  // the list malformed; an empty text fails the same way.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    int a = 0, b = 0;
    char c = 0;
    if (std::sscanf(part.c_str(), "%d-%d", &a, &b) == 2) {
      // Counts down when the first number is the larger: "3-0" gives 3, 2, 1, 0, and "2-2" gives 2
      // once.
      for (int f = a; a <= b ? f <= b : f >= b; f += a <= b ? 1 : -1) out.push_back(f);
    } else if (std::sscanf(part.c_str(), "%d*%d", &a, &b) == 2) {
      // The repeat count is dropped, since callers only ask which frames are used, not for how
      // long.
      out.push_back(a);
    } else if (std::sscanf(part.c_str(), "%d%c", &a, &c) == 1) {
      out.push_back(a);
    } else {
      // Frames of the parts before the malformed one stay in `out`, so the caller can still check
      // those.
      return false;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

// Music decoded for the checks: its length and the samples around its loop point and at its end.
struct Music {
  double seconds = 0;
  int64_t total = 0;
  long rate = 0;
  std::vector<int16_t> atLoop, tail;
};

// Takes over `file`: it is closed on success and on failure alike, so the caller must not touch it
// afterwards. A loop point outside the music is no failure here; it leaves `atLoop` empty for the
// caller to notice.
bool decodeMusic(FILE* file, double loopSeconds, Music& m) {
  OggVorbis_File vf;
  if (ov_open(file, &vf, nullptr, 0) != 0) {
    // When ov_open fails, the file still belongs to the caller, so ov_clear would not close it.
    std::fclose(file);
    return false;
  }
  m.seconds = ov_time_total(&vf, -1);
  m.total = ov_pcm_total(&vf, -1);
  m.rate = ov_info(&vf, -1)->rate;
  int channels = ov_info(&vf, -1)->channels;
  // Collects up to `count` samples of the first channel, starting at sample `from`. Positions and
  // totals in vorbisfile count one sample per channel, so `from` needs no scaling by the channel
  // count. A failed seek leaves `into` empty.
  auto readAt = [&](int64_t from, size_t count, std::vector<int16_t>& into) {
    if (ov_pcm_seek(&vf, from) != 0) return;
    int section = 0;
    char buf[8192];
    // Numbers the 16-bit values across all reads, not per buffer, so that `k % channels` keeps
    // picking the same channel. In stereo, values 0, 2, 4 are kept and 1, 3, 5 dropped.
    size_t k = 0;
    // ov_read is asked for signed 16-bit little-endian values, so the bytes 0x34 0x12 join to
    // 0x1234. It returns 0 at the end and a negative number on an error; both end the loop with
    // what was read so far.
    for (long got; into.size() < count && (got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0;)
      for (long i = 0; i + 1 < got && into.size() < count; i += 2, ++k)
        if (k % size_t(channels) == 0)
          into.push_back(int16_t(uint16_t(uint8_t(buf[i])) | uint16_t(uint8_t(buf[i + 1]) << 8)));
  };
  // At 44100 samples a second, a loop point of 2.5 s is sample 110250, and the half second read
  // from there is 22050 samples, or fewer near the end.
  int64_t loopSample = int64_t(std::llround(loopSeconds * double(m.rate)));
  if (loopSample >= 0 && loopSample < m.total) readAt(loopSample, size_t(m.rate / 2), m.atLoop);
  int64_t from = std::max<int64_t>(0, m.total - m.rate / 2);
  readAt(from, size_t(m.total - from), m.tail);
  ov_clear(&vf);  // closes the file
  return true;
}

// The checks of a single stage entry. It keeps references to the manifest, tree, entry, fault list
// and table, so all of them must outlive it.
class OneStage {
 public:
  OneStage(const Manifest& m, const std::string& tree, const ManifestEntry& e, std::vector<std::string>& faults,
           const std::vector<std::vector<std::string>>& table)
      : _m(m), _tree(tree), _e(e), _faults(faults), _table(table) {
    // Keeps the trailing slash, so a file name can be appended directly:
    // "assets/levels/arena/level.xml" gives "assets/levels/arena/".
    _folder = e.path.substr(0, e.path.rfind('/') + 1);
  }

  // Results for the checks over all stages. They stay empty and 0 when run() stops before the
  // names or the music are reached.
  std::string englishName;
  double musicSeconds = 0;

  void run() {
    std::vector<uint8_t> bytes = readFile(_tree + "/" + _e.path);
    std::string text;
    std::vector<uint8_t> audio;
    if (_e.get("stage-file") == "packed") {
      if (!unpack(bytes, text, audio)) return;
    } else {
      text.assign(bytes.begin(), bytes.end());
    }
    pugi::xml_document doc;
    auto res = doc.load_buffer(text.data(), text.size());
    if (!res) return fault(std::string("bad XML: ") + res.description());
    // Names are checked before the level element is required, so a stage without a level still
    // hands over its English name and is counted for the credits.
    checkNames(doc.child("localizations"));
    pugi::xml_node level = doc.child("level");
    if (!level) return fault("has no level element");
    checkFiles(level);
    checkBackdrop(level);
    checkIcon();
    checkMusic(doc, level, audio);
  }

 private:
  const Manifest& _m;
  const std::string& _tree;
  const ManifestEntry& _e;
  std::vector<std::string>& _faults;
  const std::vector<std::vector<std::string>>& _table;
  std::string _folder;

  void fault(const std::string& what) { _faults.push_back(_e.path + ": " + what); }

  // Splits a packed stage: a little-endian 32-bit text length, the text, a second such length, the
  // audio. With a text length of 100, the text fills bytes 4 to 103, the second length starts at
  // byte 104 and the audio at 108. Bytes after the audio are ignored.
  bool unpack(const std::vector<uint8_t>& b, std::string& text, std::vector<uint8_t>& audio) {
    auto i32 = [&](size_t o) {
      return int32_t(uint32_t(b[o]) | uint32_t(b[o + 1]) << 8 | uint32_t(b[o + 2]) << 16 | uint32_t(b[o + 3]) << 24);
    };
    if (b.size() < 8) return fault("packed stage shorter than its two lengths"), false;
    int32_t n = i32(0);
    // The 8 covers both length fields, so passing this test also guarantees that the second length
    // can be read at 4 + n. The sign is tested first because a negative length would turn into a
    // huge size_t.
    if (n < 0 || size_t(n) + 8 > b.size()) return fault("packed stage text length " + std::to_string(n) + " runs past the file"), false;
    int32_t mlen = i32(4 + size_t(n));
    if (mlen < 0 || size_t(n) + 8 + size_t(mlen) > b.size())
      return fault("packed stage audio length " + std::to_string(mlen) + " runs past the file"), false;
    text.assign(b.begin() + 4, b.begin() + 4 + n);
    audio.assign(b.begin() + 8 + n, b.begin() + 8 + n + mlen);
    return true;
  }

  // Names and flavour texts: one per language, the names as the translation table has them.
  void checkNames(pugi::xml_node loc) {
    if (!loc) return fault("has no localizations element");
    std::map<std::string, std::pair<std::string, std::string>> byLanguage;
    for (pugi::xml_node tl : loc.children()) {
      std::string lang = tl.attribute("language").value();
      if (!tl.attribute("language") || !tl.attribute("name") || !tl.attribute("flavor"))
        fault(std::string("a ") + tl.name() + " element lacks language, name or flavor");
      // A repeated language is reported, and the later element replaces the earlier one for the
      // checks below.
      if (byLanguage.count(lang)) fault("names the language \"" + lang + "\" twice");
      byLanguage[lang] = {tl.attribute("name").value(), tl.attribute("flavor").value()};
    }
    for (const char* lang : kLanguages) {
      auto it = byLanguage.find(lang);
      if (it == byLanguage.end()) {
        fault(std::string("has no name for ") + lang);
        continue;
      }
      if (it->second.first.empty()) fault(std::string("has an empty name in ") + lang);
      if (it->second.second.empty()) fault(std::string("has an empty flavour text in ") + lang);
    }
    englishName = byLanguage.count("English") ? byLanguage["English"].first : "";
    // Without a table there is nothing to compare with, and a missing or empty English name was
    // already reported above.
    if (_table.empty() || englishName.empty()) return;
    // The translation table's row of the stage (found by its English name).
    const std::vector<std::string>& header = _table[0];
    for (const auto& row : _table) {
      if (row.empty() || row[0] != englishName) continue;
      for (size_t c = 1; c < header.size() && c < row.size(); ++c) {
        auto it = byLanguage.find(header[c]);
        if (it != byLanguage.end() && it->second.first != row[c])
          fault("names itself \"" + it->second.first + "\" in " + header[c] + ", the translation table says \"" +
                row[c] + "\"");
      }
      // Only the first row with this English name is compared; reaching the end of the loop means
      // that no row has it.
      return;
    }
    fault("has no row \"" + englishName + "\" in the translation table");
  }

  // Looks a name up in the stage's own folder of the manifest, not on disk. On a miss it reports
  // the fault and returns null, which imageSize accepts. A missing attribute arrives as an empty
  // name.
  const ManifestEntry* file(const std::string& name, const std::string& what) {
    const ManifestEntry* f = _m.find(_folder + name);
    if (!f) fault(what + " \"" + name + "\" is not a file of the stage's folder in the manifest");
    return f;
  }

  // Returns false for a null entry, a name not ending in ".png" or an unreadable image, and
  // callers then skip their size checks. The length test keeps `size() - 4` from wrapping around
  // on short paths.
  bool imageSize(const ManifestEntry* f, int& w, int& h) {
    if (!f || f->path.size() < 4 || f->path.compare(f->path.size() - 4, 4, ".png") != 0) return false;
    try {
      Image img = Image::readPng(_tree + "/" + f->path);
      w = img.width(), h = img.height();
      return true;
    } catch (const std::exception&) {
      return false;  // the image check reports it
    }
  }

  // Every file the stage names, with the frames it uses.
  void checkFiles(pugi::xml_node node) {
    // Visits the whole tree below `node`, calling itself on each child, so these elements are
    // found at whatever depth they stand.
    for (pugi::xml_node n : node.children()) {
      std::string name = n.name();
      if (auto a = n.attribute("image")) file(a.value(), "image");
      if (name == "graphic") {
        const ManifestEntry* f = file(n.attribute("src").value(), "graphic");
        int w = 0, h = 0;
        if (imageSize(f, w, h)) {
          int fw = n.attribute("width").as_int(0), fh = n.attribute("height").as_int(0);
          if (fw <= 0) fw = h;  // square frames of the image's height
          if (fh <= 0) fh = h;
          // Only whole cells count. A 128x32 sheet with no frame size given has 32x32 frames and
          // holds 4, numbered 0 to 3, so an animation "0-4" is a fault.
          int frames = (w / std::max(1, fw)) * (h / std::max(1, fh));
          if (fw > w || fh > h) fault("graphic " + f->path + " is " + std::to_string(w) + "x" + std::to_string(h) + ", smaller than its frame");
          for (pugi::xml_node anim : n.children("animation")) {
            std::vector<int> used;
            if (!frameList(anim.attribute("frames").value(), used))
              fault(std::string("animation \"") + anim.attribute("name").value() + "\" has a malformed frame list");
            for (int u : used)
              if (u < 0 || u >= frames) {
                fault(std::string("animation \"") + anim.attribute("name").value() + "\" plays frame " + std::to_string(u) +
                      ", but " + f->path + " holds " + std::to_string(frames));
                // One fault per animation is enough; a long range would otherwise repeat it for
                // each frame past the end.
                break;
              }
          }
        }
      } else if (name == "sound") {
        file(n.attribute("src").value(), "sound");
      } else if (name == "slotMachine") {
        file(n.attribute("clickSound").value(), "click sound");
        file(n.attribute("stopSound").value(), "stop sound");
        const ManifestEntry* f = file(n.attribute("spritesheet").value(), "slot icon sheet");
        int w = 0, h = 0;
        if (imageSize(f, w, h)) {
          int iw = n.attribute("iconWidth").as_int(1), ih = n.attribute("iconHeight").as_int(1);
          int icons = n.attribute("icons").as_int(0);
          // std::max keeps a width or height of 0 in the XML from dividing by zero.
          if ((w / std::max(1, iw)) * (h / std::max(1, ih)) < icons)
            fault("slot icon sheet " + f->path + " holds fewer than " + std::to_string(icons) + " icons");
        }
      } else if (name == "ambientParticles") {
        const ManifestEntry* f = file(n.attribute("sprite").value(), "particle sheet");
        int w = 0, h = 0;
        if (imageSize(f, w, h)) {
          int sw = n.attribute("spriteWidth").as_int(1), sh = n.attribute("spriteHeight").as_int(1);
          int variants = n.attribute("variants").as_int(1);
          if ((w / std::max(1, sw)) * (h / std::max(1, sh)) < variants)
            fault("particle sheet " + f->path + " holds fewer than " + std::to_string(variants) + " variants");
        }
      }
      checkFiles(n);
    }
  }

  // The first drawn object must be a backdrop covering the view.
  void checkBackdrop(pugi::xml_node level) {
    for (pugi::xml_node n : level.children("sprite")) {
      int w = 0, h = 0;
      const ManifestEntry* f = n.attribute("image") ? _m.find(_folder + n.attribute("image").value()) : nullptr;
      double x = n.attribute("x").as_double(0), y = n.attribute("y").as_double(0);
      if (imageSize(f, w, h) && x <= -10 && y <= -10 && x + w >= 330 && y + h >= 190) return;
      // Ends the loop after the first sprite, so a fitting backdrop further down does not count. A
      // 340x200 image at (-10, -10) just passes, reaching exactly 330 and 190.
      break;
    }
    fault("its first sprite is no backdrop covering the view (340x200 from (-10, -10))");
  }

  void checkIcon() {
    const ManifestEntry* f = _m.find(_folder + "icon.png");
    int w = 0, h = 0;
    if (!f) return fault("has no icon.png in the manifest");
    if (imageSize(f, w, h) && (w != 100 || h != 30)) fault("icon.png is " + std::to_string(w) + "x" + std::to_string(h) + ", not two frames of 50x30");
  }

  // The track comes either from a `music` element, which can give a loop point, or from the
  // level's `music` attribute, which loops from 0. A packed stage plays its own audio bytes
  // through a memory file, so both kinds share decodeMusic; `audio` must stay alive until that
  // returns.
  void checkMusic(pugi::xml_document& doc, pugi::xml_node level, const std::vector<uint8_t>& audio) {
    pugi::xml_node music = doc.child("music");
    std::string fileName = music ? music.attribute("file").value() : level.attribute("music").value();
    double loop = music ? music.attribute("loop").as_double(0) : 0;
    if (!music && !level.attribute("music")) return fault("has no music");
    FILE* in = nullptr;
    std::string what;
    if (_e.get("stage-file") == "packed") {
      in = audio.empty() ? nullptr : fmemopen(const_cast<uint8_t*>(audio.data()), audio.size(), "rb");
      what = "packed music";
    } else {
      const ManifestEntry* f = file(fileName, "music");
      if (!f) return;
      in = std::fopen((_tree + "/" + f->path).c_str(), "rb");
      what = f->path;
    }
    Music m;
    if (!in || !decodeMusic(in, loop, m)) return fault(what + " is not an Ogg Vorbis file");
    musicSeconds = m.seconds;
    if (m.seconds < kMinSeconds || m.seconds > kMaxSeconds)
      fault(what + " lasts " + std::to_string(m.seconds) + " s, not 60 to 120 s");
    // The sign needs its own test: a tiny negative loop point rounds to sample 0 and would fill
    // `atLoop` like a valid one.
    if (loop < 0 || m.atLoop.empty()) return fault("loop point " + std::to_string(loop) + " s lies outside its music");
    // The step from the music's last sample to the loop point's, against the music's own steps
    // there (a larger one is a click).
    std::vector<int> steps;
    // Steps are taken within each part separately, so the jump from one part to the other is not
    // counted as a step of the music.
    for (const auto* part : {&m.atLoop, &m.tail})
      for (size_t i = 0; i + 1 < part->size(); ++i) steps.push_back(std::abs(int((*part)[i + 1]) - int((*part)[i])));
    if (steps.empty() || m.tail.empty()) return;
    // Takes the 99th percentile rather than the largest step, so a few sharp attacks do not hide a
    // click. Two half seconds at 44100 give 44098 steps, and `usual` is the one at index 43657 in
    // ascending order.
    std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 99 / 100), steps.end());
    int usual = steps[steps.size() * 99 / 100];
    int seam = std::abs(int(m.atLoop.front()) - int(m.tail.back()));
    // The floor of 327 (1% of full scale) keeps quiet music from failing over a tiny step: with
    // `usual` at 200 a seam of 300 passes, with `usual` at 900 the limit is 900.
    if (seam > std::max(usual, 32768 / 100))
      fault("its music clicks at the loop point " + std::to_string(loop) + " s: a step of " + std::to_string(seam) +
            " where the music's own steps stay under " + std::to_string(usual));
  }
};

}  // namespace

// Reads the translation table once for all stages; without the file the table stays empty and the
// names are not compared with it.
void StageCheck::run(std::vector<std::string>& faults) {
  std::vector<std::vector<std::string>> table;
  if (fileExists(_tree + "/assets/localization.csv")) table = parseCsv(readText(_tree + "/assets/localization.csv"));
  std::set<std::string> folders;
  int credits = 0;
  for (const ManifestEntry& e : _manifest.entries()) {
    // A listed file that does not exist is skipped here because Checker::checkEntry in main.cpp
    // reports it as missing.
    if (!e.has("stage-file") || !fileExists(_tree + "/" + e.path)) continue;
    std::string folder = e.path.substr(0, e.path.rfind('/'));
    // Recorded before the stage is read, so a broken stage does not also count as a missing
    // folder.
    folders.insert(folder.substr(folder.rfind('/') + 1));
    OneStage s(_manifest, _tree, e, faults, table);
    try {
      s.run();
    } catch (const std::exception& ex) {
      // An exception ends only this stage's checks; it becomes a fault and the remaining stages
      // are still checked.
      faults.push_back(e.path + ": " + ex.what());
    }
    if (s.englishName == "Country Glurb Station") {
      ++credits;
      if (s.musicSeconds < kCreditsSeconds)
        faults.push_back(e.path + ": the credits play this stage's music for 65 s, but it lasts " +
                         std::to_string(s.musicSeconds) + " s");
    }
  }
  if (folders.empty()) return;
  for (const char* f : kFolders)
    if (!folders.count(f)) faults.push_back(std::string("assets/levels/") + f + ": the stage folder is missing");
  if (credits != 1)
    faults.push_back("assets/levels: " + std::to_string(credits) +
                     " stages are named \"Country Glurb Station\" in English; the credits need exactly one");
}

}  // namespace content
