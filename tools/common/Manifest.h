// The content manifest: one line per file of the asset tree.
//
//   <path> <recipe> key=value key="value with blanks" ...
//
// Blank lines and lines starting with '#' are ignored. A token may be put in double quotes to hold
// blanks (paths of the game's folders do). Keys the checker reads:
//   size=WxH        image size in pixels
//   frame=WxH       frame size of a sprite sheet (frames are cut row by row from the top left)
//   frames=N        number of frames used (at most the cells of the grid; default all cells)
//   tint=grey       the image is tinted at run time, so every pixel must be neutral grey (r = g = b)
//   slice=L,T,R,B   nine-slice widths (left, top, right, bottom), each less than the image size
//   family=NAME     the family name a TTF file must report
//   covers=SETS     character sets a font must hold: latin, latin1, cyrillic, digits, ascii
//   texts=PATH,...  text files (under content/) whose every character a font must hold
//   image=PATH      the glyph page of a bitmap font descriptor
//   seconds=MIN-MAX the length a sound must have
// Other keys are the recipe's own parameters.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace content {

struct ManifestEntry {
  std::string path;
  std::string recipe;
  std::map<std::string, std::string> params;
  int line = 0;

  bool has(const std::string& key) const { return params.count(key) != 0; }
  std::string get(const std::string& key, const std::string& fallback = "") const;
  int getInt(const std::string& key, int fallback) const;
  double getDouble(const std::string& key, double fallback) const;
  // "WxH" values; throws std::runtime_error on a malformed value.
  bool getSize(const std::string& key, int& w, int& h) const;
  // Comma-separated list values.
  std::vector<std::string> getList(const std::string& key) const;
  std::string where() const;  // "manifest line N (path)" for messages
};

class Manifest {
 public:
  // Throws std::runtime_error with the line number on a malformed line or a repeated path.
  static Manifest parse(const std::string& text);
  static Manifest read(const std::string& path);

  const std::vector<ManifestEntry>& entries() const { return _entries; }
  const ManifestEntry* find(const std::string& path) const;

 private:
  std::vector<ManifestEntry> _entries;
};

// Splits a line into tokens separated by blanks; double quotes group a token (quotes removed).
std::vector<std::string> tokenize(const std::string& line);
std::vector<std::string> split(const std::string& text, char sep);

}  // namespace content
