// Runs the recipes of the manifest and writes the asset tree.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../common/Image.h"
#include "../common/Manifest.h"

namespace content {

class Generator {
 public:
  Generator(std::string sourceDir, std::string outDir)
      : _sourceDir(std::move(sourceDir)), _outDir(std::move(outDir)) {}

  bool frameNumbers = false;  // debug: print frame numbers onto sprite sheets

  // Builds every entry; throws std::runtime_error naming the entry at the first failure.
  void run(const Manifest& manifest);
  // Removes files under assets/ and pebblemint/ of the output that this run did not write.
  void removeStale() const;

  // Used by recipes.
  void write(const std::string& relPath, const std::vector<uint8_t>& bytes);
  void writeText(const std::string& relPath, const std::string& text);
  void writeImage(const ManifestEntry& e, Image img);    // checks the declared size, adds debug numbers
  std::string sourcePath(const std::string& rel) const;  // content/ files, or absolute paths as they stand
  const std::set<std::string>& written() const { return _written; }

  using Recipe = std::function<void(const ManifestEntry&, Generator&)>;
  static std::map<std::string, Recipe>& recipes();

 private:
  std::string _sourceDir;
  std::string _outDir;
  std::set<std::string> _written;
};

// Registers the recipes of each family (one source file each).
void registerImageRecipes();
void registerFontRecipes();
void registerSoundRecipes();
void registerArtRecipes();
void registerGlurbArt();
void registerGameSounds();
void registerUiKitRecipes();
void registerInputRecipes();
void registerStageArt();
void registerStageMusic();
void registerIntroArt();
void registerIntroMusic();

}  // namespace content
