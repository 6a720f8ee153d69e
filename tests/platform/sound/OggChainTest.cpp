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

// One song of a chain the tests make: its length, rate and channels.
struct ChainSongSpec {
  double seconds;
  int rate, channels;
};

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
  using Song = ChainSongSpec;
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

// A chain is judged before it is decoded by what each song's pages announce at the song's own
// rate: a short song at a low rate before a long one at the mixer's rate is not counted as the long
// one's length at the low rate (which would refuse it), and a chain over the bound is refused all
// the same, before anything is decoded.
TEST(OggChain, EachSongIsCountedAtItsOwnRate) {
  using Song = ChainSongSpec;
  struct Case {
    const char* name;
    std::vector<Song> songs;
    size_t maxBytes;
    const char* refusal;  // null: decodes
  };
  // 1 s at 8 kHz and 20 s at 44.1 kHz, mono: 926,100 frames, 1,852,200 bytes.
  const std::vector<Song> lowThenHigh = {{1.0, 8000, 1}, {20.0, 44100, 1}};
  const Case cases[] = {
      {"8 kHz for 1 s, then 44.1 kHz for 20 s, within 4 MB", lowThenHigh, 4u << 20, nullptr},
      {"the same within 1.8 MB", lowThenHigh, 1800000, "it would take 1852200 bytes decoded, more than 1800000"},
      {"44.1 kHz for 20 s, then 8 kHz for 1 s, within 4 MB", {{20.0, 44100, 1}, {1.0, 8000, 1}}, 4u << 20, nullptr},
      {"mono 8 kHz for 1 s, then stereo 44.1 kHz for 10 s, within 1.8 MB (both songs stereo: 1,940,400 bytes)",
       {{1.0, 8000, 1}, {10.0, 44100, 2}}, 1800000, "it would take 1940400 bytes decoded, more than 1800000"},
      {"the same within 2 MB", {{1.0, 8000, 1}, {10.0, 44100, 2}}, 2000000, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> chain;
    size_t frames = 0;
    for (size_t i = 0; i < c.songs.size(); ++i) {
      const Song& s = c.songs[i];
      const std::vector<uint8_t> bytes = chainSong(s.seconds, s.rate, s.channels, 90 + static_cast<int>(i));
      chain.insert(chain.end(), bytes.begin(), bytes.end());
      frames += static_cast<size_t>(std::lround(s.seconds * PcmBuffer::RATE));
    }
    std::string error;
    const auto whole = PcmBuffer::decode(chain.data(), chain.size(), &error, c.maxBytes);
    if (c.refusal) {
      EXPECT_FALSE(whole);
      EXPECT_EQ(error, c.refusal);
      continue;
    }
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->frames(), frames);
    // A chain is never streamed: music of a chain is decoded whole, within the same bound.
    const auto music = PcmBuffer::stream(chain, &error, c.maxBytes);
    ASSERT_TRUE(music) << error;
    EXPECT_FALSE(music->streamed());
    EXPECT_EQ(music->frames(), frames);
  }
}

// A chain whose first song has no audio, then a song of other channels or rate: every reader takes
// the second song's frames through a conversion of its own (read as it arrives, a mono song
// through the first song's stereo one read past its frames), the very samples of the song alone.
TEST(OggChain, ASongAfterOneWithoutAudioHasItsOwnConversion) {
  struct Song {
    int rate, channels;
  };
  struct Case {
    const char* name;
    Song empty, song;
  };
  const Case cases[] = {
      {"stereo without audio, then mono", {44100, 2}, {44100, 1}},
      {"stereo 48 kHz without audio, then mono 22.05 kHz", {48000, 2}, {22050, 1}},
      {"mono without audio, then stereo", {44100, 1}, {32000, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> chain = *platform::OggVorbisWriter::encode({}, c.empty.rate, c.empty.channels, 0.3f, {}, 61);
    const std::vector<uint8_t> song = chainSong(0.5, c.song.rate, c.song.channels, 62);
    chain.insert(chain.end(), song.begin(), song.end());
    const auto alone = PcmBuffer::decode(song.data(), song.size());
    ASSERT_TRUE(alone);
    std::string error;
    const auto whole = PcmBuffer::decode(chain.data(), chain.size(), &error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(chainStereoOf(*whole), chainStereoOf(*alone));
    const std::vector<int16_t> arrived = chainReadAsItArrives(chain, &error);
    EXPECT_EQ(arrived, chainStereoOf(*alone)) << error;
  }
}
