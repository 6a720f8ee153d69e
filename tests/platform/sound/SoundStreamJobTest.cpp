// What one mixer step takes over from a stream: never more than its budget of frames and results,
// the pieces past it split and handed on in the next steps, in order, every sample once; and the
// blocks the worker writes are the ones the sound keeps (never copied, never a frame left unwritten).
#include <gtest/gtest.h>

#include "platform/sound/SoundStreamLoader.h"
#include "platform/sound/StreamedPcm.h"

using platform::SoundStreamJob;
using platform::SoundStreamResult;
using platform::StreamedPcm;
using StreamResultKind = platform::SoundStreamResult::Kind;

TEST(SoundStreamJob, TakesAtMostItsBudgetAStepAndEverySampleInOrder) {
  struct Case {
    const char* name;
    std::vector<size_t> pieces;  // frames of each piece the reader decoded, as the worker wrote them
    size_t maxFrames, maxResults;
  };
  const Case cases[] = {
      {"pieces larger than the budget", {50000, 70001, 3}, 16384, 64},
      {"many tiny pieces", std::vector<size_t>(1000, 1), 16384, 64},
      {"pieces of the budget exactly", {100, 100, 100}, 100, 8},
      {"mixed", {1, 4096, 99999, 0, 7, 16384}, 5000, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundStreamJob job;
    std::vector<int16_t> source;
    int16_t next = 0;
    SoundStreamResult tags;
    tags.kind = StreamResultKind::Tags;
    tags.title = "Title";
    job.results.push(tags);
    StreamedPcm::Writer writer;
    const std::function<void(StreamedPcm::Piece&&)> hand = [&](StreamedPcm::Piece&& piece) {
      SoundStreamResult r;
      r.kind = StreamResultKind::Frames;
      r.piece = std::move(piece);
      job.results.push(std::move(r));
    };
    for (size_t frames : c.pieces) {
      std::vector<int16_t> decoded;
      for (size_t i = 0; i < 2 * frames; ++i) decoded.push_back(next++);
      source.insert(source.end(), decoded.begin(), decoded.end());
      writer.write(decoded.data(), frames, hand);
    }
    job.results.push(SoundStreamResult{});  // Ended

    StreamedPcm pcm;
    std::vector<StreamResultKind> kinds;
    std::vector<const int16_t*> blocks;  // every block the sound holds, once
    for (int step = 0; step < 100000; ++step) {
      const auto taken = job.take(c.maxFrames, c.maxResults);
      if (taken.empty()) break;
      size_t frames = 0;
      EXPECT_LE(taken.size(), c.maxResults);
      for (const auto& r : taken) {
        if (kinds.empty() || r.kind != StreamResultKind::Frames || kinds.back() != StreamResultKind::Frames)
          kinds.push_back(r.kind);
        if (r.kind != StreamResultKind::Frames) continue;
        frames += r.piece.frames;
        ASSERT_TRUE(pcm.append(r.piece));
        if (blocks.empty() || blocks.back() != r.piece.block.get()) blocks.push_back(r.piece.block.get());
      }
      EXPECT_LE(frames, c.maxFrames);
    }
    ASSERT_EQ(pcm.frames() * 2, source.size());
    std::vector<int16_t> played;
    for (size_t f = 0; f < pcm.frames(); ++f) played.insert(played.end(), pcm.frame(f), pcm.frame(f) + 2);
    EXPECT_EQ(played, source);
    // The sound reads the worker's blocks themselves, a new one every BLOCK_FRAMES frames.
    EXPECT_EQ(blocks.size(), (pcm.frames() + StreamedPcm::BLOCK_FRAMES - 1) / StreamedPcm::BLOCK_FRAMES);
    for (size_t b = 0; b < blocks.size(); ++b) EXPECT_EQ(pcm.frame(b * StreamedPcm::BLOCK_FRAMES), blocks[b]);
    const std::vector<StreamResultKind> order{StreamResultKind::Tags, StreamResultKind::Frames,
                                              StreamResultKind::Ended};
    EXPECT_EQ(kinds, order);
  }
}

TEST(StreamedPcm, RefusesAPieceThatDoesNotFollowOn) {
  std::vector<StreamedPcm::Piece> pieces;
  StreamedPcm::Writer writer;
  const std::vector<int16_t> frames(2 * (StreamedPcm::BLOCK_FRAMES + 10), 7);
  writer.write(frames.data(), StreamedPcm::BLOCK_FRAMES - 5, [&](StreamedPcm::Piece&& p) { pieces.push_back(p); });
  writer.write(frames.data(), 15, [&](StreamedPcm::Piece&& p) { pieces.push_back(p); });
  ASSERT_EQ(pieces.size(), 3u);  // the second write is cut at the end of the first block
  EXPECT_EQ(pieces[1].frames, 5u);
  EXPECT_EQ(pieces[2].from, 0u);
  StreamedPcm pcm;
  EXPECT_FALSE(pcm.append(pieces[1]));  // frames before it were never appended
  EXPECT_FALSE(pcm.append(StreamedPcm::Piece{}));
  EXPECT_TRUE(pcm.append(pieces[0]));
  EXPECT_FALSE(pcm.append(pieces[2]));  // a new block before the last is full
  EXPECT_FALSE(pcm.append(pieces[0]));  // again
  EXPECT_TRUE(pcm.append(pieces[1]));
  EXPECT_TRUE(pcm.append(pieces[2]));
  EXPECT_EQ(pcm.frames(), StreamedPcm::BLOCK_FRAMES + 10);
}
