// Asset ids (from data files and options): looked up in a small data tree that has files outside
// its data folders and links that lead out. An id must never resolve to a file outside
// "assets/" and "pebblemint/": that would be a finding, so the target stops the run.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "platform/assets/Assets.h"

namespace {
std::string root;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  namespace fs = std::filesystem;
  fuzz::quietTraces();
  fs::path base = fs::temp_directory_path() / ("glurb-fuzz-assets-" + std::to_string(::getpid()));
  fs::remove_all(base);
  fs::create_directories(base / "assets/ui/Character Select");
  fs::create_directories(base / "pebblemint/images");
  std::ofstream(base / "assets/ui/Character Select/order.txt") << "1,2,3";
  std::ofstream(base / "assets/data.xml") << "<data/>";
  std::ofstream(base / "pebblemint/images/a.png") << "\x89PNG";
  std::ofstream(base / "secret.txt") << "outside";
  fs::create_symlink("../secret.txt", base / "assets/out.txt");
  fs::create_symlink("/etc", base / "assets/etc");
  fs::create_symlink("..", base / "assets/up");
  root = fs::canonical(base).string();
  platform::Assets::setRoot(root);
  std::atexit([] { std::filesystem::remove_all(root); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using platform::Assets;
  const std::string id = fuzz::text(data, size);
  try {
    if (auto path = Assets::resolve(id)) {
      if (path->rfind(root + "/assets/", 0) != 0 && path->rfind(root + "/pebblemint/", 0) != 0) std::abort();
    }
    Assets::exists(id);
    Assets::getText(id);
    Assets::hasType(id, platform::AssetType::IMAGE);
  } catch (const pm::Error&) {
  }
  return 0;
}
