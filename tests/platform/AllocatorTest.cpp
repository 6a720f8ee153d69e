// The allocator's settings: a large block is a mapping of its own that goes back to the system
// when freed, also after a first large block was freed (the C library would otherwise raise its
// limit and keep the next ones in the heap); free heap pages can be handed back. Checked through
// the allocator's own figures; skipped where they are not kept (sanitizer builds replace the
// allocator).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/system/Allocator.h"

using platform::Allocator;

namespace {

bool figuresKept() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return false;
#else
  return Allocator::figures().inUse > 0;
#endif
}

// A block written through, so the compiler keeps the allocation.
void* touchedBlock(size_t bytes) {
  void* p = std::malloc(bytes);
  std::memset(p, 1, bytes);
  return p;
}

}  // namespace

TEST(AllocatorTest, LargeFreedBlocksGoBackToTheSystem) {
  if (!figuresKept()) GTEST_SKIP() << "the allocator's figures are not kept in this build";
  Allocator::configure();
  // Sizes in the order a session frees and decodes music tracks: a large one, then smaller ones
  // that the library's own rule would have put in the heap after the first was freed.
  for (size_t megabytes : {16, 8, 4, 1}) {
    const size_t bytes = megabytes << 20;
    const auto before = Allocator::figures();
    void* block = touchedBlock(bytes);
    const auto held = Allocator::figures();
    EXPECT_GE(held.mapped, before.mapped + bytes) << megabytes << " MB";
    std::free(block);
    const auto after = Allocator::figures();
    EXPECT_LT(after.mapped, held.mapped) << megabytes << " MB";
    EXPECT_LT(after.free, before.free + bytes / 2) << megabytes << " MB: kept by the heap";
  }
  // Blocks under the limit come from the heap; once freed, releasing the free pages keeps the
  // figures consistent (nothing in use is lost).
  void* small = touchedBlock(Allocator::LARGE_BLOCK / 2);
  const size_t inUse = Allocator::figures().inUse;
  std::free(small);
  Allocator::releaseFreePages();
  EXPECT_LE(Allocator::figures().inUse, inUse);
  EXPECT_GT(Allocator::residentKilobytes(), 0);
}
