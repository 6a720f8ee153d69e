#pragma once
// BitmapFrontEnd (PmG.bitmap): the engine's graphics cache. It keeps every cached PmGraphic under a
// string key, so that everything asking for the same image shares one bitmap; builds keys (unique
// keys with one running counter, keys of re-laid tile sheets); removes graphics by record, by key
// or when nothing uses them; and at each state switch drops what nothing uses and is not
// persistent. It also owns the shared 10 x 10 white image (whitePixel).
//
// Keys are texts; a missing key is std::nullopt. Walks over the cache take a snapshot of the keys
// first, so entries may go during the walk.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Dynamic.h"
#include "core/Object.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/util/PmColor.h"

namespace platform {
class BitmapData;
class Event;
}  // namespace platform
class PmGraphic;
class PmFrame;
class PmPoint;
class PmRect;

class BitmapFrontEnd : public pm::Object {
  PM_CLASS(BitmapFrontEnd)
 public:
  pm::Ref<PmFrame> _whitePixel;
  std::unordered_map<std::string, pm::Ref<PmGraphic>> _cache;
  int32_t _lastUniqueKeyIndex = 0;

  void construct();

  // The cached graphic for the source, made and stored when missing: a graphic (fromGraphic), a
  // bitmap (fromBitmapData) or anything else as an asset id, by its text (fromAssetKey). Null when
  // no bitmap results.
  pm::Ref<PmGraphic> add(const pm::Dynamic& source, bool unique = false,
                         std::optional<std::string> key = std::nullopt);
  pm::Ref<PmGraphic> add(const pm::Ref<PmGraphic>& source, bool unique = false,
                         std::optional<std::string> key = std::nullopt);
  pm::Ref<PmGraphic> add(const pm::Ref<platform::BitmapData>& source, bool unique = false,
                         std::optional<std::string> key = std::nullopt);
  pm::Ref<PmGraphic> add(const std::string& assetId, bool unique = false,
                         std::optional<std::string> key = std::nullopt);
  pm::Ref<PmGraphic> add(const char* assetId, bool unique = false,
                         std::optional<std::string> key = std::nullopt);
  // A bitmap class is not recognised here: it is taken as an asset id (its full name).
  pm::Ref<PmGraphic> add(const pm::ClassInfo* source, bool unique = false,
                         std::optional<std::string> key = std::nullopt);
  // The cached solid-colour graphic (key "WxH:colour", the colour as a signed 32-bit number).
  pm::Ref<PmGraphic> create(int32_t width, int32_t height, PmColor color, bool unique = false,
                            std::optional<std::string> key = std::nullopt);
  // Stores the graphic under its key, replacing (not destroying) any graphic stored there.
  PmGraphic* addGraphic(PmGraphic* graphic);
  pm::Ref<PmGraphic> get(const std::string& key) const;
  bool checkCache(const std::string& key) const;
  std::optional<std::string> findKeyForBitmap(const platform::BitmapData* bitmap) const;
  static std::string getKeyForClass(const pm::ClassInfo* cls);
  std::string generateKey(const std::optional<std::string>& systemKey,
                          const std::optional<std::string>& userKey, bool unique = false);
  std::string getUniqueKey(std::optional<std::string> baseKey = std::nullopt);
  // The key followed by "_Region:x_y_w_h", "_FrameSize:x_y", "_Spaces:x_y", "_Border:x_y" for the
  // parts given, numbers as "%.15g".
  static std::string getKeyWithSpacesAndBorders(const std::string& key, PmPoint* frameSize = nullptr,
                                                PmPoint* spacing = nullptr, PmPoint* border = nullptr,
                                                PmRect* region = nullptr);

  void remove(PmGraphic* graphic);
  void removeByKey(const std::optional<std::string>& key);
  void removeIfNoUse(PmGraphic* graphic);
  // Forgets the key (and the asset library's cached bitmap of the same id) without destroying.
  void removeKey(const std::optional<std::string>& key);
  // Removes and destroys every graphic that nothing uses and that is not persistent.
  void clearCache();
  // The same, limited to graphics whose destroyOnNoUse is set.
  void clearUnused();
  // Removes and destroys every graphic, and forgets the white frame.
  void reset();
  void dumpCache();
  void undumpCache();
  void onContext();
  // Listener of the asset library's change event (the event is not read).
  void onAssetsReload(platform::Event& event);

  PmFrame* get_whitePixel();
  // The largest texture side of the platform's graphics interface; 0 when it does not tell.
  int32_t get_maxTextureSize() const;

 private:
  std::vector<std::string> keys() const;
};
