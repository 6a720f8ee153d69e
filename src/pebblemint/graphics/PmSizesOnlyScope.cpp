#include "pebblemint/graphics/PmSizesOnlyScope.h"

#include <set>
#include <string>
#include <vector>

#include "pebblemint/PmG.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngHeader.h"

namespace {
int depth = 0;
// The pictures made under the outermost scope, with their pixels counted once each.
std::set<std::string>& seen() {
  static std::set<std::string> ids;
  return ids;
}
int64_t pixelCount = 0;
std::vector<PmGraphic::Weak>& blanks() {
  static std::vector<PmGraphic::Weak> list;
  return list;
}
}  // namespace

PmSizesOnlyScope::PmSizesOnlyScope() : _startPixels(pixelCount) { ++depth; }

PmSizesOnlyScope::~PmSizesOnlyScope() {
  if (--depth > 0) return;
  seen().clear();
  pixelCount = 0;
  std::vector<PmGraphic::Weak> made;
  made.swap(blanks());
  for (const PmGraphic::Weak& weak : made) {
    PmGraphic* graphic = weak.get();
    if (!graphic) continue;
    auto guard = pm::self(graphic);
    // Only the entry that holds this very record; the asset library's own cache is left alone.
    if (PmG::bitmap && graphic->key) {
      auto it = PmG::bitmap->_cache.find(*graphic->key);
      if (it != PmG::bitmap->_cache.end() && it->second.get() == graphic) PmG::bitmap->_cache.erase(it);
    }
    graphic->destroy();
  }
}

bool PmSizesOnlyScope::active() { return depth > 0; }

pm::Ref<platform::BitmapData> PmSizesOnlyScope::blankBitmap(const std::string& id) {
  using platform::Assets;
  if (!Assets::hasType(id, platform::AssetType::IMAGE) || Assets::cache.failed.count(id)) return nullptr;
  auto bytes = Assets::getBytes(id);
  if (!bytes || Assets::refuseLargePicture(id, *bytes)) return nullptr;
  pm::Ref<platform::BitmapData> bitmap;
  if (auto size = platform::PngHeader::size(*bytes))
    bitmap = platform::BitmapData::createUnstored(size->first, size->second);
  else
    bitmap = Assets::getBitmapData(id, false);
  if (bitmap && seen().insert(id).second) pixelCount += int64_t(bitmap->width()) * bitmap->height();
  return bitmap;
}

int64_t PmSizesOnlyScope::picturePixels() const { return pixelCount - _startPixels; }

void PmSizesOnlyScope::madeBlank(PmGraphic* graphic) {
  if (graphic) blanks().push_back(PmGraphic::Weak(graphic));
}
