/*
 * Exercises collections that hold a single frame, above all when a repeated request returns the
 * existing collection and when it builds another. The cases ask a factory for a collection, repeat
 * the request and compare pointers. Points and rectangles come from pools: those a test reuses go
 * back with put(), while temporaries are left to the factory. The last case runs the other way,
 * painting a frame into a graphic of its own that is found again by key.
 */
#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/graphics/frames/PmImageFrame.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/system/frontEnds/DebuggerFrontEnd.h"
#include "platform/display/BitmapData.h"

using platform::BitmapData;

namespace {
class PmImageFrameTest : public GraphicsTest {};
}  // namespace

TEST_F(PmImageFrameTest, OneCollectionPerRegion) {
  auto g = PmG::bitmap->create(32, 16, 0xFFFFFFFFu);
  auto whole = PmImageFrame::fromGraphic(g.get());
  EXPECT_EQ(PmImageFrame::fromGraphic(g.get()), whole);
  EXPECT_EQ(g->get_imageFrame(), whole.get());
  PmFrame* f = whole->get_frame();
  EXPECT_EQ(f->frame->width, 32);
  EXPECT_EQ(f->frame->height, 16);
  EXPECT_EQ(f->angle, 0);
  EXPECT_EQ(whole->border->x, 0);

  // A zero size means the rest of the graphic from that corner, and the factory writes it into the
  // caller's rectangle: 32 - 8 = 24 wide and 16 - 8 = 8 high. The frame then holds this very
  // object, so the test must not put it back.
  PmRect* zero = PmRect::get(8, 8, 0, 0);
  auto a = PmImageFrame::fromGraphic(g.get(), zero);
  EXPECT_EQ(zero->width, 24);
  EXPECT_EQ(zero->height, 8);
  EXPECT_EQ(a->get_frame()->frame, zero);
  auto b = PmImageFrame::fromGraphic(g.get(), PmRect::get(8, 8, 0, 0));
  EXPECT_NE(a, b);  // zero-size requests never hit

  // Regions match within a small tolerance, so a difference of 5e-8 still hits. Both a and b cover
  // this region by now, and the earlier one is returned.
  PmRect* nearly = PmRect::get(8 + 5e-8, 8, 24, 8 - 5e-8);
  EXPECT_EQ(PmImageFrame::fromGraphic(g.get(), nearly), a);
  nearly->put();
  EXPECT_EQ(PmImageFrame::fromGraphic(nullptr), nullptr);
}

TEST_F(PmImageFrameTest, EmptyFramesBySize) {
  auto g = PmG::bitmap->create(8, 8, 0xFFFFFFFFu);
  // Larger than the 8 by 8 graphic, because an empty frame carries only a size and reads no
  // pixels.
  PmRect* s1 = PmRect::get(0, 0, 16, 16);
  auto e1 = PmImageFrame::fromEmptyFrame(g.get(), s1);
  EXPECT_EQ(PmImageFrame::fromEmptyFrame(g.get(), s1), e1);
  PmRect* s2 = PmRect::get(0, 0, 16, 17);
  EXPECT_NE(PmImageFrame::fromEmptyFrame(g.get(), s2), e1);
  // findFrame never returns an empty collection.
  PmRect* zero = PmRect::get(0, 0, 0, 0);
  EXPECT_EQ(PmImageFrame::findFrame(g.get(), zero), nullptr);
  EXPECT_EQ(PmImageFrame::fromEmptyFrame(nullptr, s1), nullptr);
  EXPECT_EQ(PmImageFrame::fromEmptyFrame(g.get(), nullptr), nullptr);
  for (PmRect* r : {s1, s2, zero}) r->put();
  PmPoint* weakSize = PmPoint::weak(4, 5);
  auto empty = g->getEmptyFrame(weakSize);
  EXPECT_EQ(empty->type, PmFrame::EMPTY);
  EXPECT_EQ(empty->sourceSize->y, 5);
  // A weak point is given back to its pool by the call that receives it, so the caller must not
  // put it again.
  EXPECT_TRUE(weakSize->_inPool);
}

TEST_F(PmImageFrameTest, FromFrameIsUprightAndShared) {
  auto g = PmG::bitmap->create(64, 32, 0xFFFFFFFFu);
  // Angle, flip, offset and a larger source size are set so that the test can show fromFrame
  // dropping them and taking over just the rectangle.
  auto turned = pm::make<PmFrame>(g.get(), 90, true);
  turned->set_frame(PmRect::get(40, 8, 10, 20));
  turned->offset->set(3, 4);
  turned->sourceSize->set(30, 20);
  auto image = PmImageFrame::fromFrame(turned.get());
  PmFrame* f = image->get_frame();
  EXPECT_EQ(f->angle, 0);
  EXPECT_FALSE(f->flipX);
  EXPECT_EQ(f->offset->x, 0);
  EXPECT_EQ(f->sourceSize->x, 10);
  EXPECT_NE(f->frame, turned->frame);
  EXPECT_EQ(PmImageFrame::fromGraphic(g.get(), PmRect::get(40, 8, 10, 20)), image);
  EXPECT_EQ(PmImageFrame::fromFrame(turned.get()), image);
}

TEST_F(PmImageFrameTest, AddBorder) {
  auto g = PmG::bitmap->create(16, 16, 0xFFFFFFFFu);
  auto whole = PmImageFrame::fromGraphic(g.get());
  PmPoint* none = PmPoint::get(0, 0);
  EXPECT_EQ(whole->addBorder(none).get(), whole.get());
  PmPoint* b = PmPoint::get(2, 1);
  auto bordered = pm::Ref<PmImageFrame>(dynamic_cast<PmImageFrame*>(whole->addBorder(b).get()));
  ASSERT_TRUE(bordered);
  EXPECT_EQ(bordered->border->x, 2);
  EXPECT_EQ(bordered->border->y, 1);
  // The border is cut from both sides: 16 - 2 * 2 = 12 wide and 16 - 2 * 1 = 14 high, starting at
  // (2, 1).
  EXPECT_EQ(bordered->get_frame()->frame->x, 2);
  EXPECT_EQ(bordered->get_frame()->frame->y, 1);
  EXPECT_EQ(bordered->get_frame()->frame->width, 12);
  EXPECT_EQ(bordered->get_frame()->frame->height, 14);
  EXPECT_NE(whole->addBorder(b).get(), bordered.get());  // every bordered request makes a new one
  none->put();
  b->put();
}

TEST_F(PmImageFrameTest, SpacesAndBordersGraphicIsCached) {
  auto src = BitmapData::create(16, 16, true, 0xFF123456u);
  PmPoint* border = PmPoint::get(1, 1);
  auto image = PmImageFrame::fromBitmapAddSpacesAndBorders(pm::Dynamic(src), border);
  ASSERT_TRUE(image);
  PmGraphic* bordered = image->parent;
  ASSERT_TRUE(bordered);
  EXPECT_EQ(bordered->width, 18);
  EXPECT_EQ(bordered->height, 18);
  EXPECT_EQ(bordered->bitmap->getPixel32(0, 0), 0xFF123456u);  // extruded corner
  std::string key = PmG::bitmap->findKeyForBitmap(src.get()).value();
  // The border is part of the key, so one source bitmap can have a separate cached graphic for
  // each border size.
  EXPECT_EQ(bordered->key, key + "_Border:1_1");
  PmFrame* f = image->get_frame();
  EXPECT_EQ(f->frame->x, 1);
  EXPECT_EQ(f->frame->width, 16);
  EXPECT_EQ(image->border->x, 1);
  auto again = PmImageFrame::fromBitmapAddSpacesAndBorders(pm::Dynamic(src), border);
  EXPECT_EQ(again->parent.get(), bordered);
  border->put();
}

TEST_F(PmImageFrameTest, GraphicFromFrameKeys) {
  auto g = PmG::bitmap->add(pm::Dynamic(BitmapData::create(32, 16, true, 0xFF00FF00u)), false,
                            std::string("a.png"));
  auto unnamed = pm::make<PmFrame>(g.get());
  unnamed->set_frame(PmRect::get(0, 0, 16, 16));
  unnamed->sourceSize->set(16, 16);
  unnamed->cacheFrameMatrix();
  auto painted = PmGraphic::fromFrame(unnamed.get());
  ASSERT_TRUE(painted);
  EXPECT_EQ(painted->key, "a.png:(x: 0 | y: 0 | w: 16 | h: 16)");
  EXPECT_EQ(painted->width, 16);
  EXPECT_EQ(painted->bitmap->getPixel32(15, 15), 0xFF00FF00u);
  EXPECT_EQ(PmGraphic::fromFrame(unnamed.get()), painted);
  EXPECT_FALSE(painted->assetsKey);

  // Fractions are rounded to the debugger's precision in the key.
  unnamed->frame->x = 1.23456;
  EXPECT_EQ(PmGraphic::fromFrame(unnamed.get())->key, "a.png:(x: 1.235 | y: 0 | w: 16 | h: 16)");
  // The precision is shared by the whole program, so it is restored before anything else builds a
  // key.
  int old = PmG::debugger->precision;
  PmG::debugger->precision = 1;
  EXPECT_EQ(PmGraphic::fromFrame(unnamed.get())->key, "a.png:(x: 1.2 | y: 0 | w: 16 | h: 16)");
  PmG::debugger->precision = old;

  unnamed->name = "run1";
  auto byName = PmGraphic::fromFrame(unnamed.get());
  EXPECT_EQ(byName->key, "a.png:run1");
  EXPECT_EQ(byName->get_imageFrame()->get_frame()->name, "run1");
  // The name reaches the frame but not the collection's lookup by name.
  EXPECT_EQ(byName->get_imageFrame()->getByName("run1"), nullptr);

  auto tiles = PmImageFrame::fromGraphic(g.get());
  EXPECT_EQ(PmGraphic::fromFrames(tiles.get()), g);
}
