/*
 * Keeps graphics in one map from key to record and decides when they leave it. The add overloads
 * only choose the PmGraphic factory that fits the source; addGraphic is what writes to the map,
 * and generateKey and getUniqueKey supply the names. Removal takes the entry out first and
 * destroys the graphic afterwards, so a lookup made during the destruction no longer finds it. The
 * bulk walks look each key up again, because an entry may have gone since the key list was taken.
 */
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"

#include "core/Numbers.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/graphics/frames/PmImageFrame.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"

PM_CLASS_DEF(BitmapFrontEnd, pm::Object, "pebblemint.system.frontEnds.BitmapFrontEnd")

void BitmapFrontEnd::construct() {
  pm::Object::construct();
  _lastUniqueKeyIndex = 0;
  reset();
}

pm::Ref<PmGraphic> BitmapFrontEnd::add(const pm::Dynamic& source, bool unique,
                                       std::optional<std::string> key) {
  // A reference to some other kind of object falls through and is treated like plain text: its
  // toString result is used as the asset id.
  if (source.isRef()) {
    if (auto graphic = source.as<PmGraphic>()) return PmGraphic::fromGraphic(graphic, unique, std::move(key));
    if (auto bitmap = source.as<platform::BitmapData>())
      return PmGraphic::fromBitmapData(bitmap, unique, std::move(key), true);
  }
  return PmGraphic::fromAssetKey(source.toString(), unique, std::move(key), true);
}

pm::Ref<PmGraphic> BitmapFrontEnd::add(const pm::Ref<PmGraphic>& source, bool unique,
                                       std::optional<std::string> key) {
  return PmGraphic::fromGraphic(source, unique, std::move(key));
}

pm::Ref<PmGraphic> BitmapFrontEnd::add(const pm::Ref<platform::BitmapData>& source, bool unique,
                                       std::optional<std::string> key) {
  return PmGraphic::fromBitmapData(source, unique, std::move(key), true);
}

pm::Ref<PmGraphic> BitmapFrontEnd::add(const std::string& assetId, bool unique,
                                       std::optional<std::string> key) {
  return PmGraphic::fromAssetKey(assetId, unique, std::move(key), true);
}

pm::Ref<PmGraphic> BitmapFrontEnd::add(const char* assetId, bool unique, std::optional<std::string> key) {
  // A null pointer becomes the text "null", since a std::string cannot be built from a null
  // pointer.
  return PmGraphic::fromAssetKey(assetId ? assetId : "null", unique, std::move(key), true);
}

pm::Ref<PmGraphic> BitmapFrontEnd::add(const pm::ClassInfo* source, bool unique,
                                       std::optional<std::string> key) {
  return PmGraphic::fromAssetKey(source ? source->fullName() : "null", unique, std::move(key), true);
}

pm::Ref<PmGraphic> BitmapFrontEnd::create(int32_t width, int32_t height, PmColor color, bool unique,
                                          std::optional<std::string> key) {
  return PmGraphic::fromRectangle(width, height, color, unique, std::move(key));
}

PmGraphic* BitmapFrontEnd::addGraphic(PmGraphic* graphic) {
  // A graphic without a key is not stored, yet it is still returned, so the result does not tell
  // whether it was cached.
  if (graphic && graphic->key) _cache[*graphic->key] = pm::Ref<PmGraphic>(graphic);
  return graphic;
}

pm::Ref<PmGraphic> BitmapFrontEnd::get(const std::string& key) const {
  auto it = _cache.find(key);
  return it == _cache.end() ? nullptr : it->second;
}

bool BitmapFrontEnd::checkCache(const std::string& key) const {
  // An entry holding a null record counts as missing, so its key may be handed out again.
  return get(key) != nullptr;
}

std::vector<std::string> BitmapFrontEnd::keys() const {
  std::vector<std::string> out;
  out.reserve(_cache.size());
  for (auto& kv : _cache) out.push_back(kv.first);
  return out;
}

// Compares bitmaps by identity, not by their pixels, and walks the whole cache. The map has no
// order, so if two graphics shared a bitmap, either key could come back.
std::optional<std::string> BitmapFrontEnd::findKeyForBitmap(const platform::BitmapData* bitmap) const {
  for (auto& kv : _cache)
    if (kv.second && kv.second->bitmap.get() == bitmap) return kv.first;
  return std::nullopt;
}

std::string BitmapFrontEnd::getKeyForClass(const pm::ClassInfo* cls) {
  return cls ? cls->fullName() : "null";
}

std::string BitmapFrontEnd::generateKey(const std::optional<std::string>& systemKey,
                                        const std::optional<std::string>& userKey, bool unique) {
  // The caller's key wins over the system key. Without `unique` it is returned even if it is
  // already cached, which is what lets two requests share one graphic.
  std::optional<std::string> key = userKey ? userKey : systemKey;
  if (unique || !key) return getUniqueKey(key);
  return *key;
}

std::string BitmapFrontEnd::getUniqueKey(std::optional<std::string> baseKey) {
  std::string base = baseKey ? *baseKey : "pixels";
  // A free base is returned as it is and nothing is reserved: asking again before a graphic is
  // stored under it gives the same key.
  if (!checkCache(base)) return base;
  // One counter serves all bases. From 0, a taken "pixels" gives "pixels1" and a taken
  // "whitePixels" after it gives "whitePixels2". Going on from the last number avoids trying the
  // low ones again.
  int32_t i = _lastUniqueKeyIndex;
  std::string key;
  do {
    i = pm::add32(i, 1);
    key = base + std::to_string(i);
  } while (checkCache(key));
  _lastUniqueKeyIndex = i;
  return key;
}

std::string BitmapFrontEnd::getKeyWithSpacesAndBorders(const std::string& key, PmPoint* frameSize,
                                                       PmPoint* spacing, PmPoint* border, PmRect* region) {
  // The order of the parts is fixed, so equal layouts give equal keys: "tiles" with 16 x 16 frames
  // and a spacing of 2 x 2 gives "tiles_FrameSize:16_16_Spaces:2_2".
  std::string result = key;
  if (region)
    result += "_Region:" + pm::formatFloat(region->x) + "_" + pm::formatFloat(region->y) + "_" +
              pm::formatFloat(region->width) + "_" + pm::formatFloat(region->height);
  if (frameSize)
    result += "_FrameSize:" + pm::formatFloat(frameSize->x) + "_" + pm::formatFloat(frameSize->y);
  if (spacing) result += "_Spaces:" + pm::formatFloat(spacing->x) + "_" + pm::formatFloat(spacing->y);
  if (border) result += "_Border:" + pm::formatFloat(border->x) + "_" + pm::formatFloat(border->y);
  return result;
}

void BitmapFrontEnd::removeKey(const std::optional<std::string>& key) {
  if (!key) return;
  platform::Assets::cache.removeBitmapData(*key);
  _cache.erase(*key);
}

void BitmapFrontEnd::remove(PmGraphic* graphic) {
  if (!graphic) return;
  // removeKey below receives a reference to the graphic's own key, and erasing the entry may drop
  // the last other reference. The guard keeps both graphic and key alive until destroy has run.
  auto guard = pm::self(graphic);
  // Only the entry that holds this very record: a record replaced under its key leaves the new one.
  if (graphic->key) {
    auto it = _cache.find(*graphic->key);
    if (it != _cache.end() && it->second.get() == graphic)
      removeKey(graphic->key);
    else
      platform::Assets::cache.removeBitmapData(*graphic->key);
  }
  graphic->destroy();
}

void BitmapFrontEnd::removeByKey(const std::optional<std::string>& key) {
  if (!key) return;
  // Taken before the key is forgotten; afterwards the graphic could no longer be found to destroy
  // it.
  pm::Ref<PmGraphic> graphic = get(*key);
  removeKey(key);
  if (graphic) graphic->destroy();
}

void BitmapFrontEnd::removeIfNoUse(PmGraphic* graphic) {
  if (graphic && graphic->get_useCount() == 0 && !graphic->persist) remove(graphic);
}

void BitmapFrontEnd::clearCache() {
  for (const std::string& key : keys()) {
    pm::Ref<PmGraphic> graphic = get(key);
    // The use count is read at this moment, so a graphic that lost its last user earlier in this
    // same walk can still go.
    if (!graphic || graphic->persist || graphic->get_useCount() > 0) continue;
    removeKey(key);
    graphic->destroy();
  }
}

void BitmapFrontEnd::clearUnused() {
  for (const std::string& key : keys()) {
    pm::Ref<PmGraphic> graphic = get(key);
    if (graphic && graphic->get_useCount() <= 0 && !graphic->persist && graphic->get_destroyOnNoUse())
      removeByKey(key);
  }
}

// Unlike clearCache, this spares neither persistent graphics nor those in use; whoever still holds
// one is left with a destroyed record.
void BitmapFrontEnd::reset() {
  for (const std::string& key : keys()) {
    pm::Ref<PmGraphic> graphic = get(key);
    removeKey(key);
    if (graphic) graphic->destroy();
  }
  // The white image went with the rest: make a new one on the next request.
  _whitePixel = nullptr;
}

void BitmapFrontEnd::dumpCache() {
  for (const std::string& key : keys())
    if (auto graphic = get(key); graphic && graphic->get_canBeDumped()) graphic->dump();
}

void BitmapFrontEnd::undumpCache() {
  for (const std::string& key : keys())
    if (auto graphic = get(key); graphic && graphic->isDumped) graphic->undump();
}

// Touches only graphics whose bitmap is dumped at this time, whereas onAssetsReload goes by
// whether a graphic can be dumped.
void BitmapFrontEnd::onContext() {
  for (const std::string& key : keys())
    if (auto graphic = get(key); graphic && graphic->isDumped) graphic->onContext();
}

void BitmapFrontEnd::onAssetsReload(platform::Event&) {
  for (const std::string& key : keys())
    if (auto graphic = get(key); graphic && graphic->get_canBeDumped()) graphic->onAssetsReload();
}

// Made on first request and kept until reset. The caller gets a plain pointer that this object
// owns, so ask again after a reset instead of storing it.
PmFrame* BitmapFrontEnd::get_whitePixel() {
  if (!_whitePixel) {
    auto bitmap = platform::BitmapData::create(10, 10, true, 0xFFFFFFFF);
    pm::Ref<PmGraphic> graphic = add(bitmap, true, std::string("whitePixels"));
    // Without this, clearCache would destroy the image whenever no sprite happened to use it,
    // while _whitePixel still pointed to its frame.
    graphic->persist = true;
    _whitePixel = pm::Ref<PmFrame>(graphic->get_imageFrame()->get_frame());
  }
  return _whitePixel.get();
}

int32_t BitmapFrontEnd::get_maxTextureSize() const {
  // A fixed answer that means unknown; do not use it as a limit.
  return 0;
}
