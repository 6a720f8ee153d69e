// The cut of Vorbis comment headers while a stream is read: a header of any size leaves a small
// one with the title and artist, the pages after it renumbered so that the stream decodes to the
// very samples of the original; a header that is not valid stays so; a damaged page ends the read.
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
  return o;
}

// Sets the checksum of every page again (after a test changed a page's bytes).
void resum(std::vector<uint8_t>& ogg) {
  for (size_t at : oggPages(ogg)) {
    const long head = 27 + ogg[at + 26];
    long body = 0;
    for (long k = 0; k < ogg[at + 26]; ++k) body += ogg[at + 27 + static_cast<size_t>(k)];
    ogg_page page{&ogg[at], head, &ogg[at + static_cast<size_t>(head)], body};
    ogg_page_checksum_set(&page);
  }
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

TEST(OggCommentCutter, InvalidHeadersStayInvalidAndDamageEndsTheRead) {
  const std::vector<uint8_t> ogg = oggTone(0.5, 44100, 2, {{"TITLE", "abc"}});
  const std::vector<size_t> pages = oggPages(ogg);
  ASSERT_GT(pages.size(), 2u);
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
  // A setup header that goes on for 1.3 MB: the second page's last packet continued by 20 pages.
  std::vector<uint8_t> hugeSetup(ogg.begin(), ogg.begin() + static_cast<std::ptrdiff_t>(pages[2]));
  const size_t lastLacing = pages[1] + 27 + hugeSetup[pages[1] + 26] - 1;
  hugeSetup.insert(hugeSetup.end(), 255u - hugeSetup[lastLacing], 's');  // the page's last segment made whole
  hugeSetup[lastLacing] = 255;
  for (uint32_t seq = 2; seq < 22; ++seq) {
    std::vector<uint8_t> page{'O', 'g', 'g', 'S', 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (uint32_t v : {4321u, seq, 0u})
      for (int i = 0; i < 4; ++i) page.push_back(static_cast<uint8_t>(v >> (8 * i)));
    page.push_back(255);
    page.insert(page.end(), 255, 255);
    page.insert(page.end(), 255 * 255, 's');
    hugeSetup.insert(hugeSetup.end(), page.begin(), page.end());
  }
  resum(hugeSetup);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool decodes;  // after the cut
    bool damaged;
  };
  const Case cases[] = {
      {"a count of comments past the end", manyComments, false, false},
      {"no framing bit", noFraming, false, false},
      {"a page whose checksum does not hold", badSum, false, true},
      {"bytes between pages", junk, false, true},
      {"a setup header of 1.3 MB", hugeSetup, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CutOutcome o = cutAll(c.bytes, 333);
    EXPECT_EQ(o.damaged, c.damaged);
    EXPECT_EQ(o.failed, c.damaged);
    if (!c.damaged) {
      EXPECT_EQ(PcmBuffer::decode(c.bytes.data(), c.bytes.size()),
                nullptr);  // refused whole, as after the cut
      EXPECT_EQ(PcmBuffer::decode(o.bytes.data(), o.bytes.size()) != nullptr, c.decodes);
    }
  }
}

TEST(OggCommentCutter, ChainedLinksWithoutEndPagesAreNotCountedAgainstTheStreamLimit) {
  // Links past their headers need no renumbering: none may stay counted until an end page that
  // never comes, so a chain of more links than MAX_STREAMS reads through.
  const std::vector<uint8_t> link = oggTone(0.05, 44100, 2, {{"TITLE", "Pebble Song"}});
  std::vector<uint8_t> chain;
  const uint32_t links = OggCommentCutter::MAX_STREAMS + 4;
  for (uint32_t serial = 1; serial <= links; ++serial) {
    std::vector<uint8_t> one = link;
    for (size_t at : oggPages(one)) {
      one[at + 5] &= static_cast<uint8_t>(~4);  // no end-of-stream page
      for (int i = 0; i < 4; ++i) one[at + 14 + static_cast<size_t>(i)] = static_cast<uint8_t>(serial >> (8 * i));
    }
    chain.insert(chain.end(), one.begin(), one.end());
  }
  resum(chain);
  const CutOutcome o = cutAll(chain, 4096);
  EXPECT_FALSE(o.damaged);
  EXPECT_FALSE(o.failed);
  const auto whole = PcmBuffer::decode(chain.data(), chain.size());
  const auto cut = PcmBuffer::decode(o.bytes.data(), o.bytes.size());
  ASSERT_TRUE(whole);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->frames(), whole->frames());
}
