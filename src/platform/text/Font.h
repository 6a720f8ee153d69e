#pragma once
// Font: a TrueType face known by its face name.
//
// Registering a font file (the asset library does it in Assets::getFont) makes its face name usable
// as TextFormat::font in fields with embedFonts = true. The face name is the font's full name from
// the file's naming table (name 4, e.g. "DejaVu Sans Bold"); when the file has none, the family
// name followed by the style name unless that is "Regular". Two files with the same face name are
// one face (the first file registered serves it). A registered face keeps its file's bytes as read
// when it was registered and draws every size from them: what it draws does not depend on what
// later happens to the file (moved, removed, replaced) nor on which sizes were drawn before.
//
// System fonts (embedFonts = false) are the TrueType files under /usr/share/fonts, looked up by the
// same face names. An unknown face name falls back to fallbackFace(): "Pebble Pixel" when that face
// is registered, else the system's "DejaVu Sans", else the first registered face.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"

namespace platform {

class Font : public pm::Object {
  PM_CLASS(Font)
 public:
  void construct(const std::string& fontName = "", const std::string& fontStyle = "regular",
                 const std::string& path = "", bool embedded = true);

  std::string fontName;
  std::string fontStyle;  // "regular", "bold", "italic" or "boldItalic"
  std::string fontType;   // "embedded" or "device"
  std::string path;       // the file that serves the face
  // The file's bytes as read at registration (a registered face); null for a system face, which
  // is read from its file.
  std::shared_ptr<const std::vector<uint8_t>> file;

  // Whether the face has a glyph for the code point (opened through FontCache).
  bool holds(char32_t c) const;

  // Reads the face name of a font file and registers it. Null when the file is not a font.
  static pm::Ref<Font> registerFile(const std::string& path);
  // Registered (embedded) faces, in registration order.
  static std::vector<pm::Ref<Font>> enumerateFonts(bool includeSystem = false);
  static pm::Ref<Font> findEmbedded(const std::string& faceName);
  static pm::Ref<Font> findSystem(const std::string& faceName);
  // The face that serves a name: embedded or system as asked, else the fallback (never null while
  // any font exists on the machine).
  static pm::Ref<Font> resolve(const std::string& faceName, bool embedded);
  static pm::Ref<Font> fallbackFace();
  // Forgets every registered face (tests).
  static void clearRegistry();

  // The naming table of a TrueType/OpenType file (or the first face of a collection).
  struct Names {
    std::string family, subfamily, fullName;
  };
  static std::optional<Names> readNames(const std::vector<uint8_t>& file);
  static std::string faceNameOf(const Names& n);
};

}  // namespace platform
