/*
 * Makes image records and manages their bitmaps from creation to disposal. The cached path of most
 * factories builds a key, returns the record the cache already holds under it, and only otherwise
 * obtains a bitmap and passes it to createGraphic. Tilesheet and image frame are made on first
 * request and then kept. A record with a known asset id or class can drop its pixels with dump and
 * fetch them again with undump, which is why the factories copy that origin along. Use count,
 * persist and the destroy-on-no-use flag together decide when a record asks the cache to remove
 * it.
 */
#include "pebblemint/graphics/PmGraphic.h"

#include "core/Trace.h"
#include "pebblemint/PmG.h"
#include "pebblemint/graphics/PmSizesOnlyScope.h"
#include "pebblemint/graphics/frames/PmAtlasFrames.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/graphics/frames/PmFramesCollection.h"
#include "pebblemint/graphics/frames/PmImageFrame.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/system/PmAssets.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/util/LabelValuePair.h"
#include "pebblemint/util/PmDestroyUtil.h"
#include "pebblemint/util/PmStringUtil.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilesheet.h"

PM_CLASS_DEF(PmGraphic, pm::Object, "pebblemint.graphics.PmGraphic")

bool PmGraphic::defaultPersist = false;

PmGraphic::PmGraphic() = default;

PmGraphic::~PmGraphic() = default;

// Width and height start at 0 and are filled in by set_bitmap, so a record made with a null bitmap
// stays 0 by 0. The persist default is read at this moment; changing defaultPersist later does not
// touch existing records.
void PmGraphic::construct(std::optional<std::string> key, pm::Ref<platform::BitmapData> bitmap,
                          std::optional<bool> persist) {
  pm::Object::construct();
  _useCount = 0;
  height = 0;
  width = 0;
  this->key = std::move(key);
  _destroyOnNoUse = true;
  unique = false;
  isDumped = false;
  this->persist = persist.value_or(defaultPersist);
  frameCollections = std::make_unique<CollectionMap>();
  frameCollectionTypes = std::make_unique<std::vector<PmFrameCollectionType>>();
  set_bitmap(bitmap);
}

pm::Ref<platform::BitmapData> PmGraphic::getBitmap(const pm::Ref<platform::BitmapData>& bitmap, bool unique) {
  return unique && bitmap ? bitmap->clone() : bitmap;
}

pm::Ref<PmGraphic> PmGraphic::createGraphic(const pm::Ref<platform::BitmapData>& bitmap,
                                            const std::optional<std::string>& key, bool unique, bool cache) {
  // The clone is made before the record exists, so a unique record never shares pixels with the
  // bitmap passed in.
  pm::Ref<platform::BitmapData> b = getBitmap(bitmap, unique);
  if (cache) {
    auto graphic = pm::make<PmGraphic>(key, b);
    graphic->unique = unique;
    PmG::bitmap->addGraphic(graphic.get());
    return graphic;
  }
  // An uncached record carries no key, whatever key the caller gave, because the key only serves
  // the cache.
  return pm::make<PmGraphic>(std::nullopt, b);
}

namespace {
// The library's bitmap of an asset (its own cache not used), blank of the picture's size while a
// PmSizesOnlyScope lives; null with a trace line naming the id when the library has no such image
// (one that failed to be read has had its line from the library).
pm::Ref<platform::BitmapData> loadAsset(const std::string& id) {
  pm::Ref<platform::BitmapData> bitmap;
  if (platform::Assets::exists(id))
    bitmap = PmSizesOnlyScope::active() ? PmSizesOnlyScope::blankBitmap(id) : platform::Assets::getBitmapData(id, false);
  if (!bitmap && !platform::Assets::cache.failed.count(id)) PM_TRACE("No image asset \"" + id + "\"");
  return bitmap;
}
}  // namespace

pm::Ref<PmGraphic> PmGraphic::fromAssetKey(const std::string& source, bool unique,
                                           std::optional<std::string> key, bool cache) {
  // The uncached path does not set assetsKey, so such a record cannot be dumped or reloaded.
  if (!cache) {
    auto bitmap = loadAsset(source);
    if (!bitmap) return nullptr;
    return createGraphic(bitmap, key, unique, false);
  }
  std::string k = PmG::bitmap->generateKey(source, key, unique);
  // A hit returns before the asset is loaded, so repeated requests for one key share a record and
  // cost no decoding.
  if (auto graphic = PmG::bitmap->get(k)) return graphic;
  auto bitmap = loadAsset(source);
  if (!bitmap) return nullptr;
  auto graphic = createGraphic(bitmap, k, unique);
  // Makes get_canBeDumped true: from here on the pixels can be dropped and read again by this id.
  graphic->assetsKey = source;
  if (PmSizesOnlyScope::active()) PmSizesOnlyScope::madeBlank(graphic.get());
  return graphic;
}

pm::Ref<PmGraphic> PmGraphic::fromClass(const pm::ClassInfo* source, bool unique,
                                        std::optional<std::string> key, bool cache) {
  if (!source) return nullptr;
  if (!cache) {
    auto bitmap = PmAssets::getBitmapFromClass(source);
    if (!bitmap) return nullptr;
    return createGraphic(bitmap, key, unique, false);
  }
  std::string k = PmG::bitmap->generateKey(BitmapFrontEnd::getKeyForClass(source), key, unique);
  if (auto graphic = PmG::bitmap->get(k)) return graphic;
  auto bitmap = PmAssets::getBitmapFromClass(source);
  if (!bitmap) {
    PM_TRACE("No bitmap from class " + source->fullName());
    return nullptr;
  }
  auto graphic = createGraphic(bitmap, k, unique);
  graphic->assetsClass = source;
  return graphic;
}

pm::Ref<PmGraphic> PmGraphic::fromBitmapData(const pm::Ref<platform::BitmapData>& source, bool unique,
                                             std::optional<std::string> key, bool cache) {
  if (!source) return nullptr;
  if (!cache) return createGraphic(source, key, unique, false);
  // A bitmap that already belongs to a cached record lends that record's key as the base key and
  // its asset id or class as the origin. Without this a second record over the same picture could
  // not be reloaded.
  std::optional<std::string> existing = PmG::bitmap->findKeyForBitmap(source.get());
  std::optional<std::string> assetsKey;
  const pm::ClassInfo* assetsClass = nullptr;
  if (existing) {
    if (auto cached = PmG::bitmap->get(*existing)) {
      assetsKey = cached->assetsKey;
      assetsClass = cached->assetsClass;
    }
  }
  std::string k = PmG::bitmap->generateKey(existing, key, unique);
  if (auto graphic = PmG::bitmap->get(k)) return graphic;
  auto graphic = createGraphic(source, k, unique, cache);
  graphic->assetsKey = assetsKey;
  graphic->assetsClass = assetsClass;
  return graphic;
}

pm::Ref<PmGraphic> PmGraphic::fromGraphic(const pm::Ref<PmGraphic>& source, bool unique,
                                          std::optional<std::string> key) {
  if (!source) return nullptr;
  // Without unique the source itself comes back and the key is ignored; only a unique request
  // makes a new record, with its own clone of the bitmap.
  if (!unique) return source;
  std::string k = PmG::bitmap->generateKey(source->key, key, true);
  auto graphic = createGraphic(source->bitmap, k, true, true);
  graphic->unique = true;
  graphic->assetsClass = source->assetsClass;
  graphic->assetsKey = source->assetsKey;
  PmG::bitmap->addGraphic(graphic.get());
  return graphic;
}

pm::Ref<PmGraphic> PmGraphic::fromRectangle(int32_t width, int32_t height, PmColor color, bool unique,
                                            std::optional<std::string> key) {
  // Size and colour value identify the picture, so equal requests share a record: 10 by 20 with
  // colour value 0 gives "10x20:0".
  std::string systemKey =
      std::to_string(width) + "x" + std::to_string(height) + ":" + std::to_string(color.value);
  std::string k = PmG::bitmap->generateKey(systemKey, key, unique);
  if (auto graphic = PmG::bitmap->get(k)) return graphic;
  // Built only to be checked, a clear rectangle (the invisible graphic of an area) keeps no pixels,
  // counts toward the scope's pixels and leaves the cache with the scope.
  const bool blank = PmSizesOnlyScope::active() && color.value == 0;
  auto bitmap = blank ? PmSizesOnlyScope::blankRectangle(k, width, height)
                      : platform::BitmapData::create(width, height, true, static_cast<uint32_t>(color.value));
  auto graphic = createGraphic(bitmap, k);
  if (blank) PmSizesOnlyScope::madeBlank(graphic.get());
  return graphic;
}

pm::Ref<PmGraphic> PmGraphic::fromFrame(PmFrame* source, bool unique, std::optional<std::string> key,
                                        bool cache) {
  if (!source) return nullptr;
  PmGraphic* parent = source->parent.get();
  // The base key joins the parent's key and the frame's name, so frame "idle" of parent "ship"
  // gives "ship:idle". A missing parent or parent key is written as "null", and an unnamed frame
  // is told apart by its rectangle instead.
  std::string systemKey = (parent && parent->key ? *parent->key : std::string("null")) + ":";
  if (source->name) {
    systemKey += *source->name;
  } else {
    PmRect* r = source->frame;
    systemKey += PmStringUtil::getDebugString(
        {LabelValuePair::weak("x", r ? r->x : 0.0), LabelValuePair::weak("y", r ? r->y : 0.0),
         LabelValuePair::weak("w", r ? r->width : 0.0), LabelValuePair::weak("h", r ? r->height : 0.0)});
  }
  std::string k = PmG::bitmap->generateKey(systemKey, key, unique);
  if (auto graphic = PmG::bitmap->get(k)) return graphic;
  // Painting makes a new bitmap, so it waits until the cache lookup has missed.
  auto bitmap = source->paint();
  auto graphic = createGraphic(bitmap, k, unique, cache);
  auto image = PmImageFrame::fromGraphic(graphic.get(), nullptr);
  if (image && image->get_frame()) image->get_frame()->name = source->name;
  return graphic;
}

pm::Ref<PmGraphic> PmGraphic::fromFrames(PmFramesCollection* source, bool unique,
                                         std::optional<std::string> key) {
  if (!source) return nullptr;
  // If the parent record has been freed, its link reads null and fromGraphic returns null.
  return fromGraphic(pm::Ref<PmGraphic>(source->parent.get()), unique, std::move(key));
}

// A null value is ignored and the former bitmap and size stay. An existing tilesheet is replaced
// because it was built on the old bitmap; a missing one is left for get_tilesheet to make.
const pm::Ref<platform::BitmapData>& PmGraphic::set_bitmap(const pm::Ref<platform::BitmapData>& value) {
  if (value) {
    bitmap = value;
    width = value->width();
    height = value->height();
    if (_tilesheet) _tilesheet = pm::make<platform::Tilesheet>(bitmap);
  }
  return value;
}

int32_t PmGraphic::set_useCount(int32_t value) {
  // The cache may hold the last reference, so the guard keeps the record alive until the count has
  // been written after the removal.
  auto guard = pm::self(this);
  if (value <= 0 && _destroyOnNoUse && !persist) PmG::bitmap->remove(this);
  _useCount = value;
  return value;
}

bool PmGraphic::set_destroyOnNoUse(bool value) {
  auto guard = pm::self(this);
  // Turning the flag on acts at once: a keyed, non-persistent record with a count of 0 is removed
  // here, without waiting for the next count change.
  if (value && _useCount <= 0 && key && !persist) PmG::bitmap->remove(this);
  _destroyOnNoUse = value;
  return value;
}

const pm::Ref<platform::Tilesheet>& PmGraphic::get_tilesheet() {
  if (!_tilesheet) {
    if (isDumped) {
      // The tilesheet has to be built over real pixels, so a dumped record is reloaded for the
      // moment and then dumped again.
      undump();
      _tilesheet = pm::make<platform::Tilesheet>(bitmap);
      dump();
    } else {
      _tilesheet = pm::make<platform::Tilesheet>(bitmap);
    }
  }
  return _tilesheet;
}

PmImageFrame* PmGraphic::get_imageFrame() {
  if (!_imageFrame) {
    int w = bitmap ? bitmap->width() : 0, h = bitmap ? bitmap->height() : 0;
    // A pooled rectangle covering the whole bitmap, or 0 by 0 without one. It must go back to the
    // pool unless the new frame keeps this very object.
    PmRect* whole = PmRect::get(0, 0, w, h);
    _imageFrame = PmImageFrame::fromGraphic(this, whole);
    // Served by an existing collection: the rectangle was not taken.
    if (!_imageFrame || !_imageFrame->get_frame() || _imageFrame->get_frame()->frame != whole) whole->put();
  }
  return _imageFrame.get();
}

PmAtlasFrames* PmGraphic::get_atlasFrames() { return PmAtlasFrames::findFrame(this); }

pm::Ref<PmFrame> PmGraphic::getEmptyFrame(PmPoint* size) {
  auto frame = pm::make<PmFrame>(this);
  frame->type = PmFrame::EMPTY;
  frame->set_frame(PmRect::get(0, 0, 0, 0));
  // The numbers are copied before putWeak, since a weak point may be reused once it is back in the
  // pool. The size must not be null, and a caller must not use a weak one afterwards.
  frame->sourceSize->set(size->x, size->y);
  size->putWeak();
  return frame;
}

void PmGraphic::addFrameCollection(PmFramesCollection* collection) {
  // A null collection or one without a kind is ignored, since lists are filed by kind.
  if (collection && collection->type)
    getFramesCollections(*collection->type).push_back(pm::Ref<PmFramesCollection>(collection));
}

PmGraphic::CollectionList& PmGraphic::getFramesCollections(const PmFrameCollectionType& type) {
  // A destroyed record starts a new map: collections made for it later are still owned and freed.
  if (!frameCollections) frameCollections = std::make_unique<CollectionMap>();
  if (!frameCollectionTypes) frameCollectionTypes = std::make_unique<std::vector<PmFrameCollectionType>>();
  auto it = frameCollections->find(type);
  if (it == frameCollections->end()) {
    it = frameCollections->emplace(type, CollectionList()).first;
    // Pushed only when the map gains the kind, so the two containers stay in step and destroy
    // meets each kind once.
    frameCollectionTypes->push_back(type);
  }
  return it->second;
}

void PmGraphic::dump() {
  // Pixels are dropped only when an asset id or class is known to fetch them from again.
  if (get_canBeDumped() && bitmap) {
    bitmap->dumpBits();
    isDumped = true;
  }
}

pm::Ref<platform::BitmapData> PmGraphic::getBitmapFromSystem() {
  pm::Ref<platform::BitmapData> newBitmap;
  // The class takes precedence: when it is set, the asset id is not tried, even if the class
  // yields no bitmap.
  if (assetsClass)
    newBitmap = PmAssets::getBitmapFromClass(assetsClass);
  else if (assetsKey && platform::Assets::exists(*assetsKey))
    newBitmap = platform::Assets::getBitmapData(*assetsKey, false);
  // A unique record gets its own copy again, as it did when it was made.
  if (newBitmap && unique) newBitmap = newBitmap->clone();
  return newBitmap;
}

void PmGraphic::undump() {
  auto newBitmap = getBitmapFromSystem();
  // Going through set_bitmap keeps the size and any existing tilesheet in line with the reloaded
  // bitmap.
  if (newBitmap) set_bitmap(newBitmap);
  isDumped = false;
}

void PmGraphic::onContext() {
  if (isDumped) {
    undump();
    dump();
  }
}

void PmGraphic::onAssetsReload() {
  if (!get_canBeDumped()) return;
  // Remembered first because undump clears isDumped; a record that was dumped before the reload is
  // dumped again after it.
  bool dumped = isDumped;
  undump();
  if (dumped) dump();
}

void PmGraphic::destroy() {
  // Destroying the collections may release the last reference to the record, which is still
  // written to afterwards.
  auto guard = pm::self(this);
  PmDestroyUtil::dispose(bitmap);
  _tilesheet = nullptr;
  // With the key gone, set_destroyOnNoUse no longer asks the cache for a removal; with the origin
  // cleared below, dump and onAssetsReload do nothing.
  key.reset();
  assetsKey.reset();
  assetsClass = nullptr;
  _imageFrame = nullptr;
  if (frameCollections) {
    // Take the collections out first: destroying them must not see a half-walked map.
    auto collections = std::move(frameCollections);
    auto types = std::move(frameCollectionTypes);
    // Follows the order in which kinds were first filed, not the map's sorted order.
    for (const auto& type : *types) {
      auto it = collections->find(type);
      if (it != collections->end()) PmDestroyUtil::destroyArray(&it->second);
    }
  }
  // Both are already null after the move unless a collection asked for a list while being
  // destroyed, which makes a new map; that map is dropped here.
  frameCollections = nullptr;
  frameCollectionTypes = nullptr;
}
