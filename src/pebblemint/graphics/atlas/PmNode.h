#pragma once
// PmNode: one region of a texture atlas's tree (PmAtlas). A leaf holding a packed image is `filled`
// and carries the image's key; a free leaf holds nothing; an inner node has one or two children that
// split its rectangle. A filled node cuts its image's frames out of the atlas bitmap.
#include <cstdint>
#include <string>

#include "core/Object.h"
#include "pebblemint/util/IPmDestroyable.h"

class PmAtlas;
class PmImageFrame;
class PmTileFrames;
class PmPoint;
class PmRect;

class PmNode : public pm::Object, public IPmDestroyable {
  PM_CLASS(PmNode)
 public:
  pm::Ref<PmNode> left;
  pm::Ref<PmNode> right;
  // Pooled rectangle, the node's own (includes the atlas border on the right and bottom); null
  // after destroy.
  PmRect* rect = nullptr;
  // Empty for a node without an image.
  std::string key;
  bool filled = false;
  // The owning atlas, which outlives its nodes (it destroys them); null after destroy.
  PmAtlas* atlas = nullptr;
  bool rotated = false;

  void construct(PmRect* rect, PmAtlas* atlas, bool filled = false, const std::string& key = std::string(),
                 bool rotated = false);

  // Size only: true when the rectangle is at least width by height, free or not.
  bool canPlace(int32_t width, int32_t height) const;

  bool get_isEmpty() const { return !filled && !left && !right; }
  int32_t get_x() const;
  int32_t get_y() const;
  int32_t get_width() const;
  int32_t get_height() const;
  int32_t set_width(int32_t value);
  int32_t set_height(int32_t value);

  // The one-frame collection of the node's image, or null when the atlas has no frame for its key.
  pm::Ref<PmImageFrame> getImageFrame();
  // The node's image cut into tiles (inset by border when given), or null.
  pm::Ref<PmTileFrames> getTileFrames(PmPoint* tileSize, PmPoint* tileSpacing = nullptr, PmPoint* border = nullptr);

  // Drops the key, the children, the rectangle and the atlas; children are not destroyed here.
  void destroy() override;

 private:
  class PmFrame* findFrame();
};
