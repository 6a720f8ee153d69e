// contentgen: writes the asset tree (assets/ and pebblemint/) from the content manifest.
//
//   contentgen --source <repo root> --out <folder> [--manifest FILE] [--frame-numbers] [--keep-stale]
//
// The manifest is <repo root>/content/manifest.txt unless --manifest names another (for example
// content/samples.txt, the look samples); hand-made inputs are read from <repo root>.
// Output is deterministic: the same sources give the same bytes. Files of the output's assets/
// and pebblemint/ folders that the manifest does not produce are removed unless --keep-stale.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "../common/Manifest.h"
#include "AttackArt.h"
#include "Generator.h"
#include "LocalizedArt.h"
#include "LogoArt.h"
#include "MenuArt.h"
#include "TutorialArt.h"

int main(int argc, char** argv) {
  std::string source = ".", out, manifestPath;
  bool frameNumbers = false, keepStale = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--source" && i + 1 < argc)
      source = argv[++i];
    else if (a == "--out" && i + 1 < argc)
      out = argv[++i];
    else if (a == "--manifest" && i + 1 < argc)
      manifestPath = argv[++i];
    else if (a == "--frame-numbers")
      frameNumbers = true;
    else if (a == "--keep-stale")
      keepStale = true;
    else {
      std::fprintf(
          stderr,
          "usage: contentgen --source DIR --out DIR [--manifest FILE] [--frame-numbers] [--keep-stale]\n");
      return 2;
    }
  }
  if (out.empty()) out = source;
  try {
    content::registerImageRecipes();
    content::registerFontRecipes();
    content::registerSoundRecipes();
    content::registerArtRecipes();
    content::registerGlurbArt();
    content::registerGameSounds();
    content::registerUiKitRecipes();
    content::registerInputRecipes();
    content::registerStageArt();
    content::registerStageMusic();
    content::registerAttackArt();
    content::registerMenuArt();
    content::registerLocalizedArt();
    content::registerLogoArt();
    content::registerTutorialArt();
    content::registerIntroArt();
    content::registerIntroMusic();
    if (manifestPath.empty()) manifestPath = source + "/content/manifest.txt";
    auto manifest = content::Manifest::read(manifestPath);
    content::Generator gen(source, out);
    gen.frameNumbers = frameNumbers;
    gen.run(manifest);
    if (!keepStale) gen.removeStale();
    std::printf("contentgen: %zu files in %s\n", gen.written().size(), out.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "contentgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
