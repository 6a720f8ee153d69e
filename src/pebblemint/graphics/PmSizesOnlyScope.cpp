#include "pebblemint/graphics/PmSizesOnlyScope.h"

#include <vector>

#include "pebblemint/PmG.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngHeader.h"

namespace {
int depth = 0;
std::vector<PmGraphic::Weak>& blanks() {
  static std::vector<PmGraphic::Weak> list;
  return list;
}
}  // namespace

PmSizesOnlyScope::PmSizesOnlyScope() { ++depth; }

PmSizesOnlyScope::~PmSizesOnlyScope() {
  if (--depth > 0) return;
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
  if (!bytes) return nullptr;
  if (auto size = platform::PngHeader::size(*bytes)) return platform::BitmapData::create(size->first, size->second, true, 0);
  return Assets::getBitmapData(id, false);
}

void PmSizesOnlyScope::madeBlank(PmGraphic* graphic) {
  if (graphic) blanks().push_back(PmGraphic::Weak(graphic));
}
