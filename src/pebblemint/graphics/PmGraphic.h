#pragma once
// PmGraphic: a cached image record. It owns one platform bitmap, remembers where the bitmap came
// from (an asset id or a bitmap class) so that it can be reloaded, carries the key under which the
// graphics cache (PmG.bitmap) keeps it, counts its users and files every frame collection cut from
// it by collection kind.
//
// Ownership: the record holds its bitmap, its tilesheet and its frame collections; frames and
// collections point back to it through a PmGraphic::Weak, which reads null once the record is
// freed. destroy() disposes the bitmap and destroys every collection filed with the record; the
// record itself stays safe to look at afterwards, and destroying it again does nothing more.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/WeakLink.h"
#include "pebblemint/graphics/frames/PmFrameCollectionType.h"
#include "pebblemint/util/IPmDestroyable.h"
#include "pebblemint/util/PmColor.h"

namespace platform {
class BitmapData;
class Tilesheet;
}  // namespace platform

class PmAtlasFrames;
class PmFrame;
class PmFramesCollection;
class PmImageFrame;
class PmPoint;

class PmGraphic : public pm::Object, public IPmDestroyable {
  PM_CLASS(PmGraphic)
 public:
  // A non-owning link to a record that reads null once the record is freed.
  using Weak = pm::WeakLink<PmGraphic>;

  using CollectionList = std::vector<pm::Ref<PmFramesCollection>>;
  using CollectionMap = std::map<PmFrameCollectionType, CollectionList>;

  // The persist value of records made without one.
  static bool defaultPersist;

  std::optional<std::string> key;
  pm::Ref<platform::BitmapData> bitmap;
  int32_t width = 0;
  int32_t height = 0;
  std::optional<std::string> assetsKey;
  const pm::ClassInfo* assetsClass = nullptr;
  bool persist = false;
  bool isDumped = false;
  // Collections by kind, in order of creation; null after destroy.
  std::unique_ptr<CollectionMap> frameCollections;
  // The kinds present in frameCollections, walked by destroy; null after destroy.
  std::unique_ptr<std::vector<PmFrameCollectionType>> frameCollectionTypes;
  bool unique = false;

  pm::Ref<PmImageFrame> _imageFrame;
  pm::Ref<platform::Tilesheet> _tilesheet;
  int32_t _useCount = 0;
  bool _destroyOnNoUse = true;
  // Target of the Weak links handed out; cleared when the record is freed.
  friend Weak;
  Weak::Target _link{this};

  PmGraphic();
  ~PmGraphic() override;
  void construct(std::optional<std::string> key, pm::Ref<platform::BitmapData> bitmap,
                 std::optional<bool> persist = std::nullopt);

  // Factories. Cached records are looked up and stored under PmG.bitmap.generateKey(base key,
  // key, unique).
  static pm::Ref<PmGraphic> fromAssetKey(const std::string& source, bool unique = false,
                                         std::optional<std::string> key = std::nullopt, bool cache = true);
  static pm::Ref<PmGraphic> fromClass(const pm::ClassInfo* source, bool unique = false,
                                      std::optional<std::string> key = std::nullopt, bool cache = true);
  static pm::Ref<PmGraphic> fromBitmapData(const pm::Ref<platform::BitmapData>& source, bool unique = false,
                                           std::optional<std::string> key = std::nullopt, bool cache = true);
  static pm::Ref<PmGraphic> fromGraphic(const pm::Ref<PmGraphic>& source, bool unique = false,
                                        std::optional<std::string> key = std::nullopt);
  static pm::Ref<PmGraphic> fromRectangle(int32_t width, int32_t height, PmColor color, bool unique = false,
                                          std::optional<std::string> key = std::nullopt);
  static pm::Ref<PmGraphic> fromFrame(PmFrame* source, bool unique = false,
                                      std::optional<std::string> key = std::nullopt, bool cache = true);
  static pm::Ref<PmGraphic> fromFrames(PmFramesCollection* source, bool unique = false,
                                       std::optional<std::string> key = std::nullopt);
  // A clone of the bitmap when unique, else the bitmap itself.
  static pm::Ref<platform::BitmapData> getBitmap(const pm::Ref<platform::BitmapData>& bitmap,
                                                 bool unique = false);

  const pm::Ref<platform::BitmapData>& set_bitmap(const pm::Ref<platform::BitmapData>& value);
  int32_t get_useCount() const { return _useCount; }
  int32_t set_useCount(int32_t value);
  bool get_destroyOnNoUse() const { return _destroyOnNoUse; }
  bool set_destroyOnNoUse(bool value);
  bool get_canBeDumped() const { return assetsClass != nullptr || assetsKey.has_value(); }
  const pm::Ref<platform::Tilesheet>& get_tilesheet();
  PmImageFrame* get_imageFrame();
  // The atlas collection with no border (PmAtlasFrames::findFrame), or null; never makes one, but
  // leaves an (empty) ATLAS list in frameCollections.
  PmAtlasFrames* get_atlasFrames();
  // A new empty frame of the record (in no collection); a weak size goes back to its pool.
  pm::Ref<PmFrame> getEmptyFrame(PmPoint* size);

  void addFrameCollection(PmFramesCollection* collection);
  // The list stored for the kind, made (and stored) when missing.
  CollectionList& getFramesCollections(const PmFrameCollectionType& type);

  void dump();
  void undump();
  void onContext();
  void onAssetsReload();
  void destroy() override;

 private:
  static pm::Ref<PmGraphic> createGraphic(const pm::Ref<platform::BitmapData>& bitmap,
                                          const std::optional<std::string>& key, bool unique = false,
                                          bool cache = true);
  pm::Ref<platform::BitmapData> getBitmapFromSystem();
};
