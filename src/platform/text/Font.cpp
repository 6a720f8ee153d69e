/*
 * Finds font faces by name. Registered files go into an in-process list together with their bytes,
 * while system fonts come from one scan of the font folder on first need. Both take their names
 * from readNames, which parses the raw file, and from faceNameOf, which picks the name used for
 * lookup. resolve searches just one of the two lists and then turns to fallbackFace, which may use
 * either.
 */
#include "platform/text/Font.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "core/Utf8.h"
#include "platform/text/FontCache.h"

namespace platform {

PM_CLASS_DEF(Font, pm::Object, "platform.text.Font")

namespace {

// Matches parts of the style name in lower case, with oblique counted as italic: "Bold Oblique"
// gives "boldItalic".
std::string styleOf(const std::string& subfamily) {
  std::string s;
  for (char c : subfamily) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool bold = s.find("bold") != std::string::npos;
  bool italic = s.find("italic") != std::string::npos || s.find("oblique") != std::string::npos;
  return bold && italic ? "boldItalic" : bold ? "bold" : italic ? "italic" : "regular";
}

std::vector<pm::Ref<Font>>& embedded() {
  static std::vector<pm::Ref<Font>> list;
  return list;
}

// The first call reads every font file found, so it can be slow. Later calls return the same list,
// and fonts installed meanwhile do not appear.
std::vector<pm::Ref<Font>>& systemFonts() {
  static std::vector<pm::Ref<Font>> list;
  static bool scanned = false;
  if (!scanned) {
    scanned = true;
    std::vector<std::string> files;
    std::vector<std::string> dirs = {"/usr/share/fonts"};
    // The limit is tested between folders, so the last folder read may carry the count past 4096.
    while (!dirs.empty() && files.size() < 4096) {
      std::string dir = dirs.back();
      dirs.pop_back();
      DIR* d = ::opendir(dir.c_str());
      if (!d) continue;
      while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        std::string p = dir + "/" + name;
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) dirs.push_back(p);
        else if (name.size() > 4 && (name.ends_with(".ttf") || name.ends_with(".otf") || name.ends_with(".ttc")))
          files.push_back(p);
      }
      ::closedir(d);
    }
    // readdir gives no fixed order. Sorting makes the lookup pick the same file each time when
    // several share a face name.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
      std::ifstream in(f, std::ios::binary);
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      auto names = Font::readNames(bytes);
      if (!names) continue;
      list.push_back(pm::make<Font>(Font::faceNameOf(*names), styleOf(names->subfamily), f, false));
    }
  }
  return list;
}

// Reads n bytes, at most 4, with the high byte first: 0x01 0x02 gives 258. It does no bounds
// check, so callers test the range with `has` beforehand.
uint32_t be(const std::vector<uint8_t>& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | b[at + static_cast<size_t>(i)];
  return v;
}

}  // namespace

void Font::construct(const std::string& fontName_, const std::string& fontStyle_, const std::string& path_,
                     bool isEmbedded) {
  pm::Object::construct();
  fontName = fontName_;
  fontStyle = fontStyle_;
  path = path_;
  fontType = isEmbedded ? "embedded" : "device";
}

// Glyph coverage belongs to the face, so any size would serve. A face that cannot be opened holds
// nothing.
bool Font::holds(char32_t c) const {
  TTF_Font* f = FontCache::instance().get(*this, 12, TTF_STYLE_NORMAL);
  return f && TTF_GlyphIsProvided32(f, c);
}

// Walks from the file header to the table directory, then to the naming table and its records,
// checking each range before reading it. Damaged structure gives nullopt, while a single name
// record whose text lies outside the file is just passed over.
std::optional<Font::Names> Font::readNames(const std::vector<uint8_t>& b) {
  // Written as a subtraction so that a huge offset from the file cannot overflow at + n; the first
  // test keeps the subtraction from wrapping.
  auto has = [&](size_t at, size_t n) { return at <= b.size() && n <= b.size() - at; };
  size_t base = 0;
  if (!has(0, 12)) return std::nullopt;
  if (be(b, 0, 4) == 0x74746366) {  // 'ttcf': the first face of the collection
    if (!has(12, 4)) return std::nullopt;
    base = be(b, 12, 4);
    if (!has(base, 12)) return std::nullopt;
  }
  const uint32_t version = be(b, base, 4);
  if (version != 0x00010000 && version != 0x4F54544F && version != 0x74727565) return std::nullopt;
  const size_t numTables = be(b, base + 4, 2);
  size_t nameOff = 0, nameLen = 0;
  for (size_t i = 0; i < numTables; ++i) {
    // The directory's 16-byte records follow a 12-byte header, so with base 0 the third one starts
    // at 44.
    size_t rec = base + 12 + 16 * i;
    if (!has(rec, 16)) return std::nullopt;
    if (be(b, rec, 4) == 0x6E616D65) {  // 'name'
      // This offset counts from the start of the file even inside a collection, so `base` is not
      // added.
      nameOff = be(b, rec + 8, 4);
      nameLen = be(b, rec + 12, 4);
    }
  }
  // A zero offset means no naming table was found; 6 bytes is the size of its header, read just
  // below.
  if (!nameOff || !has(nameOff, nameLen) || nameLen < 6) return std::nullopt;
  const size_t count = be(b, nameOff + 2, 2);
  const size_t strings = nameOff + be(b, nameOff + 4, 2);
  // Best record per name id: Windows Unicode English first, then any Windows Unicode, then Mac Roman.
  std::map<uint32_t, std::pair<int, std::string>> best;
  for (size_t i = 0; i < count; ++i) {
    size_t rec = nameOff + 6 + 12 * i;
    // A record list that is cut short ends the loop but keeps the names already read.
    if (!has(rec, 12)) break;
    const uint32_t platform = be(b, rec, 2), encoding = be(b, rec + 2, 2), language = be(b, rec + 4, 2);
    const uint32_t id = be(b, rec + 6, 2), len = be(b, rec + 8, 2), off = be(b, rec + 10, 2);
    if (id != 1 && id != 2 && id != 4) continue;
    if (!has(strings + off, len)) continue;
    int rank;
    std::string text;
    if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0) {
      rank = platform == 3 && language == 0x409 ? 3 : 2;
      std::u32string u;
      for (size_t k = 0; k + 1 < len; k += 2) {
        char32_t c = static_cast<char32_t>(be(b, strings + off + k, 2));
        // Joins a surrogate pair into one code point: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200
        // = 0x1F600. The extra step skips the second half.
        if (c >= 0xD800 && c < 0xDC00 && k + 3 < len) {
          char32_t lo = static_cast<char32_t>(be(b, strings + off + k + 2, 2));
          c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
          k += 2;
        }
        u.push_back(c);
      }
      text = pm::utf8Encode(u);
    } else if (platform == 1 && encoding == 0) {
      rank = language == 0 ? 1 : 0;
      std::u32string u;
      // Mac Roman matches Unicode only below 0x80, so higher bytes become '?'.
      for (size_t k = 0; k < len; ++k) u.push_back(b[strings + off + k] < 0x80 ? b[strings + off + k] : U'?');
      text = pm::utf8Encode(u);
    } else {
      continue;
    }
    auto it = best.find(id);
    // The strict comparison keeps the first record among those of equal rank.
    if (it == best.end() || it->second.first < rank) best[id] = {rank, text};
  }
  Names n;
  if (best.count(1)) n.family = best[1].second;
  if (best.count(2)) n.subfamily = best[2].second;
  if (best.count(4)) n.fullName = best[4].second;
  // A style name alone cannot identify a face.
  if (n.family.empty() && n.fullName.empty()) return std::nullopt;
  return n;
}

std::string Font::faceNameOf(const Names& n) {
  if (!n.fullName.empty()) return n.fullName;
  if (n.subfamily.empty() || n.subfamily == "Regular") return n.family;
  return n.family + " " + n.subfamily;
}

pm::Ref<Font> Font::registerFile(const std::string& filePath) {
  std::ifstream in(filePath, std::ios::binary);
  if (!in) return nullptr;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto names = readNames(bytes);
  if (!names) return nullptr;
  const std::string face = faceNameOf(*names);
  // The known face is returned with its first file and bytes; the new file's contents are dropped.
  if (auto known = findEmbedded(face)) return known;
  auto font = pm::make<Font>(face, styleOf(names->subfamily), filePath, true);
  // Without these bytes FontCache would open the face from its path. share may return an equal
  // buffer that an open font already uses.
  font->file = FontCache::instance().share(std::move(bytes));
  embedded().push_back(font);
  return font;
}

std::vector<pm::Ref<Font>> Font::enumerateFonts(bool includeSystem) {
  // A copy, so adding the system fonts leaves the registry unchanged.
  auto out = embedded();
  if (includeSystem) {
    auto& sys = systemFonts();
    out.insert(out.end(), sys.begin(), sys.end());
  }
  return out;
}

pm::Ref<Font> Font::findEmbedded(const std::string& faceName) {
  for (auto& f : embedded())
    if (f->fontName == faceName) return f;
  return nullptr;
}

pm::Ref<Font> Font::findSystem(const std::string& faceName) {
  for (auto& f : systemFonts())
    if (f->fontName == faceName) return f;
  return nullptr;
}

// The last resort after the registered faces is the first system font in path order.
pm::Ref<Font> Font::fallbackFace() {
  if (auto f = findEmbedded("Pebble Pixel")) return f;
  if (auto f = findSystem("DejaVu Sans")) return f;
  if (!embedded().empty()) return embedded().front();
  if (!systemFonts().empty()) return systemFonts().front();
  return nullptr;
}

pm::Ref<Font> Font::resolve(const std::string& faceName, bool isEmbedded) {
  if (auto f = isEmbedded ? findEmbedded(faceName) : findSystem(faceName)) return f;
  return fallbackFace();
}

// The system list and the fonts open in FontCache stay.
void Font::clearRegistry() { embedded().clear(); }

}  // namespace platform
