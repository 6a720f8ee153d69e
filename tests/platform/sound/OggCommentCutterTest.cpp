// The cut of Vorbis comment headers while a stream is read: a header of any size leaves a small
// one with the title and artist, the pages after it renumbered so that the stream decodes to the
// very samples of the original; a header that is not valid stays so; damage is skipped as a whole
// decode skips it; chains of any length read through; a link's first pages past a limit are dropped.
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cstring>

#include "platform/sound/AudioTestFiles.h"
#include "platform/sound/OggCommentCutter.h"
#include "platform/sound/PcmBuffer.h"

using platform::OggCommentCutter;
using platform::PcmBuffer;
using namespace soundtest;

namespace {

struct CutOutcome {
  std::vector<uint8_t> bytes;
  bool failed = false;
  bool damaged = false;
  uint64_t skipped = 0, dropped = 0;
};

CutOutcome cutAll(const std::vector<uint8_t>& in, size_t piece) {
  MemorySource source(in, piece);
  OggCommentCutter cutter(source);
  CutOutcome o;
  uint8_t buf[4096];
  for (long n; (n = cutter.read(buf, sizeof buf)) != 0;) {
    if (n < 0) {
      o.failed = true;
      break;
    }
    o.bytes.insert(o.bytes.end(), buf, buf + n);
  }
  o.damaged = cutter.damaged();
  o.skipped = cutter.skippedBytes();
  o.dropped = cutter.droppedPages();
  return o;
}

// Whether two decodes hold the very same frames.
void expectSameSamples(const std::shared_ptr<const PcmBuffer>& a, const std::shared_ptr<const PcmBuffer>& b) {
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  ASSERT_EQ(a->frames(), b->frames());
  bool same = true;
  for (size_t f = 0; f < a->frames() && same; ++f) same = a->left(f) == b->left(f) && a->right(f) == b->right(f);
  EXPECT_TRUE(same);
}

}  // namespace

TEST(OggCommentCutter, LeavesASmallHeaderAndTheVerySamples) {
  struct Case {
    const char* name;
    Comments comments;
    size_t atMost;         // bytes the cut stream may have more than the tone without comments
    bool chained = false;  // the file twice, one stream after the other
  };
  const Case cases[] = {
      {"no comments", {}, 64},
      {"a small title and artist", {{"TITLE", "Pebble Song"}, {"ARTIST", "The Glurbs"}}, 64},
      {"a title of 2 MB", {{"TITLE", std::string(2 << 20, 'q')}}, OggCommentCutter::KEEP + 64},
      {"a comment of 1 MB beside the title", {{"LYRICS", std::string(1 << 20, 'l')}, {"TITLE", "t"}}, 64},
      {"two chained streams, each with a title of 1 MB",
       {{"TITLE", std::string(1 << 20, 'c')}},
       2 * (OggCommentCutter::KEEP + 64),
       true},
  };
  const std::vector<uint8_t> bare = oggTone(1.0, 44100, 2, {}, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> ogg = oggTone(1.0, 44100, 2, c.comments, true);
    if (c.chained) {
      const std::vector<uint8_t> once = ogg;
      ogg.insert(ogg.end(), once.begin(), once.end());
    }
    auto whole = PcmBuffer::decode(ogg.data(), ogg.size());
    ASSERT_TRUE(whole);
    for (size_t piece : {size_t(5), size_t(1) << 20}) {
      CutOutcome o = cutAll(ogg, piece);
      ASSERT_FALSE(o.failed);
      EXPECT_LE(o.bytes.size(), (c.chained ? 2 : 1) * bare.size() + c.atMost);
      auto cut = PcmBuffer::decode(o.bytes.data(), o.bytes.size());
      ASSERT_TRUE(cut);
      ASSERT_EQ(cut->frames(), whole->frames());
      bool same = true;
      for (size_t f = 0; f < whole->frames() && same; ++f)
        same = cut->left(f) == whole->left(f) && cut->right(f) == whole->right(f);
      EXPECT_TRUE(same);
    }
  }
}

TEST(OggCommentCutter, InvalidHeadersStayInvalidDamageIsSkippedAndHugeSetupsEndTheRead) {
  const std::vector<uint8_t> ogg = oggTone(1.0, 44100, 2, {{"TITLE", "abc"}}, true);
  const std::vector<size_t> pages = oggPages(ogg);
  ASSERT_GT(pages.size(), 4u);
  // The comment header opens the second page's body: "\x03vorbis", the vendor's length, ...
  const size_t comment = pages[1] + 27 + ogg[pages[1] + 26];
  ASSERT_EQ(std::memcmp(&ogg[comment], "\x03vorbis", 7), 0);
  const uint32_t vendor = ogg[comment + 7] | (ogg[comment + 8] << 8);
  std::vector<uint8_t> manyComments = ogg;
  manyComments[comment + 11 + vendor + 1] = 0x7F;  // a count of comments past the header's end
  resum(manyComments);
  std::vector<uint8_t> noFraming = ogg;
  const size_t framing = comment + 11 + vendor + 4 + 4 + 9;  // after the one comment "TITLE=abc"
  noFraming[framing] = 0;
  resum(noFraming);
  std::vector<uint8_t> badSum = ogg;
  badSum[pages[2] + 40] ^= 0x10;
  std::vector<uint8_t> junk = ogg;
  junk.insert(junk.begin() + static_cast<std::ptrdiff_t>(pages[2]), {'j', 'u', 'n', 'k'});
  const std::vector<uint8_t> hugeSetup = oggWithHugeSetup(ogg);
  enum class Then { Refused, Skipped, Damaged };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    Then then;
    uint64_t skipped = 0;  // bytes
  };
  const Case cases[] = {
      {"a count of comments past the end", manyComments, Then::Refused},
      {"no framing bit", noFraming, Then::Refused},
      {"a page whose checksum does not hold", badSum, Then::Skipped, pages[3] - pages[2]},
      {"bytes between pages", junk, Then::Skipped, 4},
      {"a setup header of 1.3 MB", hugeSetup, Then::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CutOutcome o = cutAll(c.bytes, 333);
    EXPECT_EQ(o.damaged, c.then == Then::Damaged);
    EXPECT_EQ(o.failed, c.then == Then::Damaged);
    if (c.then == Then::Refused) {
      // Refused whole, as after the cut.
      EXPECT_EQ(PcmBuffer::decode(c.bytes.data(), c.bytes.size()), nullptr);
      EXPECT_EQ(PcmBuffer::decode(o.bytes.data(), o.bytes.size()), nullptr);
    }
    if (c.then == Then::Skipped) {
      EXPECT_EQ(o.skipped, c.skipped);
      expectSameSamples(PcmBuffer::decode(c.bytes.data(), c.bytes.size()),
                        PcmBuffer::decode(o.bytes.data(), o.bytes.size()));
    }
  }
}

TEST(OggCommentCutter, ChainsOfAnyLengthWithoutEndPagesReadThroughWhateverTheirComments) {
  // Every link forgets the one before: however many links, and whether or not their pages need
  // renumbering (a comment header over many pages), none stays counted against MAX_STREAMS.
  struct Case {
    const char* name;
    Comments comments;
  };
  const Case cases[] = {
      {"a small title", {{"TITLE", "Pebble Song"}}},
      {"a comment header over many pages", {{"COMMENT", std::string(70000, 'c')}, {"TITLE", "Big"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> link = oggTone(0.05, 44100, 2, c.comments);
    std::vector<uint8_t> chain;
    const uint32_t links = OggCommentCutter::MAX_STREAMS + 4;
    for (uint32_t serial = 1; serial <= links; ++serial) {
      const std::vector<uint8_t> one = asLink(link, serial, false);
      chain.insert(chain.end(), one.begin(), one.end());
    }
    const CutOutcome o = cutAll(chain, 4096);
    EXPECT_FALSE(o.damaged);
    EXPECT_FALSE(o.failed);
    EXPECT_EQ(o.dropped, 0u);
    EXPECT_LT(o.bytes.size(), links * oggTone(0.05).size() + links * 64);
    expectSameSamples(PcmBuffer::decode(chain.data(), chain.size()), PcmBuffer::decode(o.bytes.data(), o.bytes.size()));
  }
}

TEST(OggCommentCutter, DropsFirstPagesPastTheLimitOfALink) {
  // A song whose link begins with 500 other streams' first pages as well: the reader passes
  // MAX_STREAMS first pages in all and drops the rest, and the song is the same; the next link
  // begins afresh.
  const std::vector<uint8_t> song = oggTone(0.2, 44100, 2, {{"TITLE", "Song"}});
  const std::vector<size_t> pages = oggPages(song);
  auto flooded = [&](uint32_t serial, uint32_t others) {
    const std::vector<uint8_t> link = asLink(song, serial);
    std::vector<uint8_t> out(link.begin(), link.begin() + static_cast<std::ptrdiff_t>(pages[1]));
    for (uint32_t i = 0; i < 500; ++i) {
      const std::vector<uint8_t> other = oggPage(2, others + i, 0, {3}, {'o', 't', 'h'});
      out.insert(out.end(), other.begin(), other.end());
    }
    out.insert(out.end(), link.begin() + static_cast<std::ptrdiff_t>(pages[1]), link.end());
    return out;
  };
  std::vector<uint8_t> twice = flooded(1, 10000);
  const std::vector<uint8_t> next = flooded(2, 20000);
  twice.insert(twice.end(), next.begin(), next.end());
  const CutOutcome o = cutAll(twice, 1000);
  EXPECT_FALSE(o.failed);
  EXPECT_EQ(o.dropped, 2 * (500 - (OggCommentCutter::MAX_STREAMS - 1)));
  expectSameSamples(PcmBuffer::decode(twice.data(), twice.size()), PcmBuffer::decode(o.bytes.data(), o.bytes.size()));
}
