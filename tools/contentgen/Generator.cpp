/*
 * Builds the asset tree by looking up each manifest entry's recipe by name in a shared table and
 * calling it with the entry and this generator. Recipes hand back their results through the write
 * methods, which all end in write(), where the path is recorded in _written. removeStale() deletes
 * what that set lacks, so recipes must be registered before run(), and run() must finish before
 * the cleanup.
 */
#include "Generator.h"

#include <filesystem>
#include <stdexcept>

#include "../common/Draw.h"
#include "../common/Files.h"

namespace content {

std::map<std::string, Generator::Recipe>& Generator::recipes() {
  static std::map<std::string, Recipe> r;
  return r;
}

void Generator::run(const Manifest& manifest) {
  for (const auto& e : manifest.entries()) {
    auto it = recipes().find(e.recipe);
    if (it == recipes().end()) throw std::runtime_error(e.where() + ": unknown recipe " + e.recipe);
    try {
      it->second(e, *this);
    } catch (const std::exception& ex) {
      throw std::runtime_error(e.where() + ": " + ex.what());
    }
  }
}

void Generator::write(const std::string& relPath, const std::vector<uint8_t>& bytes) {
  writeFileAtomic(_outDir + "/" + relPath, bytes);
  // Reached only if the write did not throw; the key must be spelled as removeStale() computes it.
  _written.insert(relPath);
}

void Generator::writeText(const std::string& relPath, const std::string& text) {
  write(relPath, std::vector<uint8_t>(text.begin(), text.end()));
}

void Generator::writeImage(const ManifestEntry& e, Image img) {
  int w, h;
  if (e.getSize("size", w, h) && (w != img.width() || h != img.height()))
    throw std::runtime_error("recipe drew " + std::to_string(img.width()) + "x" +
                             std::to_string(img.height()) + ", manifest says " + e.get("size"));
  int fw, fh;
  if (frameNumbers && e.getSize("frame", fw, fh)) {
    int cols = img.width() / fw, rows = img.height() / fh, n = e.getInt("frames", cols * rows);
    for (int k = 0; k < n; ++k) {
      // Cells run row by row: with 4 columns of 16x16 frames, frame 5 lands at x 16, y 16.
      int x = (k % cols) * fw, y = (k / cols) * fh;
      std::string s = std::to_string(k);
      draw::fillRect(img, x, y, draw::tinyTextWidth(s) + 2, 7, pal::ink);
      draw::tinyText(img, x + 1, y + 1, s, pal::sun);
    }
  }
  write(e.path, img.encodePng(e.getInt("png-level", 9)));
}

std::string Generator::sourcePath(const std::string& rel) const {
  if (!rel.empty() && rel[0] == '/') return rel;
  return _sourceDir + "/" + rel;
}

void Generator::removeStale() const {
  namespace fs = std::filesystem;
  for (const char* top : {"assets", "pebblemint"}) {
    fs::path root = fs::path(_outDir) / top;
    if (!fs::exists(root)) continue;
    // Gathered first, since deleting during the walk could disturb the iterator.
    std::vector<fs::path> stale;
    for (auto& it : fs::recursive_directory_iterator(root)) {
      if (!it.is_regular_file()) continue;
      // generic_string() gives forward slashes on every platform, matching manifest-style paths.
      std::string rel = fs::relative(it.path(), _outDir).generic_string();
      if (!_written.count(rel)) stale.push_back(it.path());
    }
    for (auto& p : stale) fs::remove(p);
  }
}

}  // namespace content
