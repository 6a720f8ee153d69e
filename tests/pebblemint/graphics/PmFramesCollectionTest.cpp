/*
 * Exercises the container that holds a graphic's frames: how it is filed with the graphic, how
 * names and indexes find frames, how rectangles are clamped to the bitmap, and what is left after
 * destruction. Frames enter either ready made through pushFrame or built from a rectangle by the
 * add methods, and a name already present yields the stored frame instead of a second one. The
 * graphic is 10 x 10, so the clamped numbers can be checked by eye.
 */
#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "core/Error.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/graphics/frames/PmFramesCollection.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "platform/display/BitmapData.h"

using platform::BitmapData;

namespace {
class PmFramesCollectionTest : public GraphicsTest {
 protected:
  pm::Ref<PmGraphic> graphic = pm::make<PmGraphic>(std::nullopt, BitmapData::create(10, 10));
  // The name is the key for duplicate checks, so two calls with the same name give separate frames
  // that compete for one place.
  pm::Ref<PmFrame> named(const char* name) {
    auto f = pm::make<PmFrame>(graphic.get());
    f->name = name;
    f->set_frame(PmRect::get(0, 0, 1, 1));
    return f;
  }
};
}  // namespace

TEST_F(PmFramesCollectionTest, FilingBorderAndNames) {
  auto untyped = pm::make<PmFramesCollection>(graphic.get());
  EXPECT_EQ(untyped->border->x, 0);
  EXPECT_EQ(untyped->border->y, 0);
  // A collection without a type is not filed with the graphic. With a type it files itself on
  // construction, and a separately built USER("u") finds it because such keys compare by their
  // text.
  EXPECT_TRUE(graphic->frameCollections->empty());
  auto typed = pm::make<PmFramesCollection>(graphic.get(), PmFrameCollectionType::USER("u"));
  EXPECT_EQ(graphic->getFramesCollections(PmFrameCollectionType::USER("u")).size(), 1u);

  PmFrame* first = typed->pushFrame(named("a"));
  // The second "a" is dropped and the stored frame returned, so callers must use the result and
  // not the frame they passed in.
  EXPECT_EQ(typed->pushFrame(named("a")), first);
  EXPECT_EQ(typed->get_numFrames(), 1);
  auto u1 = pm::make<PmFrame>(graphic.get());
  auto u2 = pm::make<PmFrame>(graphic.get());
  // Frames without a name are exempt from the duplicate check: both are stored, and a lookup
  // without a name gives the first, at index 1.
  typed->pushFrame(u1);
  typed->pushFrame(u2);
  EXPECT_EQ(typed->get_numFrames(), 3);
  EXPECT_EQ(typed->getByName("a"), first);
  EXPECT_EQ(typed->getByName("b"), nullptr);
  EXPECT_EQ(typed->getIndexByName(std::nullopt), 1);
  EXPECT_EQ(typed->getIndexByName(std::string("a")), 0);
  EXPECT_EQ(typed->getIndexByName(std::string("zz")), -1);
  EXPECT_EQ(typed->getFrameIndex(u2.get()), 2);
  EXPECT_EQ(typed->getByIndex(-1), nullptr);
  EXPECT_EQ(typed->getByIndex(3), nullptr);
  EXPECT_THROW(typed->addBorder(nullptr), pm::Error);
  EXPECT_EQ(typed->toString(), "(frames: [(name: a),(name: null),(name: null)] | type: USER(u))");
}

TEST_F(PmFramesCollectionTest, ClampingSpriteSheetAndAtlasFrames) {
  auto c = pm::make<PmFramesCollection>(graphic.get(), PmFrameCollectionType::ATLAS);
  // The left edge moves from -5 to 0 and the width is cut to the bitmap's 10. The source size
  // follows the clamped rectangle, not the requested one.
  PmFrame* cell = c->addSpriteSheetFrame(PmRect::get(-5, 0, 20, 10));
  EXPECT_EQ(cell->frame->x, 0);
  EXPECT_EQ(cell->frame->width, 10);
  EXPECT_EQ(cell->sourceSize->x, 10);
  EXPECT_EQ(cell->sourceSize->y, 10);

  // A rectangle wholly to the right of the bitmap collapses onto its edge: x goes from 12 to 10
  // and the width to 0, while the height, which fits, stays 5.
  PmFrame* right =
      c->addAtlasFrame(PmRect::get(12, 2, 5, 5), PmPoint::get(5, 5), PmPoint::get(0, 0), std::string("r"));
  EXPECT_EQ(right->frame->x, 10);
  EXPECT_EQ(right->frame->width, 0);
  EXPECT_EQ(right->frame->height, 5);
  // Name taken: the stored frame; the given objects stay with the caller.
  PmRect* rect = PmRect::get(0, 0, 2, 2);
  PmPoint* size = PmPoint::get(2, 2);
  PmPoint* offset = PmPoint::get(0, 0);
  EXPECT_EQ(c->addAtlasFrame(rect, size, offset, std::string("r")), right);
  EXPECT_FALSE(size->_inPool);
  EXPECT_FALSE(offset->_inPool);
  rect->put();
  size->put();
  offset->put();

  // Comparisons with NaN are false, so clamping by comparison alone could let it through; it has
  // to come out as 0.
  PmRect* nan = PmRect::get(std::nan(""), 3, 4, 4);
  c->checkFrame(nan);
  EXPECT_EQ(nan->x, 0);
  nan->put();

  PmRect* emptySize = PmRect::get(0, 0, 7, 8);
  PmFrame* empty = c->addEmptyFrame(emptySize);
  EXPECT_EQ(empty->type, PmFrame::EMPTY);
  EXPECT_EQ(empty->frame->width, 0);
  EXPECT_EQ(empty->sourceSize->x, 7);
  // Index 2 follows the sheet cell and the atlas frame, which also shows that the refused
  // duplicate added nothing.
  EXPECT_EQ(c->getFrameIndex(empty), 2);
  emptySize->put();
}

TEST_F(PmFramesCollectionTest, DestroyLeavesTheCollectionFiled) {
  auto c = pm::make<PmFramesCollection>(graphic.get(), PmFrameCollectionType::FONT);
  // This reference keeps the frame object alive past destroy(), so its cleared rectangle can be
  // read afterwards.
  pm::Ref<PmFrame> f(c->addSpriteSheetFrame(PmRect::get(0, 0, 4, 4)));
  c->destroy();
  EXPECT_EQ(c->frames, nullptr);
  EXPECT_EQ(c->framesHash, nullptr);
  EXPECT_EQ(c->parent.get(), nullptr);
  EXPECT_FALSE(c->type);
  EXPECT_EQ(c->border, nullptr);
  EXPECT_EQ(f->frame, nullptr);
  // destroy() does not unfile the collection, so code walking the graphic's lists can meet a
  // destroyed one. Lookups therefore have to cope with frames being null, answering null and 0.
  EXPECT_EQ(graphic->getFramesCollections(PmFrameCollectionType::FONT).size(), 1u);
  EXPECT_EQ(c->getByIndex(0), nullptr);
  EXPECT_EQ(c->get_numFrames(), 0);
  c->destroy();
}
