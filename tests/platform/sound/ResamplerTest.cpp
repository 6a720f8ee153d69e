// The conversion to the mixer's rate makes the frames it says it makes (Resampler::outputFrames,
// what a decode is judged at before it is made), however the source is handed to it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/sound/PcmBuffer.h"
#include "platform/sound/Resampler.h"

using platform::PcmBuffer;
using platform::Resampler;

namespace {

// `frames` mono source frames converted, handed over `piece` frames at a time.
std::vector<int16_t> resampled(int rate, size_t frames, size_t piece) {
  std::vector<float> source(frames);
  for (size_t i = 0; i < frames; ++i) source[i] = static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
  Resampler run(rate, 1, 1);
  std::vector<int16_t> out;
  for (size_t at = 0; at < frames; at += piece) run.push(source.data() + at, std::min(piece, frames - at), out);
  run.finish(out);
  return out;
}

}  // namespace

// Rates under, at and over the mixer's, over twice it too (where a frame made as soon as the source
// frames on both sides of its position are there would come one past the count: 2,292 frames at
// 191,999 Hz are judged to make 526 frames, and make exactly that many).
TEST(Resampler, MakesTheFramesItSaysWhateverThePieces) {
  for (int rate : {8000, 22050, 44100, 48000, 88200, 96000, 176400, 191999, 192000}) {
    for (size_t frames : {size_t(1), size_t(2), size_t(5), size_t(999), size_t(2292), size_t(4096), size_t(10007)}) {
      SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(frames) + " frames");
      const std::vector<int16_t> whole = resampled(rate, frames, frames);
      EXPECT_EQ(whole.size(), Resampler::outputFrames(frames, rate));
      for (size_t piece : {size_t(1), size_t(7), size_t(1000)}) EXPECT_EQ(resampled(rate, frames, piece), whole) << piece;
    }
  }
}
