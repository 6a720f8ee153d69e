#pragma once
// PmAtlas: packs bitmaps into one bitmap at run time so that sprites drawn from them share one
// texture. Images are added under string keys; free space is found in a tree of PmNode regions,
// the tree and the bitmap grow (up to maxWidth by maxHeight) when nothing fits, and with
// allowRotation an image may be stored turned by a quarter turn when that packs better. The bitmap
// lives in the graphics cache under the atlas's name; one PmAtlasFrames collection holds a named
// frame per packed image.
//
// Batches: `addNodes` (bitmaps and keys side by side) and the queue (`createQueue`, `addToQueue`,
// `generateFromQueue`) pack many images at once, larger ones first (`bitmapSorter`): by area when
// rotation is allowed, else by width and then height. `getLibGdxData` describes the packed regions
// as LibGDX atlas text (sizes include the border; turned regions say "rotate: true"), which
// PmAtlasFrames::fromLibGdx reads back. `addNodeWithSpacesAndBorders` packs a tile sheet spread
// apart with spaces and extruded borders and returns its tiles.
//
// Every failure is a null result that leaves the atlas as it was; nothing raises. The atlas listens
// to PmG.signals.preStateCreate (onClear) until destroy(), which keeps it alive until then.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "pebblemint/system/PmAssets.h"
#include "pebblemint/util/IPmDestroyable.h"

class PmAtlasFrames;
class PmGraphic;
class PmNode;
class PmPoint;
class PmRect;
class PmState;
class PmTileFrames;
namespace platform {
class BitmapData;
}

// One image of a batch: its bitmap and its key.
struct PmAtlasQueueEntry {
  pm::Ref<platform::BitmapData> bmd;
  std::string keyStr;
};

class PmAtlas : public pm::Object, public IPmDestroyable {
  PM_CLASS(PmAtlas)
 public:
  // Sizes used when the constructor gets none; ordinary points (not pooled), replaceable.
  static PmPoint* defaultMinSize;
  static PmPoint* defaultMaxSize;

  pm::Ref<PmNode> root;
  std::string name;
  // Filled nodes by image key.
  std::map<std::string, pm::Ref<PmNode>> nodes;
  // Null until the first image is packed; as large as the root right after each packed image.
  pm::Ref<platform::BitmapData> bitmapData;
  bool persist = false;
  // Transparent gutter added to the right and the bottom of every packed image.
  int32_t border = 1;
  int32_t minWidth = 128;
  int32_t minHeight = 128;
  int32_t maxWidth = 1024;
  int32_t maxHeight = 1024;
  bool allowRotation = false;
  bool powerOfTwo = false;

  void construct(const std::string& name, bool powerOfTwo = false, int32_t border = 1, bool rotate = false,
                 PmPoint* minSize = nullptr, PmPoint* maxSize = nullptr);

  // Packs one image under the key (resolved as for any graphic source); the node already holding
  // the key when there is one; null without key or pixels, or when the atlas cannot grow enough.
  pm::Ref<PmNode> addNode(const PmGraphicSource& graphic,
                          const std::optional<std::string>& key = std::nullopt);
  // Packs the region of the graphic (whole by default) spread apart into tiles of tileSize with
  // tileSpacing between them and tileBorder copied edge pixels around each (PmBitmapDataUtil::
  // addSpacesAndBorders), under the key extended by those values, and returns its tiles inset by
  // the border. A new sheet grows the caller's tileSize by twice the border; a key already packed
  // returns its tiles cut at tileSize plus twice the border without touching the caller's point.
  // Null without a key, pixels or room.
  pm::Ref<PmTileFrames> addNodeWithSpacesAndBorders(const PmGraphicSource& graphic,
                                                    const std::optional<std::string>& key, PmPoint* tileSize,
                                                    PmPoint* tileSpacing = nullptr, PmPoint* tileBorder = nullptr,
                                                    PmRect* region = nullptr);
  // Packs bitmap i under key i for every i, larger images first; null (nothing packed) when the
  // two lists differ in length.
  PmAtlas* addNodes(const std::vector<pm::Ref<platform::BitmapData>>& bitmaps, const std::vector<std::string>& keys);
  PmAtlas* createQueue();
  PmAtlas* addToQueue(const pm::Ref<platform::BitmapData>& data, const std::string& key);
  // Packs the queue (when there is one) and drops it.
  PmAtlas* generateFromQueue();
  // Sorts the entries in place (bitmapSorter; equal entries keep their order) and packs them.
  void addFromAtlasObjects(std::vector<PmAtlasQueueEntry>& objects);
  // Negative when a goes before b: larger area first with rotation, else wider and then taller.
  int32_t bitmapSorter(const PmAtlasQueueEntry& a, const PmAtlasQueueEntry& b) const;
  // The queue of createQueue/addToQueue, or null.
  const std::vector<PmAtlasQueueEntry>* queue() const { return _tempStorage ? &*_tempStorage : nullptr; }

  // The atlas described as LibGDX text: a blank line, the name, the format, filter and repeat lines,
  // then seven lines per packed image in key order.
  std::string getLibGdxData() const;

  bool hasNodeWithName(const std::string& key) const { return nodes.count(key) > 0; }
  pm::Ref<PmNode> getNode(const std::string& key) const;

  // The cached graphic of the bitmap (made on first read); null before the first packed image.
  pm::Ref<PmGraphic> get_graphic();
  // The atlas frame collection of the graphic with a frame for every packed image; null before
  // the first packed image.
  pm::Ref<PmAtlasFrames> getAtlasFrames();
  void addNodeToAtlasFrames(PmNode* node);

  void set_bitmapData(const pm::Ref<platform::BitmapData>& value);
  bool set_persist(bool value);
  int32_t get_width() const;
  int32_t get_height() const;
  // Grow the tree (never the bitmap, which follows at the next packed image) to at least the value
  // (rounded up to a power of two with powerOfTwo) when that stays within the maximum; return the
  // value, rounded, whether the tree grew or not.
  int32_t set_width(int32_t value);
  int32_t set_height(int32_t value);
  int32_t set_minWidth(int32_t value);
  int32_t set_minHeight(int32_t value);
  int32_t set_maxWidth(int32_t value);
  int32_t set_maxHeight(int32_t value);
  // Turning it on rounds the root up to powers of two; false (flag unchanged) when that would pass
  // a positive maximum.
  bool set_powerOfTwo(bool value);

  static int32_t getNextPowerOfTwo(double number);

  // Empties the atlas and leaves it usable at its minimum size.
  void clear();
  // Drops everything and stops listening; the atlas is not usable afterwards.
  void destroy() override;
  // Run before each new state: destroys the atlas unless it persists with its graphic in use.
  void onClear(PmState* state);
  // Destroys the node's subtree, children before parents, left before right.
  void deleteSubtree(PmNode* node);

  // Tree steps of addNode, public so that tests can look at them.
  pm::Ref<PmNode> findNodeToInsert(int32_t insertWidth, int32_t insertHeight);
  bool needToDivideHorizontally(PmNode* node, int32_t insertWidth, int32_t insertHeight) const;

 private:
  pm::Ref<PmGraphic> _graphic;
  std::optional<std::vector<PmAtlasQueueEntry>> _tempStorage;

  void initRoot();
  void wrapRoot();
  pm::Ref<PmNode> newNode(double x, double y, double w, double h, bool filled = false,
                          const std::string& key = std::string(), bool rotated = false);
  pm::Ref<PmNode> divideNode(PmNode* node, int32_t insertWidth, int32_t insertHeight, bool divideHorizontally,
                             const pm::Ref<platform::BitmapData>& data = nullptr,
                             const std::optional<std::string>& key = std::nullopt, bool rotated = false);
  pm::Ref<PmNode> tryInsert(const pm::Ref<platform::BitmapData>& data, const std::string& key);
  pm::Ref<PmNode> insertFirstNodeInRoot(const pm::Ref<platform::BitmapData>& data, const std::string& key);
  pm::Ref<PmNode> expand(const pm::Ref<platform::BitmapData>& data, const std::string& key);
  void expandRoot(double newWidth, double newHeight, bool divideHorizontally, bool decideHowToDivide = false);
  void expandBitmapData();
  void drawImage(const platform::BitmapData& data, PmNode* node, bool rotated);
};
