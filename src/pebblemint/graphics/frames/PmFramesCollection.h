#pragma once
// PmFramesCollection: the ordered frames cut from one graphic, with a name index. A frame's
// position in `frames` is its frame index. Base of the image, tile, atlas and font collections.
//
// A collection with a kind is filed with its parent graphic from its constructor on; the graphic
// owns it from then on (and destroys it when it is destroyed itself). The parent is only
// referenced (PmGraphic::Weak). destroy() releases the frames and the border; the collection is
// then empty and safe to look at.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Object.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmFrameCollectionType.h"
#include "pebblemint/util/IPmDestroyable.h"

class PmFrame;
class PmPoint;
class PmRect;

class PmFramesCollection : public pm::Object, public IPmDestroyable {
  PM_CLASS(PmFramesCollection)
 public:
  using FrameList = std::vector<pm::Ref<PmFrame>>;
  using FrameMap = std::unordered_map<std::string, pm::Ref<PmFrame>>;

  // Null after destroy.
  std::shared_ptr<FrameList> frames;
  std::shared_ptr<FrameMap> framesHash;
  PmGraphic::Weak parent;
  std::optional<PmFrameCollectionType> type;
  // Owned pooled point; null after destroy.
  PmPoint* border = nullptr;

  // The border point becomes the collection's own; a pooled (0, 0) when none is given.
  void construct(PmGraphic* parent = nullptr, std::optional<PmFrameCollectionType> type = std::nullopt,
                 PmPoint* border = nullptr);

  int32_t get_numFrames() const { return frames ? static_cast<int32_t>(frames->size()) : 0; }
  PmFrame* getByName(const std::string& name) const;
  PmFrame* getByIndex(int32_t index) const;
  // Index of the first frame whose name equals `name` (two missing names are equal), or -1.
  int32_t getIndexByName(const std::optional<std::string>& name) const;
  int32_t getFrameIndex(PmFrame* frame) const;

  // An empty frame (type 2) of the size's width and height, appended without a name.
  PmFrame* addEmptyFrame(PmRect* size);
  // An upright, untrimmed frame of the region clamped to the bitmap (the region becomes its own).
  PmFrame* addSpriteSheetFrame(PmRect* region);
  // A packed region; the frame already under the name when there is one (nothing is taken then).
  PmFrame* addAtlasFrame(PmRect* frame, PmPoint* sourceSize, PmPoint* offset,
                         std::optional<std::string> name = std::nullopt, int32_t angle = 0,
                         bool flipX = false, bool flipY = false);
  // Clamps the rectangle to the parent bitmap in place and returns it.
  PmRect* checkFrame(PmRect* frame, const std::optional<std::string>& name = std::nullopt);
  // Appends a frame (or returns the frame already under its name).
  PmFrame* pushFrame(const pm::Ref<PmFrame>& frame);

  // The collection of this kind for the same bitmap with the border added; raises an error here.
  virtual pm::Ref<PmFramesCollection> addBorder(PmPoint* border);
  void destroy() override;
  std::string toString() override;
};
