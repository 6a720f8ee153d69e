#pragma once
// PmAtlas: packs bitmaps into one bitmap at run time so that sprites drawn from them share one
// texture. Images are added under string keys; free space is found in a tree of PmNode regions,
// the tree and the bitmap grow (up to maxWidth by maxHeight) when nothing fits, and with
// allowRotation an image may be stored turned by a quarter turn when that packs better. The bitmap
// lives in the graphics cache under the atlas's name; one PmAtlasFrames collection holds a named
// frame per packed image.
//
// Every failure is a null result that leaves the atlas as it was; nothing raises. The atlas listens
// to PmG.signals.preStateCreate (onClear) until destroy(), which keeps it alive until then.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/Object.h"
#include "pebblemint/system/PmAssets.h"
#include "pebblemint/util/IPmDestroyable.h"

class PmAtlasFrames;
class PmGraphic;
class PmNode;
class PmPoint;
class PmState;
namespace platform {
class BitmapData;
}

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
