// contentcheck: checks the asset tree against the content manifest and the source code.
//
//   contentcheck --root <repo root> [--tree <folder holding assets/ and pebblemint/>]
//
// Fails (exit 1, one line per fault) when a file the manifest lists is missing or differs from
// what it declares (image size, frame grid and count, animations that must end on their first picture, neutral grey for tinted images, nine-slice
// widths, font family, glyph coverage and crispness, sound length, text size), when the tree holds a file the
// manifest does not list, or when the code under src/ names an asset path that the tree lacks
// (unless content/pending.txt lists it), or when a translation table (table=translations) breaks its
// rules (see TranslationTable.h).
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include <SDL.h>
#include <SDL_ttf.h>
#include <vorbis/vorbisfile.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../common/Charset.h"
#include "../common/Csv.h"
#include "../common/Files.h"
#include "../common/Glyphs.h"
#include "../common/Image.h"
#include "../common/Manifest.h"
#include "AttackCheck.h"
#include "RosterCheck.h"
#include "StageCheck.h"
#include "TranslationTable.h"

namespace fs = std::filesystem;
using namespace content;

namespace {

// The string literals of C++ source text that start with "assets/" or "pebblemint/", outside
// comments. Escapes are kept as written; raw strings are read as plain ones.
std::vector<std::string> assetLiterals(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0, n = text.size();
  while (i < n) {
    char c = text[i];
    size_t lineStart = text.rfind('\n', i == 0 ? 0 : i - 1);
    lineStart = lineStart == std::string::npos || i == 0 ? 0 : lineStart + 1;
    bool atLineStart = text.find_first_not_of(" \t", lineStart) == i;
    if (c == '#' && atLineStart) {
      // Preprocessor lines (#include "pebblemint/...") name source files, not assets.
      while (i < n && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      while (i < n && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? n : end + 2;
    } else if (c == '\'') {
      for (++i; i < n && text[i] != '\'' && text[i] != '\n'; ++i)
        if (text[i] == '\\') ++i;
      ++i;
    } else if (c == '"') {
      std::string lit;
      for (++i; i < n && text[i] != '"' && text[i] != '\n'; ++i) {
        if (text[i] == '\\' && i + 1 < n) lit += text[i++];
        lit += text[i];
      }
      ++i;
      if (lit.rfind("assets/", 0) == 0 || lit.rfind("pebblemint/", 0) == 0) out.push_back(lit);
    } else {
      ++i;
    }
  }
  return out;
}

struct Checker {
  std::string root, tree;
  std::vector<std::string> faults;
  std::set<std::string> pending;  // paths of content/pending.txt: named, their content not landed yet

  void fault(const ManifestEntry& e, const std::string& what) { faults.push_back(e.path + ": " + what); }
  std::string at(const std::string& rel) const { return tree + "/" + rel; }

  std::set<char32_t> wanted(const ManifestEntry& e) {
    std::set<char32_t> codes;
    for (const auto& name : e.getList("covers")) {
      auto s = charset(name);
      codes.insert(s.begin(), s.end());
    }
    for (const auto& t : e.getList("texts")) {
      std::string p = t[0] == '/' ? t : root + "/" + t;
      for (char32_t c : decodeUtf8(readText(p)))
        if (c >= 32) codes.insert(c);
    }
    // csv=FILE csv-columns=A,B: the columns of a translation table the font draws.
    if (e.has("csv")) {
      try {
        auto columns = csvColumnCharacters(readText(root + "/" + e.get("csv")), e.getList("csv-columns"));
        codes.insert(columns.begin(), columns.end());
      } catch (const std::exception& err) {
        fault(e, e.get("csv") + ": " + err.what());
      }
    }
    return codes;
  }

  void checkCoverage(const ManifestEntry& e, const std::set<char32_t>& have) {
    std::string missing;
    int count = 0;
    for (char32_t c : wanted(e))
      if (!have.count(c)) {
        if (count++ < 8) {
          missing += ' ';
          missing += codeName(c);
        }
      }
    if (count)
      fault(e, "font lacks " + std::to_string(count) + " glyph(s):" + missing + (count > 8 ? " ..." : ""));
    // mark=true: the missing-letter mark the game draws for a letter the face lacks.
    if (e.get("mark") == "true" && !have.count(0xFFFD)) fault(e, "font lacks the missing-letter mark U+FFFD");
  }

  // same-frames=A,B: an animation that must end where it started (a logo's shine played once
  // rests on its last frame, which must be the picture shown before it plays).
  void checkSameFrames(const ManifestEntry& e, const Image& img, int fw, int fh, int frames) {
    int a = -1, b = -1;
    if (std::sscanf(e.get("same-frames").c_str(), "%d,%d", &a, &b) != 2 || a < 0 || b < 0 || a >= frames || b >= frames)
      return fault(e, "same-frames=" + e.get("same-frames") + " names no two frames of " + std::to_string(frames));
    int cols = img.width() / fw;
    for (int y = 0; y < fh; ++y)
      for (int x = 0; x < fw; ++x)
        if (img.get((a % cols) * fw + x, (a / cols) * fh + y) != img.get((b % cols) * fw + x, (b / cols) * fh + y))
          return fault(e, "frames " + std::to_string(a) + " and " + std::to_string(b) + " differ at (" +
                              std::to_string(x) + ", " + std::to_string(y) + ")");
  }

  // animates=A-B,C-D: frames an animation plays in order; each must differ from the one before it,
  // so that no animation holds a still.
  void checkAnimates(const ManifestEntry& e, const Image& img, int fw, int fh, int frames) {
    std::string list = e.get("animates");
    int cols = img.width() / fw;
    auto same = [&](int a, int b) {
      for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x)
          if (img.get((a % cols) * fw + x, (a / cols) * fh + y) != img.get((b % cols) * fw + x, (b / cols) * fh + y)) return false;
      return true;
    };
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find(',', start);
      std::string range = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
      int a = -1, b = -1;
      char tail = 0;
      if (std::sscanf(range.c_str(), "%d-%d%c", &a, &b, &tail) != 2 || a < 0 || b <= a || b >= frames)
        return fault(e, "animates=" + list + ": \"" + range + "\" is no range of the " + std::to_string(frames) + " frames");
      for (int k = a; k < b; ++k)
        if (same(k, k + 1))
          fault(e, "frames " + std::to_string(k) + " and " + std::to_string(k + 1) + " are the same picture in the animation " + range);
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }

  // within=X0,Y0,X1,Y1: every used frame draws only inside that box of the frame (X1, Y1
  // exclusive): a picture placed at a screen's edge whose figure must stay whole on the screen.
  void checkWithin(const ManifestEntry& e, const Image& img, int fw, int fh, int frames) {
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    if (std::sscanf(e.get("within").c_str(), "%d,%d,%d,%d", &x0, &y0, &x1, &y1) != 4 || x0 < 0 || y0 < 0 || x1 <= x0 ||
        y1 <= y0 || x1 > fw || y1 > fh)
      return fault(e, "within=" + e.get("within") + " is no box of the " + std::to_string(fw) + "x" + std::to_string(fh) + " frame");
    int cols = img.width() / fw;
    for (int k = 0; k < frames; ++k)
      for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x) {
          if (x >= x0 && x < x1 && y >= y0 && y < y1) continue;
          if (!alphaOf(img.get((k % cols) * fw + x, (k / cols) * fh + y))) continue;
          fault(e, "frame " + std::to_string(k) + " draws at (" + std::to_string(x) + ", " + std::to_string(y) +
                       "), outside within=" + e.get("within"));
          x = fw, y = fh;
        }
  }

  void checkImage(const ManifestEntry& e) {
    Image img;
    try {
      img = Image::readPng(at(e.path));
    } catch (const std::exception& ex) {
      return fault(e, std::string("unreadable PNG: ") + ex.what());
    }
    int w, h;
    if (e.getSize("size", w, h) && (img.width() != w || img.height() != h))
      fault(e, "is " + std::to_string(img.width()) + "x" + std::to_string(img.height()) + ", manifest says " +
                   e.get("size"));
    int fw, fh;
    if (e.getSize("frame", fw, fh)) {
      if (img.width() % fw || img.height() % fh) {
        fault(e, "size " + std::to_string(img.width()) + "x" + std::to_string(img.height()) +
                     " is not a whole grid of " + e.get("frame") + " frames");
      } else {
        int cells = (img.width() / fw) * (img.height() / fh);
        int frames = e.getInt("frames", cells);
        if (frames > cells || frames <= 0)
          fault(e, "frames=" + std::to_string(frames) + " but the grid holds " + std::to_string(cells));
        else
          for (int k = 0; k < frames; ++k) {  // every used frame shows something
            int x0 = (k % (img.width() / fw)) * fw, y0 = (k / (img.width() / fw)) * fh;
            bool any = false;
            for (int y = y0; y < y0 + fh && !any; ++y)
              for (int x = x0; x < x0 + fw && !any; ++x) any = alphaOf(img.get(x, y)) != 0;
            if (!any) fault(e, "frame " + std::to_string(k) + " is empty");
          }
        if (e.has("same-frames")) checkSameFrames(e, img, fw, fh, frames);
        if (e.has("animates")) checkAnimates(e, img, fw, fh, frames);
        if (e.has("within")) checkWithin(e, img, fw, fh, frames);
      }
    } else if (e.has("frames")) {
      fault(e, "frames= needs frame=WxH");
    }
    if (e.get("tint") == "grey") {
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
          Argb c = img.get(x, y);
          if (alphaOf(c) && (redOf(c) != greenOf(c) || greenOf(c) != blueOf(c))) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "tinted image has a coloured pixel 0x%08X at (%d, %d)", c, x, y);
            fault(e, buf);
            y = img.height();
            break;
          }
        }
    }
    if (e.has("glyph-boxes")) {
      // Glyph-sheet fonts: boxes of non-background colour (the colour at (0, 0), alpha ignored),
      // found row by row the way the glyph-sheet reader finds them.
      auto rgb = [&](int x, int y) { return img.get(x, y) & 0xFFFFFF; };
      Argb bg = rgb(0, 0);
      int boxes = 0;
      for (int cy = 0; cy < img.height();) {
        int rowH = 0;
        for (int cx = 0; cx < img.width();) {
          if (rgb(cx, cy) == bg) {
            ++cx;
            continue;
          }
          int bw = 0, bh = 0;
          while (cx + bw < img.width() && rgb(cx + bw, cy) != bg) ++bw;
          while (cy + bh < img.height() && rgb(cx, cy + bh) != bg) ++bh;
          ++boxes;
          rowH = std::max(rowH, bh);
          cx += bw + 1;
        }
        cy += rowH + 1;
      }
      if (boxes != e.getInt("glyph-boxes", 0))
        fault(e,
              "glyph sheet has " + std::to_string(boxes) + " boxes, manifest says " + e.get("glyph-boxes"));
    }
    if (e.has("slice")) {
      auto v = e.getList("slice");
      if (v.size() != 4) return fault(e, "slice= needs four widths");
      int l = std::stoi(v[0]), t = std::stoi(v[1]), r = std::stoi(v[2]), b = std::stoi(v[3]);
      if (l < 0 || t < 0 || r < 0 || b < 0 || l + r >= img.width() || t + b >= img.height())
        fault(e, "nine-slice widths " + e.get("slice") + " leave no centre");
    }
  }

  // A binding file (bindings=N): an XML declaration, a `data` root with at least N `controller`
  // sets, each with a name, an integer icon and the type "key" or "pad"; a pad set names its pads
  // (`usbdata`: a four-digit hex vendor, products as four-digit hex ids joined by "," or "any"
  // first); every mapping element is one of the eight buttons with a known type and the
  // attributes that type needs.
  void checkBindings(const ManifestEntry& e) {
    std::string text = readText(at(e.path));
    if (text.rfind("<?xml", 0) != 0) fault(e, "does not begin with an XML declaration");
    pugi::xml_document doc;
    auto res = doc.load_string(text.c_str());
    if (!res) return fault(e, std::string("bad XML: ") + res.description());
    pugi::xml_node data = doc.child("data");
    if (!data) return fault(e, "has no data root");
    auto hex4 = [](const std::string& s) {
      if (s.size() != 4) return false;
      for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
      return true;
    };
    auto isInt = [](const char* s) {
      std::string t = s;
      if (!t.empty() && t[0] == '-') t = t.substr(1);
      if (t.empty()) return false;
      for (char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      return true;
    };
    const std::set<std::string> buttons{"jump", "attack", "swap", "start", "up", "down", "left", "right"};
    long count = 0;
    for (pugi::xml_node c : data.children("controller")) {
      ++count;
      std::string where = "set " + std::to_string(count) + " (\"" + c.attribute("name").value() + "\")";
      if (!c.attribute("name")) fault(e, where + " has no name");
      if (!isInt(c.attribute("icon").value())) fault(e, where + " has no integer icon");
      std::string type = c.attribute("type").value();
      if (type != "key" && type != "pad") fault(e, where + " has type \"" + type + "\"");
      int usb = 0;
      for (pugi::xml_node u : c.children("usbdata")) {
        ++usb;
        if (!hex4(u.attribute("vendor").value())) fault(e, where + ": vendor is not four hex digits");
        std::string products = u.attribute("product").value();
        size_t start = 0;
        for (int k = 0;; ++k) {
          size_t comma = products.find(',', start);
          std::string p = products.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
          if (!hex4(p) && !(k == 0 && p == "any")) fault(e, where + ": product \"" + p + "\" is not four hex digits");
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
      }
      if (type == "pad" && usb == 0) fault(e, where + " names no pad (usbdata)");
      if (type == "key" && usb != 0) fault(e, where + " is a keyboard set with usbdata");
      for (pugi::xml_node m : c.children()) {
        std::string name = m.name();
        if (m.type() != pugi::node_element || name == "usbdata") continue;
        if (!buttons.count(name)) {
          fault(e, where + ": unknown element " + name);
          continue;
        }
        std::string t = m.attribute("type").value();
        std::vector<const char*> need;
        if (t == "button") need = {"id"};
        else if (t == "axis") need = {"id", "direction", "deadzone"};
        else if (t == "key") need = {"id"};
        else if (t == "hat") need = {"isX", "direction"};
        else if (t == "multibutton") need = {"ids"};
        else {
          fault(e, where + ": " + name + " has mapping type \"" + t + "\"");
          continue;
        }
        for (const char* a : need)
          if (!m.attribute(a)) fault(e, where + ": " + name + " (" + t + ") lacks " + a);
        if ((t == "button" || t == "axis") && !isInt(m.attribute("id").value()))
          fault(e, where + ": " + name + " has a non-integer id");
        if (type == "key" && t != "key") fault(e, where + ": a keyboard set maps " + name + " to a pad " + t);
        if (type == "pad" && t == "key") fault(e, where + ": a pad set maps " + name + " to a key");
      }
    }
    if (count < e.getInt("bindings", 0))
      fault(e, "holds " + std::to_string(count) + " sets, manifest says at least " + e.get("bindings"));
  }

  void checkBitmapFont(const ManifestEntry& e) {
    pugi::xml_document doc;
    auto res = doc.load_file(at(e.path).c_str());
    if (!res) return fault(e, std::string("bad XML: ") + res.description());
    pugi::xml_node font = doc.first_child();
    pugi::xml_node info = font.child("info"), common = font.child("common"), chars = font.child("chars");
    if (!info || !common || !chars) return fault(e, "needs info, common and chars elements");
    for (const char* a : {"size", "face", "bold", "italic"})
      if (!info.attribute(a)) fault(e, std::string("info lacks ") + a);
    if (e.has("face") && e.get("face") != info.attribute("face").value())
      fault(e, "face name is \"" + std::string(info.attribute("face").value()) + "\", manifest says \"" +
                   e.get("face") + "\"");
    if (!common.attribute("lineHeight")) fault(e, "common lacks lineHeight");
    Image page;
    std::string image = e.get("image");
    try {
      page = Image::readPng(at(image));
    } catch (const std::exception& ex) {
      return fault(e, "glyph page " + image + ": " + ex.what());
    }
    std::set<char32_t> have;
    for (pugi::xml_node c : chars.children("char")) {
      for (const char* a : {"x", "y", "width", "height"})
        if (!c.attribute(a)) return fault(e, std::string("a char lacks ") + a);
      long id = c.attribute("id") ? c.attribute("id").as_llong(-1) : -1;
      if (c.attribute("letter")) id = long(decodeUtf8(c.attribute("letter").value()).at(0));
      if (id < 0) return fault(e, "a char has neither letter nor id");
      int x = c.attribute("x").as_int(), y = c.attribute("y").as_int(), w = c.attribute("width").as_int(),
          h = c.attribute("height").as_int();
      if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > page.width() || y + h > page.height())
        fault(e, "glyph " + codeName(char32_t(id)) + " lies outside the page");
      have.insert(char32_t(id));
    }
    checkCoverage(e, have);
  }

  // Name ID 4 (the full name, which the program's text engine registers the face under), from the
  // Windows Unicode record, else the Macintosh Roman one.
  static std::string fullName(FT_Face face) {
    std::string mac;
    for (FT_UInt i = 0, n = FT_Get_Sfnt_Name_Count(face); i < n; ++i) {
      FT_SfntName name;
      if (FT_Get_Sfnt_Name(face, i, &name) || name.name_id != TT_NAME_ID_FULL_NAME) continue;
      if (name.platform_id == TT_PLATFORM_MICROSOFT) {
        std::string out;
        for (FT_UInt k = 0; k + 1 < name.string_len; k += 2)
          out += encodeUtf8(char32_t(name.string[k] << 8 | name.string[k + 1]));
        return out;
      }
      if (name.platform_id == TT_PLATFORM_MACINTOSH)
        mac.assign(reinterpret_cast<const char*>(name.string), name.string_len);
    }
    return mac;
  }

  void checkTtf(const ManifestEntry& e) {
    FT_Library lib;
    FT_Init_FreeType(&lib);
    FT_Face face;
    if (FT_New_Face(lib, at(e.path).c_str(), 0, &face)) {
      FT_Done_FreeType(lib);
      return fault(e, "not a font FreeType can open");
    }
    std::string family = face->family_name ? face->family_name : "";
    if (e.has("family") && family != e.get("family"))
      fault(e, "family is \"" + family + "\", manifest says \"" + e.get("family") + "\"");
    if (e.has("face")) {
      std::string faceName = fullName(face);
      if (faceName != e.get("face"))
        fault(e, "face name is \"" + faceName + "\", manifest says \"" + e.get("face") + "\"");
    }
    std::set<char32_t> have;
    FT_UInt index;
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
      have.insert(char32_t(c));
    checkCoverage(e, have);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    checkWithTextEngine(e, family);
    if (e.recipe == "pixel-ttf") checkPixelExact(e, have);
  }

  // A pixel font drawn at its em size shows exactly the pixels of its source at the source's size.
  void checkPixelExact(const ManifestEntry& e, const std::set<char32_t>& codes) {
    int ppem = e.getInt("ppem", 12), em = e.getInt("em", ppem);
    std::unique_ptr<GlyphSource> source;
    try {
      source = std::make_unique<GlyphSource>(findFontFile(e.get("source")), ppem, true);
    } catch (const std::exception&) {
      return;  // the source package is not installed here: nothing to compare with
    }
    GlyphSource drawn(at(e.path), em, true);
    int differ = 0, unstruck = 0;
    std::string first, firstUnstruck;
    const bool strike = e.get("strike") == "true";
    // Letters drawn by hand (glyphs=FILE) stand in for the source's.
    std::map<char32_t, GlyphBitmap> pictures;
    if (e.has("glyphs")) {
      try {
        pictures = readGlyphPictures(readText(root + "/" + e.get("glyphs")));
      } catch (const std::exception& err) {
        return fault(e, e.get("glyphs") + ": " + err.what());
      }
    }
    // mark=true: the missing-letter mark drawn from the face's H.
    if (e.get("mark") == "true") {
      auto h = pictures.find(U'H');
      try {
        pictures[0xFFFD] = missingLetterMark(h != pictures.end() ? h->second : source->render(U'H'));
      } catch (const std::exception& err) {
        return fault(e, err.what());
      }
    }
    for (char32_t c : codes) {
      auto picture = pictures.find(c);
      if (strike && picture == pictures.end() && !source->fromStrike(c) && unstruck++ == 0)
        firstUnstruck = codeName(c);
      GlyphBitmap a = picture != pictures.end() ? picture->second : source->render(c), b = drawn.render(c);
      bool same = a.advance == b.advance;
      // Compare ink over the union of both boxes, in pen coordinates.
      int x0 = std::min(a.left, b.left), x1 = std::max(a.left + a.width, b.left + b.width);
      int y0 = std::min(-a.top, -b.top), y1 = std::max(a.height - a.top, b.height - b.top);
      auto inkAt = [](const GlyphBitmap& g, int x, int y) {
        int i = x - g.left, j = y + g.top;
        return i >= 0 && j >= 0 && i < g.width && j < g.height && g.ink(i, j);
      };
      for (int y = y0; y < y1 && same; ++y)
        for (int x = x0; x < x1 && same; ++x) same = inkAt(a, x, y) == inkAt(b, x, y);
      if (!same && differ++ == 0) first = codeName(c);
    }
    if (differ)
      fault(e, std::to_string(differ) + " glyph(s) differ from the source's pixels, first " + first);
    if (unstruck)
      fault(e, std::to_string(unstruck) + " glyph(s) not in the source's " + std::to_string(ppem) +
                   "-pixel strike, first " + firstUnstruck);
  }

  // The font as the program's text engine (SDL_ttf) sees it: it opens, reports the family, and
  // draws text; at the sizes crisp= lists, every drawn pixel is fully inked or fully clear.
  void checkWithTextEngine(const ManifestEntry& e, const std::string& family) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) return fault(e, std::string("SDL_ttf: ") + TTF_GetError());
    std::vector<int> sizes{16};
    for (const auto& s : e.getList("crisp")) sizes.push_back(std::stoi(s));
    for (int size : sizes) {
      TTF_Font* font = TTF_OpenFont(at(e.path).c_str(), size);
      if (!font) return fault(e, std::string("SDL_ttf cannot open it: ") + TTF_GetError());
      if (size == sizes.front() && TTF_FontFaceFamilyName(font) != family)
        fault(e, "SDL_ttf reports the family \"" + std::string(TTF_FontFaceFamilyName(font)) + "\"");
      SDL_Surface* surf =
          TTF_RenderUTF8_Blended(font, "Pebblemint 0123 Ag\xd0\x96", SDL_Color{255, 255, 255, 255});
      TTF_CloseFont(font);
      if (!surf) return fault(e, std::string("SDL_ttf cannot draw with it: ") + TTF_GetError());
      SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(surf);
      if (!rgba) return fault(e, "cannot convert the drawn text");
      int inked = 0, partial = 0;
      for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x) {
          Argb c = static_cast<const Argb*>(rgba->pixels)[size_t(y) * (rgba->pitch / 4) + x];
          inked += alphaOf(c) == 255;
          partial += alphaOf(c) != 0 && alphaOf(c) != 255;
        }
      SDL_FreeSurface(rgba);
      if (inked == 0) fault(e, "SDL_ttf draws nothing at size " + std::to_string(size));
      if (size != sizes.front() && partial)
        fault(e, "not crisp at size " + std::to_string(size) + ": " + std::to_string(partial) +
                     " half-inked pixels");
    }
  }

  void checkSeconds(const ManifestEntry& e, double seconds) {
    if (!e.has("seconds")) return;
    auto v = split(e.get("seconds"), '-');
    if (v.size() != 2) return fault(e, "seconds= needs MIN-MAX");
    double lo = std::stod(v[0]), hi = std::stod(v[1]);
    if (seconds < lo || seconds > hi)
      fault(e, "lasts " + std::to_string(seconds) + " s, manifest says " + e.get("seconds"));
  }

  // A sound whose loudest sample stays below 1/50 of full scale is as good as silent.
  void checkAudible(const ManifestEntry& e, int peak) {
    if (peak < 32768 / 50) fault(e, "is silent (peak " + std::to_string(peak) + " of 32767)");
  }

  // An Ogg Vorbis file decoded for the checks: its length in samples and seconds, its first
  // `kHeadSeconds` (for level and clipping) and, when asked, its last half second (for the loop
  // seam). Decoding stays bounded however long the music is.
  static constexpr double kHeadSeconds = 12;
  struct OggSamples {
    std::vector<int16_t> head, tail;
    int64_t total = 0;
    double seconds = 0;
  };

  static bool decodeOgg(const std::string& path, bool wantTail, OggSamples& out) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return false;
    out.seconds = ov_time_total(&vf, -1);
    out.total = ov_pcm_total(&vf, -1);
    int channels = ov_info(&vf, -1)->channels;
    long rate = ov_info(&vf, -1)->rate;
    auto read = [&](std::vector<int16_t>& into, size_t limit) {
      int section = 0;
      char buf[8192];
      size_t k = 0;
      for (long got; into.size() < limit && (got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0;)
        for (long i = 0; i + 1 < got; i += 2, ++k)
          if (k % size_t(channels) == 0)
            into.push_back(int16_t(uint16_t(uint8_t(buf[i])) | uint16_t(uint8_t(buf[i + 1]) << 8)));
    };
    read(out.head, size_t(kHeadSeconds * rate));
    if (out.head.size() > size_t(out.total)) out.head.resize(size_t(out.total));
    if (wantTail) {
      int64_t from = std::max<int64_t>(0, out.total - rate / 2);
      if (ov_pcm_seek(&vf, from) == 0) read(out.tail, size_t(out.total - from));
      if (out.tail.size() > size_t(out.total - from)) out.tail.resize(size_t(out.total - from));
    }
    ov_clear(&vf);
    return true;
  }

  // Samples pinned at full scale: the sound was clipped.
  void checkClipping(const ManifestEntry& e, const std::vector<int16_t>& s) {
    size_t pinned = 0;
    for (int16_t v : s) pinned += v >= 32767 || v <= -32767;
    if (pinned > 8) fault(e, "is clipped (" + std::to_string(pinned) + " samples at full scale)");
  }

  // loop=start: the sound loops from its start, so its end must run on into its start without a step
  // (a click). The step across the seam (last sample of `tail` to first of `head`) is compared with
  // the steps inside the sound.
  void checkLoopSeam(const ManifestEntry& e, const std::vector<int16_t>& head, const std::vector<int16_t>& tail) {
    if (e.get("loop") != "start" || head.size() < 64 || tail.empty()) return;
    std::vector<int> steps;
    for (const auto* part : {&head, &tail})
      for (size_t i = 0; i + 1 < part->size(); ++i) steps.push_back(std::abs(int((*part)[i + 1]) - int((*part)[i])));
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
    int usual = steps[steps.size() * 999 / 1000];
    int seam = std::abs(int(head.front()) - int(tail.back()));
    if (seam > std::max(usual, 32768 / 100))
      fault(e, "clicks where it loops: a step of " + std::to_string(seam) + " across the end (the sound's own steps stay under " +
                   std::to_string(usual) + ")");
  }

  void checkOgg(const ManifestEntry& e) {
    OggSamples s;
    if (!decodeOgg(at(e.path), e.get("loop") == "start", s)) return fault(e, "not an Ogg Vorbis file");
    int peak = 0;
    for (int16_t v : s.head) peak = std::max(peak, std::abs(int(v)));
    checkSeconds(e, s.seconds);
    checkAudible(e, peak);
    checkClipping(e, s.head);
    checkLoopSeam(e, s.head, s.tail);
    if (e.has("same-length")) {
      OggVorbis_File vf;
      if (ov_fopen(at(e.get("same-length")).c_str(), &vf) != 0)
        return fault(e, "same-length names " + e.get("same-length") + ", not an Ogg Vorbis file of the tree");
      int64_t other = ov_pcm_total(&vf, -1);
      ov_clear(&vf);
      if (other != s.total)
        fault(e, "holds " + std::to_string(s.total) + " samples, " + e.get("same-length") + " holds " +
                     std::to_string(other));
    }
  }

  void checkWav(const ManifestEntry& e) {
    auto b = readFile(at(e.path));
    auto u32 = [&](size_t o) {
      return uint32_t(b[o]) | uint32_t(b[o + 1]) << 8 | uint32_t(b[o + 2]) << 16 | uint32_t(b[o + 3]) << 24;
    };
    auto u16 = [&](size_t o) { return unsigned(b[o]) | unsigned(b[o + 1]) << 8; };
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE" || u16(20) != 1)
      return fault(e, "not a PCM WAV file");
    unsigned channels = u16(22), bits = u16(34);
    uint32_t rate = u32(24), data = u32(40);
    if (rate == 0 || channels == 0 || bits == 0) return fault(e, "WAV header without rate or format");
    checkSeconds(e, double(data) / (rate * channels * (bits / 8)));
    if (bits == 16) {
      int peak = 0;
      std::vector<int16_t> s;
      for (size_t k = 44; k + 1 < b.size() && k < 44 + size_t(data); k += 2) {
        s.push_back(int16_t(uint16_t(u16(k))));
        peak = std::max(peak, std::abs(int(s.back())));
      }
      checkAudible(e, peak);
      checkClipping(e, s);
      checkLoopSeam(e, s, s);
    }
  }

  void checkEntry(const ManifestEntry& e) {
    if (!fileExists(at(e.path))) return fault(e, "missing");
    auto ends = [&](const char* ext) {
      std::string x = ext;
      return e.path.size() >= x.size() && e.path.compare(e.path.size() - x.size(), x.size(), x) == 0;
    };
    try {
      if (ends(".png"))
        checkImage(e);
      else if (ends(".fnt"))
        checkBitmapFont(e);
      else if (ends(".ttf") || ends(".otf"))
        checkTtf(e);
      else if (ends(".ogg"))
        checkOgg(e);
      else if (ends(".wav"))
        checkWav(e);
      if (e.has("bindings")) checkBindings(e);
      if (e.get("table") == "translations")
        for (const std::string& f : checkTranslationTable(e, at(e.path))) faults.push_back(f);
      if (e.has("bytes") && fs::file_size(at(e.path)) != uintmax_t(e.getInt("bytes", 0)))
        fault(e,
              "is " + std::to_string(fs::file_size(at(e.path))) + " bytes, manifest says " + e.get("bytes"));
    } catch (const std::exception& ex) {
      fault(e, ex.what());
    }
  }

  // Files of the tree that the manifest does not list.
  void checkUnlisted(const Manifest& m) {
    for (const char* top : {"assets", "pebblemint"}) {
      if (!fs::exists(at(top))) continue;
      for (auto& it : fs::recursive_directory_iterator(at(top))) {
        if (!it.is_regular_file()) continue;
        std::string rel = fs::relative(it.path(), tree).generic_string();
        if (!m.find(rel)) faults.push_back(rel + ": in the tree but not in the manifest");
      }
    }
  }

  // String literals in the code that name files of the tree.
  void readPending() {
    if (fileExists(root + "/content/pending.txt")) {
      for (const auto& l : split(readText(root + "/content/pending.txt"), '\n'))
        if (!l.empty() && l[0] != '#') pending.insert(l);
    }
  }

  void checkCode() {
    if (!fs::exists(root + "/src")) return;
    for (auto& it : fs::recursive_directory_iterator(root + "/src")) {
      if (!it.is_regular_file()) continue;
      std::string ext = it.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      for (const std::string& path : assetLiterals(readText(it.path().string()))) {
        // Folders and patterns (a path completed at run time) are not files.
        if (pending.count(path) || path.back() == '/' || path.find('%') != std::string::npos) continue;
        if (fs::exists(at(path))) continue;
        // Ids without an extension (the engine appends ".ogg" to sound ids).
        bool found = false;
        fs::path p = at(path);
        if (!p.has_extension() && fs::exists(p.parent_path()))
          for (auto& f : fs::directory_iterator(p.parent_path()))
            if (f.path().stem() == p.filename()) found = true;
        if (!found)
          faults.push_back(fs::relative(it.path(), root).generic_string() + " names \"" + path +
                           "\", which the asset tree lacks (add it to content/manifest.txt, or to "
                           "content/pending.txt until its content lands)");
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  Checker c;
  c.root = ".";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--root" && i + 1 < argc)
      c.root = argv[++i];
    else if (a == "--tree" && i + 1 < argc)
      c.tree = argv[++i];
    else {
      std::fprintf(stderr, "usage: contentcheck --root DIR [--tree DIR]\n");
      return 2;
    }
  }
  if (c.tree.empty()) c.tree = c.root;
  Manifest m;
  try {
    m = Manifest::read(c.root + "/content/manifest.txt");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "contentcheck: %s\n", e.what());
    return 1;
  }
  c.readPending();
  for (const auto& e : m.entries()) c.checkEntry(e);
  RosterCheck(m, c.tree, c.pending).run(c.faults);
  StageCheck(m, c.tree).run(c.faults);
  AttackCheck(m, c.tree, c.pending).run(c.faults);
  c.checkUnlisted(m);
  c.checkCode();
  if (TTF_WasInit()) TTF_Quit();
  for (const auto& f : c.faults) std::fprintf(stderr, "contentcheck: %s\n", f.c_str());
  std::printf("contentcheck: %zu files, %zu fault(s)\n", m.entries().size(), c.faults.size());
  return c.faults.empty() ? 0 : 1;
}
