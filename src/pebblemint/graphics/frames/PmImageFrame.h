#pragma once
// PmImageFrame: the frame collection of exactly one frame: a whole image, one rectangle of a
// graphic, or an empty frame of a size. Collections are filed with their graphic (kind IMAGE) and
// every factory first looks there, so that one region, border or empty size of a graphic gets one
// collection shared by all users.
#include "core/Dynamic.h"
#include "pebblemint/graphics/frames/PmFramesCollection.h"

class PmImageFrame : public PmFramesCollection {
  PM_CLASS(PmImageFrame)
 public:
  void construct(PmGraphic* parent = nullptr, PmPoint* border = nullptr);

  // `source` is what PmG.bitmap.add accepts: an asset id, a bitmap or a graphic.
  static pm::Ref<PmImageFrame> fromImage(const pm::Dynamic& source);
  static pm::Ref<PmImageFrame> fromRectangle(const pm::Dynamic& source, PmRect* region = nullptr);
  // The region becomes the frame's own when a new collection is made (zero extents filled in).
  static pm::Ref<PmImageFrame> fromGraphic(PmGraphic* graphic, PmRect* region = nullptr);
  static pm::Ref<PmImageFrame> fromFrame(PmFrame* source);
  static pm::Ref<PmImageFrame> fromEmptyFrame(PmGraphic* graphic, PmRect* size);
  static pm::Ref<PmImageFrame> fromBitmapAddSpacesAndBorders(const pm::Dynamic& source, PmPoint* border,
                                                             PmRect* region = nullptr);
  static pm::Ref<PmImageFrame> fromFrameAddSpacesAndBorders(PmFrame* frame, PmPoint* border);
  static PmImageFrame* findFrame(PmGraphic* graphic, PmRect* rect, PmPoint* border = nullptr);
  static PmImageFrame* findEmptyFrame(PmGraphic* graphic, PmRect* size);

  bool equals(PmRect* rect, PmPoint* border);
  pm::Ref<PmFramesCollection> addBorder(PmPoint* border) override;
  void destroy() override;
  // The first frame, or null.
  PmFrame* get_frame() const;
};
