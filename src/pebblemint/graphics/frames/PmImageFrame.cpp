/*
 * Wraps one picture, region or empty size in a collection of a single frame. The factories narrow
 * their input down to a graphic and a rectangle or size, search the graphic's IMAGE collections
 * for a match, and build a new collection only on a miss. Because construction files the
 * collection with its graphic, a later search can find it. The border variants first fetch or
 * build an enlarged bitmap and then derive the bordered frame through addBorder.
 */
#include "pebblemint/graphics/frames/PmImageFrame.h"

#include <cmath>

#include "pebblemint/PmG.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/util/PmBitmapDataUtil.h"
#include "platform/display/BitmapData.h"

PM_CLASS_DEF(PmImageFrame, PmFramesCollection, "pebblemint.graphics.frames.PmImageFrame")

void PmImageFrame::construct(PmGraphic* parent, PmPoint* border) {
  PmFramesCollection::construct(parent, PmFrameCollectionType::IMAGE, border);
}

PmFrame* PmImageFrame::get_frame() const {
  return frames && !frames->empty() ? frames->front().get() : nullptr;
}

bool PmImageFrame::equals(PmRect* rect, PmPoint* b) {
  PmFrame* f = get_frame();
  // Without a frame or a border, as after destroy, nothing can match, so a collection in that
  // state is passed over by findFrame.
  if (!f || !f->frame || !border) return false;
  PmRect* r = f->frame;
  return PmFrame::sameCoordinate(r->x, rect->x) && PmFrame::sameCoordinate(r->y, rect->y) &&
         PmFrame::sameCoordinate(r->width, rect->width) && PmFrame::sameCoordinate(r->height, rect->height) &&
         PmFrame::sameCoordinate(border->x, b->x) && PmFrame::sameCoordinate(border->y, b->y);
}

PmImageFrame* PmImageFrame::findFrame(PmGraphic* graphic, PmRect* rect, PmPoint* border) {
  // A missing border means (0, 0). The borrowed point is returned after the loop, which is why a
  // match breaks out instead of returning at once.
  PmPoint* b = border ? border : PmPoint::get(0, 0);
  PmImageFrame* found = nullptr;
  for (auto& c : graphic->getFramesCollections(PmFrameCollectionType::IMAGE)) {
    auto* image = dynamic_cast<PmImageFrame*>(c.get());
    if (!image) continue;
    PmFrame* f = image->get_frame();
    // Empty frames have a zero rectangle, so without the type test a search for a zero rectangle
    // could return one.
    if (f && f->type != PmFrame::EMPTY && image->equals(rect, b)) {
      found = image;
      break;
    }
  }
  if (!border) b->put();
  return found;
}

PmImageFrame* PmImageFrame::findEmptyFrame(PmGraphic* graphic, PmRect* size) {
  for (auto& c : graphic->getFramesCollections(PmFrameCollectionType::IMAGE)) {
    auto* image = dynamic_cast<PmImageFrame*>(c.get());
    if (!image) continue;
    PmFrame* f = image->get_frame();
    // Sizes must be exactly equal here, without the tolerance that findFrame applies.
    if (f && f->type == PmFrame::EMPTY && f->sourceSize && f->sourceSize->x == size->width &&
        f->sourceSize->y == size->height)
      return image;
  }
  return nullptr;
}

pm::Ref<PmImageFrame> PmImageFrame::fromGraphic(PmGraphic* graphic, PmRect* region) {
  if (!graphic) return nullptr;
  PmImageFrame* found;
  if (region) {
    found = findFrame(graphic, region);
  } else {
    // The search only reads this rectangle, so it goes straight back to the pool. On a miss a
    // second one is taken, which the new frame keeps.
    PmRect* whole = PmRect::get(0, 0, graphic->width, graphic->height);
    found = findFrame(graphic, whole);
    whole->put();
  }
  if (found) return pm::Ref<PmImageFrame>(found);
  auto collection = pm::make<PmImageFrame>(graphic);
  if (region) {
    // A zero extent means up to the bitmap's edge: x 30 with width 0 in a graphic 100 wide becomes
    // width 70.
    if (region->width == 0) region->width = graphic->width - region->x;
    if (region->height == 0) region->height = graphic->height - region->y;
  } else {
    region = PmRect::get(0, 0, graphic->width, graphic->height);
  }
  collection->addSpriteSheetFrame(region);
  return collection;
}

pm::Ref<PmImageFrame> PmImageFrame::fromRectangle(const pm::Dynamic& source, PmRect* region) {
  pm::Ref<PmGraphic> graphic = PmG::bitmap->add(source);
  return fromGraphic(graphic.get(), region);
}

pm::Ref<PmImageFrame> PmImageFrame::fromImage(const pm::Dynamic& source) {
  return fromRectangle(source, nullptr);
}

pm::Ref<PmImageFrame> PmImageFrame::fromFrame(PmFrame* source) {
  PmGraphic* graphic = source->parent.get();
  if (!graphic || !source->frame) return nullptr;
  if (PmImageFrame* found = findFrame(graphic, source->frame)) return pm::Ref<PmImageFrame>(found);
  auto collection = pm::make<PmImageFrame>(graphic);
  PmRect* r = source->frame;
  // The rectangle is copied because the new frame takes ownership and clamps it in place. Only the
  // stored region carries over: the new frame is upright and untrimmed whatever the source's
  // angle, flips or offset.
  collection->addSpriteSheetFrame(PmRect::get(r->x, r->y, r->width, r->height));
  return collection;
}

pm::Ref<PmImageFrame> PmImageFrame::fromEmptyFrame(PmGraphic* graphic, PmRect* size) {
  if (!graphic || !size) return nullptr;
  if (PmImageFrame* found = findEmptyFrame(graphic, size)) return pm::Ref<PmImageFrame>(found);
  auto collection = pm::make<PmImageFrame>(graphic);
  // The size is only read, both in the search and here, so it stays the caller's in every case.
  collection->addEmptyFrame(size);
  return collection;
}

pm::Ref<PmImageFrame> PmImageFrame::fromBitmapAddSpacesAndBorders(const pm::Dynamic& source, PmPoint* border,
                                                                  PmRect* region) {
  pm::Ref<PmGraphic> graphic = PmG::bitmap->add(source);
  if (!graphic) return nullptr;
  // The key combines the source key, border and region, so a repeated request finds the enlarged
  // bitmap and skips the pixel work.
  std::string key =
      BitmapFrontEnd::getKeyWithSpacesAndBorders(graphic->key.value_or(""), nullptr, nullptr, border, region);
  pm::Ref<PmGraphic> bordered = PmG::bitmap->get(key);
  if (!bordered) {
    auto bitmap = PmBitmapDataUtil::addSpacesAndBorders(graphic->bitmap, nullptr, nullptr, border, region);
    bordered = PmG::bitmap->add(bitmap, false, key);
  }
  // The region was already applied when the enlarged bitmap was made, so that bitmap is used
  // whole.
  auto whole = fromGraphic(bordered.get(), nullptr);
  if (!whole) return nullptr;
  return pm::Ref<PmImageFrame>(dynamic_cast<PmImageFrame*>(whole->addBorder(border).get()));
}

pm::Ref<PmImageFrame> PmImageFrame::fromFrameAddSpacesAndBorders(PmFrame* frame, PmPoint* border) {
  // Painting gives the frame a bitmap of its own, so the border is laid round this picture alone
  // and not round its whole graphic.
  auto bitmap = frame->paint();
  return fromBitmapAddSpacesAndBorders(pm::Dynamic(bitmap), border, nullptr);
}

pm::Ref<PmFramesCollection> PmImageFrame::addBorder(PmPoint* b) {
  PmFrame* f = get_frame();
  PmGraphic* graphic = parent.get();
  if (!f || !f->frame || !graphic || !border) return nullptr;
  // Borders accumulate: an existing border of 2 plus 1 gives 3. The total identifies the
  // collection, while the frame below receives only the increment, since it already carries the
  // earlier border.
  PmPoint* total = PmPoint::get(border->x + b->x, border->y + b->y);
  if (PmImageFrame* found = findFrame(graphic, f->frame, total)) {
    // A hit leaves the total unused, so it returns to the pool; on a miss the new collection takes
    // it as its border.
    total->put();
    return pm::Ref<PmFramesCollection>(found);
  }
  auto collection = pm::make<PmImageFrame>(graphic, total);
  collection->pushFrame(f->setBorderTo(b));
  return collection;
}

void PmImageFrame::destroy() {
  PmFramesCollection::destroy();
}
