#include "pebblemint/graphics/PmSizesOnlyScope.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/Error.h"
#include "pebblemint/PmG.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngHeader.h"

namespace {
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
// The scopes alive, the innermost last.
std::vector<PmSizesOnlyScope*>& scopes() {
  static std::vector<PmSizesOnlyScope*> list;
  return list;
}
}  // namespace

PmSizesOnlyScope::PmSizesOnlyScope() : _startPixels(pixelCount) { scopes().push_back(this); }

PmSizesOnlyScope::PmSizesOnlyScope(int64_t maxPixels, std::string holder) : PmSizesOnlyScope() {
  _maxPixels = maxPixels;
  _holder = std::move(holder);
}

PmSizesOnlyScope::~PmSizesOnlyScope() {
  auto& alive = scopes();
  alive.erase(std::remove(alive.begin(), alive.end(), this), alive.end());
  if (!alive.empty()) return;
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

bool PmSizesOnlyScope::active() { return !scopes().empty(); }

void PmSizesOnlyScope::count(const std::string& id, int64_t pixels, const std::string& what) {
  if (seen().count(id)) return;
  for (const PmSizesOnlyScope* scope : scopes()) {
    const int64_t total = pixelCount - scope->_startPixels + pixels;
    if (scope->_maxPixels && total > *scope->_maxPixels)
      throw pm::Error("its pictures have " + std::to_string(total) + " pixels together with " + what +
                      ", more than " + scope->_holder + " may have (" + std::to_string(*scope->_maxPixels) +
                      ")");
  }
  seen().insert(id);
  pixelCount += pixels;
}

pm::Ref<platform::BitmapData> PmSizesOnlyScope::blankBitmap(const std::string& id) {
  using platform::Assets;
  using platform::BitmapData;
  auto bytes = Assets::pictureBytes(id);
  if (!bytes) return nullptr;
  if (auto size = platform::PngHeader::size(*bytes)) {
    count(id, int64_t(size->first) * size->second, id);
    return BitmapData::createUnstored(size->first, size->second);
  }
  // The header cannot tell: counted by the size it claims (within the library's limits, or it would
  // have been refused) before anything is decoded. Bytes that claim none are no PNG, and their
  // decode fails before it makes a pixel.
  if (auto claim = platform::PngHeader::claimedSize(*bytes)) count(id, int64_t(claim->first) * claim->second, id);
  pm::Ref<BitmapData> decoded = Assets::decodePicture(id, *bytes);
  bytes.reset();
  if (!decoded) return nullptr;
  const int width = decoded->width(), height = decoded->height();
  decoded = nullptr;
  count(id, int64_t(width) * height, id);
  return BitmapData::createUnstored(width, height);
}

pm::Ref<platform::BitmapData> PmSizesOnlyScope::blankRectangle(const std::string& key, int width, int height) {
  auto bitmap = platform::BitmapData::createUnstored(width, height);
  count(key, int64_t(width) * height, "an area of " + std::to_string(width) + "x" + std::to_string(height));
  return bitmap;
}

int64_t PmSizesOnlyScope::picturePixels() const { return pixelCount - _startPixels; }

void PmSizesOnlyScope::madeBlank(PmGraphic* graphic) {
  if (graphic) blanks().push_back(PmGraphic::Weak(graphic));
}
