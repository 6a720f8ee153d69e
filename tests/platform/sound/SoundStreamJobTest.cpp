// What one mixer step takes over from a stream: never more than its budget of frames and results,
// the pieces past it split and handed on in the next steps, in order, every sample once.
#include <gtest/gtest.h>

#include "platform/sound/SoundStreamLoader.h"

using platform::SoundStreamJob;
using platform::SoundStreamResult;
using StreamResultKind = platform::SoundStreamResult::Kind;

TEST(SoundStreamJob, TakesAtMostItsBudgetAStepAndEverySampleInOrder) {
  struct Case {
    const char* name;
    std::vector<size_t> pieces;  // frames of each Frames result, as the worker pushed them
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
    for (size_t frames : c.pieces) {
      SoundStreamResult r;
      r.kind = StreamResultKind::Frames;
      for (size_t i = 0; i < 2 * frames; ++i) r.frames.push_back(next++);
      source.insert(source.end(), r.frames.begin(), r.frames.end());
      job.results.push(std::move(r));
    }
    job.results.push(SoundStreamResult{});  // Ended

    std::vector<int16_t> played;
    std::vector<StreamResultKind> kinds;
    for (int step = 0; step < 100000; ++step) {
      const auto taken = job.take(c.maxFrames, c.maxResults);
      if (taken.empty()) break;
      size_t frames = 0;
      EXPECT_LE(taken.size(), c.maxResults);
      for (const auto& r : taken) {
        if (kinds.empty() || r.kind != StreamResultKind::Frames || kinds.back() != StreamResultKind::Frames)
          kinds.push_back(r.kind);
        frames += r.frames.size() / 2;
        played.insert(played.end(), r.frames.begin(), r.frames.end());
      }
      EXPECT_LE(frames, c.maxFrames);
    }
    EXPECT_EQ(played, source);
    const std::vector<StreamResultKind> order{StreamResultKind::Tags, StreamResultKind::Frames,
                                              StreamResultKind::Ended};
    EXPECT_EQ(kinds, order);
  }
}
