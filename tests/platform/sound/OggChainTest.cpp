// Chains of songs of other rates and channels: every song of an Ogg chain plays at its own rate and
// with its own channels, loaded whole, streamed from its bytes and read as it arrives alike, each
// giving the very samples of the song decoded alone.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sound/AudioStreamReader.h"
#include "platform/sound/AudioTestFiles.h"
#include "platform/sound/PcmBuffer.h"
#include "platform/sound/PcmStream.h"

using platform::AudioStreamReader;
using platform::PcmBuffer;
using namespace soundtest;

namespace {

// A song of `seconds` at `rate`: left a 440 Hz tone, right (when stereo) a 660 Hz one, so that a
// right channel that is lost or taken from the left shows.
std::vector<uint8_t> chainSong(double seconds, int rate, int channels, int serial) {
  const auto frames = static_cast<size_t>(std::lround(seconds * rate));
  std::vector<float> samples;
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples.push_back(0.4f * static_cast<float>(std::sin(2 * M_PI * (c ? 660 : 440) * double(i) / rate)));
  return *platform::OggVorbisWriter::encode(samples, rate, channels, 0.3f, {}, serial);
}

// The frames of `pcm` as stereo (a mono buffer on both sides).
std::vector<int16_t> chainStereoOf(const PcmBuffer& pcm) {
  std::vector<int16_t> out;
  for (size_t f = 0; f < pcm.frames(); ++f) {
    out.push_back(pcm.left(f));
    out.push_back(pcm.right(f));
  }
  return out;
}

// A streamed buffer's frames as its voices read them, as stereo.
std::vector<int16_t> chainStreamedStereo(const std::shared_ptr<const PcmBuffer>& pcm) {
  platform::PcmStream stream(pcm);
  const size_t ch = static_cast<size_t>(pcm->channels);
  std::vector<int16_t> out;
  for (size_t f = 0; f < pcm->frames(); ++f) {
    const int16_t* s = stream.frames(f);
    out.push_back(s[0]);
    out.push_back(s[ch - 1]);
  }
  return out;
}

std::vector<int16_t> chainReadAsItArrives(const std::vector<uint8_t>& bytes, std::string* error) {
  MemorySource source(bytes, 4096);
  AudioStreamReader reader(source);
  std::vector<int16_t> out;
  reader.onFrames = [&](std::vector<int16_t>&& f) { out.insert(out.end(), f.begin(), f.end()); };
  if (!reader.run(error)) out.clear();
  return out;
}

}  // namespace

TEST(OggChain, EachSongPlaysAtItsOwnRateWithItsOwnChannels) {
  struct Song {
    double seconds;
    int rate, channels;
  };
  struct Case {
    const char* name;
    std::vector<Song> songs;
    int channels;  // of the whole decode
  };
  const Case cases[] = {
      {"44.1 kHz stereo 0.5 s, then 22.05 kHz mono 1 s", {{0.5, 44100, 2}, {1.0, 22050, 1}}, 2},
      {"22.05 kHz mono 1 s, then 44.1 kHz stereo 0.5 s", {{1.0, 22050, 1}, {0.5, 44100, 2}}, 2},
      {"44.1 kHz stereo 0.5 s, then 8 kHz 1 s", {{0.5, 44100, 2}, {1.0, 8000, 2}}, 2},
      {"mono 48 kHz 0.5 s, then stereo 44.1 kHz 1 s", {{0.5, 48000, 1}, {1.0, 44100, 2}}, 2},
      {"two mono songs of other rates", {{0.5, 48000, 1}, {1.0, 32000, 1}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> chain;
    std::vector<int16_t> alone;  // each song decoded alone, as stereo, one after the other
    for (size_t i = 0; i < c.songs.size(); ++i) {
      const Song& s = c.songs[i];
      std::vector<uint8_t> bytes = chainSong(s.seconds, s.rate, s.channels, 70 + static_cast<int>(i));
      const auto single = PcmBuffer::decode(bytes.data(), bytes.size());
      ASSERT_TRUE(single);
      const std::vector<int16_t> st = chainStereoOf(*single);
      alone.insert(alone.end(), st.begin(), st.end());
      chain.insert(chain.end(), bytes.begin(), bytes.end());
    }
    ASSERT_EQ(alone.size() / 2, size_t(66150));  // 1,500 ms at the mixer's rate

    std::string error;
    const auto whole = PcmBuffer::decode(chain.data(), chain.size(), &error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->channels, c.channels);
    EXPECT_DOUBLE_EQ(whole->lengthMs(), 1500.0);
    EXPECT_EQ(chainStereoOf(*whole), alone);

    const auto streamed = PcmBuffer::stream(chain, &error);
    ASSERT_TRUE(streamed) << error;
    EXPECT_DOUBLE_EQ(streamed->lengthMs(), 1500.0);
    EXPECT_EQ(streamed->streamed() ? chainStreamedStereo(streamed) : chainStereoOf(*streamed), alone);

    const std::vector<int16_t> arrived = chainReadAsItArrives(chain, &error);
    EXPECT_EQ(arrived, alone) << error;
  }
}
