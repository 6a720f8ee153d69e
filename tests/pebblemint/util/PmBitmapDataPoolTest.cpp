/*
 * Exercises the shared bitmap pool through its static calls: put() hands a bitmap in, get() takes
 * out a fitting one or makes a new one, and length, head() and tail() expose the linked list that
 * holds the spares. Because that state is static, the fixture empties the pool and sets a limit of
 * 8 around each test. Comparing references tells a reused bitmap from a new one, while pixel
 * values show whether a fill was applied and how far it reached.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pebblemint/util/PmBitmapDataPool.h"
#include "platform/display/BitmapData.h"

using platform::BitmapData;

namespace {
class PmBitmapDataPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PmBitmapDataPool::clear();
    PmBitmapDataPool::set_maxLength(8);
  }
  void TearDown() override {
    // Some tests lower the limit to 2, 1 or 0, so both contents and limit are put back for
    // whatever uses the pool next in this process.
    PmBitmapDataPool::clear();
    PmBitmapDataPool::set_maxLength(8);
  }
  // The default fill differs from the white of a new pool bitmap and from the colours the tests
  // ask for, so finding it proves that old pixels survived.
  static pm::Ref<BitmapData> bmd(int w, int h, bool transparent = true, uint32_t fill = 0xFF112233u) {
    return BitmapData::create(w, h, transparent, fill);
  }
  // The list seen from both ends agrees with `length`.
  static void expectConsistent() {
    int forward = 0;
    // Starting from null also checks that the head has no prev; after the walk this is the final
    // node, or null for an empty list, which tail() must match.
    PmBitmapDataPoolNode* last = nullptr;
    for (PmBitmapDataPoolNode* n = PmBitmapDataPool::head(); n; n = n->next.get()) {
      EXPECT_EQ(n->prev, last);
      last = n;
      ++forward;
    }
    EXPECT_EQ(forward, PmBitmapDataPool::length);
    EXPECT_EQ(PmBitmapDataPool::tail(), last);
  }
};
}  // namespace

TEST_F(PmBitmapDataPoolTest, EmptyPoolMakesNewBitmapsFilledWhiteOrWithTheColour) {
  auto a = PmBitmapDataPool::get(16, 16);
  EXPECT_EQ(a->width(), 16);
  EXPECT_EQ(a->height(), 16);
  EXPECT_TRUE(a->transparent());
  EXPECT_EQ(a->getPixel32(5, 5), 0xFFFFFFFFu);
  // A fill of 0 is a real colour, distinct from passing none: it must give clear pixels, not
  // white.
  auto b = PmBitmapDataPool::get(16, 16, true, 0u);
  EXPECT_EQ(b->getPixel32(5, 5), 0x00000000u);
  auto c = PmBitmapDataPool::get(4, 3, false);
  EXPECT_FALSE(c->transparent());
  EXPECT_EQ(PmBitmapDataPool::length, 0);
}

TEST_F(PmBitmapDataPoolTest, HandsOutLargerBitmapsUnlessExactSizeIsAsked) {
  auto big = bmd(32, 32);
  PmBitmapDataPool::put(big);
  EXPECT_EQ(PmBitmapDataPool::length, 1);
  // The 32 x 32 spare would fit, but the last argument demands the exact size, so it stays pooled
  // for the next request.
  auto exact = PmBitmapDataPool::get(16, 16, true, std::nullopt, true);
  EXPECT_NE(exact, big);
  EXPECT_EQ(exact->width(), 16);
  EXPECT_EQ(PmBitmapDataPool::length, 1);
  auto got = PmBitmapDataPool::get(16, 16);
  EXPECT_EQ(got, big);
  EXPECT_EQ(PmBitmapDataPool::length, 0);
  EXPECT_EQ(got->getPixel32(20, 20), 0xFF112233u);  // old pixels kept without a fill colour
  expectConsistent();
  // Too small on either axis: a new one.
  PmBitmapDataPool::put(big);
  auto tall = PmBitmapDataPool::get(16, 40);
  EXPECT_NE(tall, big);
  EXPECT_EQ(PmBitmapDataPool::length, 1);
}

TEST_F(PmBitmapDataPoolTest, TransparencyMustMatch) {
  auto opaque = bmd(32, 32, false);
  PmBitmapDataPool::put(opaque);
  EXPECT_NE(PmBitmapDataPool::get(8, 8, true), opaque);
  auto transparent = bmd(32, 32, true);
  PmBitmapDataPool::put(transparent);
  // The transparent bitmap is now in front, so the search has to step past it to reach the opaque
  // one left behind by the earlier mismatch.
  EXPECT_EQ(PmBitmapDataPool::get(8, 8, false), opaque);
  EXPECT_EQ(PmBitmapDataPool::get(8, 8, true), transparent);
}

TEST_F(PmBitmapDataPoolTest, MostRecentlyReturnedFirstAndFillOnlyTheAskedArea) {
  auto first = bmd(32, 32), second = bmd(32, 32);
  PmBitmapDataPool::put(first);
  PmBitmapDataPool::put(second);
  auto got = PmBitmapDataPool::get(16, 16, true, 0x80FF0000u);
  EXPECT_EQ(got, second);
  EXPECT_EQ(got->getPixel32(0, 0), 0x80FF0000u);
  EXPECT_EQ(got->getPixel32(15, 15), 0x80FF0000u);
  // The fill covers 0 to 15 on both axes; these two are the first pixels beyond it to the right
  // and below.
  EXPECT_EQ(got->getPixel32(16, 15), 0xFF112233u);
  EXPECT_EQ(got->getPixel32(15, 16), 0xFF112233u);
  EXPECT_EQ(PmBitmapDataPool::get(16, 16), first);
  EXPECT_EQ(PmBitmapDataPool::length, 0);
  EXPECT_EQ(PmBitmapDataPool::head(), nullptr);
  EXPECT_EQ(PmBitmapDataPool::tail(), nullptr);
}

TEST_F(PmBitmapDataPoolTest, TakingAMiddleNodeKeepsTheListLinked) {
  auto a = bmd(8, 8), b = bmd(64, 64), c = bmd(8, 8);
  PmBitmapDataPool::put(a);
  PmBitmapDataPool::put(b);
  PmBitmapDataPool::put(c);
  // From the head the order is c, b, a. Only b can hold 40 x 40, so it is unlinked from between
  // two nodes.
  EXPECT_EQ(PmBitmapDataPool::get(40, 40), b);
  expectConsistent();
  EXPECT_EQ(PmBitmapDataPool::get(8, 8), c);
  EXPECT_EQ(PmBitmapDataPool::get(8, 8), a);
  expectConsistent();
}

TEST_F(PmBitmapDataPoolTest, EvictsAndDisposesTheLeastRecentlyReturned) {
  std::vector<pm::Ref<BitmapData>> all;
  for (int i = 0; i < 9; ++i) {
    all.push_back(bmd(4, 4));
    PmBitmapDataPool::put(all.back());
  }
  EXPECT_EQ(PmBitmapDataPool::length, 8);
  // The ninth put exceeds the limit of 8 and pushes out the bitmap that was returned first.
  EXPECT_TRUE(all[0]->disposed());
  for (int i = 1; i < 9; ++i) EXPECT_FALSE(all[i]->disposed());
  expectConsistent();

  // Lowering the limit evicts at once, without waiting for a put: from all[1] to all[8], the six
  // oldest go and the last two stay.
  PmBitmapDataPool::set_maxLength(2);
  EXPECT_EQ(PmBitmapDataPool::length, 2);
  for (int i = 1; i < 7; ++i) EXPECT_TRUE(all[i]->disposed()) << i;
  EXPECT_FALSE(all[7]->disposed());
  EXPECT_FALSE(all[8]->disposed());
  expectConsistent();
  EXPECT_EQ(PmBitmapDataPool::set_maxLength(2), 2);
  EXPECT_EQ(PmBitmapDataPool::length, 2);

  PmBitmapDataPool::set_maxLength(1);
  auto last = bmd(4, 4);
  // With room for one, this put evicts all[8], and the single node left must serve as both head
  // and tail.
  PmBitmapDataPool::put(last);
  EXPECT_TRUE(all[8]->disposed());
  EXPECT_EQ(PmBitmapDataPool::length, 1);
  EXPECT_EQ(PmBitmapDataPool::head()->bmd, last);
  EXPECT_EQ(PmBitmapDataPool::tail()->bmd, last);
}

TEST_F(PmBitmapDataPoolTest, ClearDisposesEverything) {
  auto a = bmd(16, 16), b = bmd(16, 16);
  PmBitmapDataPool::put(a);
  PmBitmapDataPool::put(b);
  PmBitmapDataPool::clear();
  EXPECT_TRUE(a->disposed());
  EXPECT_TRUE(b->disposed());
  EXPECT_EQ(PmBitmapDataPool::length, 0);
  EXPECT_EQ(PmBitmapDataPool::head(), nullptr);
  // Disposed bitmaps must never be handed out again, so a request of the same size gets a fresh
  // one.
  auto c = PmBitmapDataPool::get(16, 16);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
}

TEST_F(PmBitmapDataPoolTest, NullAndAlreadyPooledBitmapsAreIgnored) {
  PmBitmapDataPool::put(nullptr);
  EXPECT_EQ(PmBitmapDataPool::length, 0);
  auto a = bmd(16, 16);
  PmBitmapDataPool::put(a);
  // A second node for the same bitmap would let two callers receive it and draw over each other.
  PmBitmapDataPool::put(a);
  EXPECT_EQ(PmBitmapDataPool::length, 1);
  expectConsistent();
  // Handed out once only: the second request gets a new bitmap.
  EXPECT_EQ(PmBitmapDataPool::get(16, 16), a);
  EXPECT_NE(PmBitmapDataPool::get(16, 16), a);
}

TEST_F(PmBitmapDataPoolTest, NoRoomKeepsNothing) {
  PmBitmapDataPool::set_maxLength(0);
  auto a = bmd(16, 16);
  PmBitmapDataPool::put(a);
  EXPECT_EQ(PmBitmapDataPool::length, 0);
  // With a limit of 0 the bitmap is disposed during put() itself, so a caller can't go on using
  // one it has returned.
  EXPECT_TRUE(a->disposed());
  EXPECT_EQ(PmBitmapDataPool::head(), nullptr);
}
