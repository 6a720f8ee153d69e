// The reader of streamed sounds, over bytes in memory handed out in pieces: the samples of a whole
// decode, the tags, and a reason for every kind of bad stream.
#include <gtest/gtest.h>

#include "platform/sound/AudioStreamReader.h"
#include "platform/sound/AudioTestFiles.h"
#include "platform/sound/PcmBuffer.h"
#include "TestDirs.h"

using platform::AudioStreamReader;
using platform::PcmBuffer;
using namespace soundtest;

namespace {

struct Outcome {
  bool ok = false;
  std::string error;
  std::vector<int16_t> stereo;
  int tagEvents = 0;
  AudioStreamReader::Tags tags;
};

Outcome readAll(const std::vector<uint8_t>& bytes, size_t piece, size_t maxFrames = PcmBuffer::MAX_FRAMES,
                size_t failAt = SIZE_MAX) {
  MemorySource source(bytes, piece, failAt);
  AudioStreamReader reader(source, maxFrames);
  Outcome o;
  reader.onTags = [&](const AudioStreamReader::Tags& t) {
    ++o.tagEvents;
    o.tags = t;
  };
  reader.onFrames = [&](std::vector<int16_t>&& f) { o.stereo.insert(o.stereo.end(), f.begin(), f.end()); };
  o.ok = reader.run(&o.error);
  return o;
}

}  // namespace

TEST(AudioStreamReader, GivesTheSamplesOfAWholeDecodeInAnyPieces) {
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"ogg 44.1 kHz stereo", fileBytes("tests/platform/sound/fixtures/tone-half-44100-stereo.ogg")},
      {"ogg 22.05 kHz mono", fileBytes("tests/platform/sound/fixtures/tone-1s-22050-mono.ogg")},
      {"wav 44.1 kHz stereo", wavBytes(44100, 2, 5000, 1234)},
      {"wav 8 kHz mono", wavBytes(8000, 1, 3001, -777)},
      {"wav 48 kHz stereo with tags after the data", wavWithChunk(wavBytes(48000, 2, 4801), infoChunk("t", "a"), false)},
      {"ogg with a comment header over many pages",
       oggTone(0.5, 44100, 2, {{"TITLE", std::string(300000, 't')}, {"COMMENT", std::string(200000, 'c')}})},
  };
  for (auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(bytes.empty());
    auto whole = PcmBuffer::decode(bytes.data(), bytes.size());
    ASSERT_TRUE(whole);
    for (size_t piece : {size_t(1), size_t(333), size_t(1) << 20}) {
      SCOPED_TRACE(piece);
      Outcome o = readAll(bytes, piece);
      ASSERT_TRUE(o.ok) << o.error;
      EXPECT_TRUE(sameSamples(*whole, o.stereo));
    }
  }
}

TEST(AudioStreamReader, UnusualStreamsGiveTheSamplesOfAWholeDecode) {
  // Chains of songs, links without end pages, comment headers over many pages, damage to skip:
  // every link plays to its end, as a whole decode of the same bytes plays it.
  for (const auto& [name, bytes] :
       unusualOggStreams(GLURB_SOURCE_DIR)) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(bytes.empty());
    const auto whole = PcmBuffer::decode(bytes.data(), bytes.size());
    ASSERT_TRUE(whole);
    for (size_t piece : {size_t(777), size_t(1) << 20}) {
      SCOPED_TRACE(piece);
      const Outcome o = readAll(bytes, piece);
      ASSERT_TRUE(o.ok) << o.error;
      EXPECT_TRUE(sameSamples(*whole, o.stereo));
    }
  }
}

TEST(AudioStreamReader, ChainedFilesPlayTheLengthOfTheirLinksTogether) {
  const std::string dir = GLURB_SOURCE_DIR;
  const std::vector<uint8_t> tone = fileBytes(dir + "/tests/platform/sound/fixtures/tone-half-44100-stereo.ogg");
  const std::vector<uint8_t> beep = fileBytes(dir + "/fuzz/corpus/sound/beep.ogg");
  const std::vector<uint8_t> music = fileBytes(dir + "/fuzz/corpus/sound/music-44100-stereo.ogg");
  const std::vector<uint8_t> chained = fileBytes(dir + "/fuzz/corpus/sound/music-chained-same-serial.ogg");
  std::vector<uint8_t> twoFiles = tone;
  twoFiles.insert(twoFiles.end(), beep.begin(), beep.end());
  std::vector<uint8_t> musicTwice = music;
  musicTwice.insert(musicTwice.end(), music.begin(), music.end());
  ASSERT_EQ(chained, musicTwice);  // the project's chained file: the same file twice, one serial
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t frames;
  };
  auto length = [](const std::vector<uint8_t>& b) { return PcmBuffer::decode(b.data(), b.size())->frames(); };
  const Case cases[] = {
      {"two different files", twoFiles, length(tone) + length(beep)},
      // One serial throughout: the decoder runs on from the first link into the second, keeping
      // the overlap between them (576 frames more than the two played apart), as a local load does.
      {"the project's chained file", chained, 44676},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = readAll(c.bytes, 4096);
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.stereo.size() / 2, c.frames);
  }
}

TEST(AudioStreamReader, TagsTable) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int events;
    std::string title, artist;
  };
  const std::string longTitle(400, 'x');
  const std::string hugeTitle(3 << 20, 'h');
  const Case cases[] = {
      {"vorbis comments", oggTone(0.2, 44100, 2, {{"TITLE", "Pebble Song"}, {"ARTIST", "The Glurbs"}}), 1,
       "Pebble Song", "The Glurbs"},
      {"vorbis comments in other case, only an artist", oggTone(0.2, 44100, 1, {{"artist", "Solo"}}), 1, "", "Solo"},
      {"no comments", oggTone(0.2), 0, "", ""},
      {"wav INFO before the data", wavWithChunk(wavBytes(44100, 2, 100), infoChunk("Wave", "Maker"), true), 1, "Wave",
       "Maker"},
      {"wav INFO after the data", wavWithChunk(wavBytes(44100, 2, 100), infoChunk("Late", ""), false), 1, "Late", ""},
      {"cleaned: control characters out, cut to 256", oggTone(0.2, 44100, 2, {{"TITLE", "a\tb\x01" + longTitle}}), 1,
       "ab" + std::string(254, 'x'), ""},
      {"a title of 3 MB, cut while it is read", oggTone(0.2, 44100, 2, {{"TITLE", hugeTitle}, {"ARTIST", "Long"}}),
       1, std::string(256, 'h'), "Long"},
      {"the first of two titles, after a large comment",
       oggTone(0.2, 44100, 2, {{"COMMENT", std::string(100000, 'c')}, {"Title", "First"}, {"TITLE", "Second"}}), 1,
       "First", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = readAll(c.bytes, 100);
    EXPECT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.tagEvents, c.events);
    EXPECT_EQ(o.tags.title, c.title);
    EXPECT_EQ(o.tags.artist, c.artist);
  }
}

TEST(AudioStreamReader, BadStreamsTable) {
  const std::vector<uint8_t> ogg = oggTone(6.0);
  const std::vector<size_t> pages = oggPages(ogg);
  ASSERT_GT(pages.size(), 4u);
  // The second link's headers refused: its identification header without its "vorbis".
  std::vector<uint8_t> badSecondLink = ogg;
  std::vector<uint8_t> second = asLink(ogg, 99);
  second[27 + second[26] + 1] = 'X';
  resum(second);
  badSecondLink.insert(badSecondLink.end(), second.begin(), second.end());
  const std::vector<uint8_t> wav = wavBytes(44100, 2, 10000);
  std::vector<uint8_t> adpcm = wavBytes(44100, 2, 100);
  adpcm[20] = 2;  // format tag 2
  std::vector<uint8_t> highRate = wavBytes(44100, 2, 100);
  highRate[24] = 0x00, highRate[25] = 0x00, highRate[26] = 0x10;  // 1 048 576 Hz
  std::vector<uint8_t> noFormat{'R', 'I', 'F', 'F', 12, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 0, 0, 0, 0};
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string error;
    size_t maxFrames = PcmBuffer::MAX_FRAMES;
    size_t failAt = SIZE_MAX;
  };
  const std::string html = "<!doctype html><html><body>Not here</body></html>";
  const Case cases[] = {
      {"empty", {}, "empty answer"},
      {"a web page", std::vector<uint8_t>(html.begin(), html.end()), "not audio (neither Ogg Vorbis nor WAV)"},
      {"Ogg header only", std::vector<uint8_t>(ogg.begin(), ogg.begin() + 30), "not a valid Ogg Vorbis stream"},
      {"Ogg cut in a page", std::vector<uint8_t>(ogg.begin(), ogg.begin() + static_cast<long>(ogg.size() / 2)),
       "truncated Ogg Vorbis stream"},
      {"Ogg cut between pages",
       std::vector<uint8_t>(ogg.begin(), ogg.begin() + static_cast<long>(pages[pages.size() - 2])),
       "truncated Ogg Vorbis stream"},
      {"Ogg whose second link's headers are refused", badSecondLink, "damaged Ogg Vorbis stream"},
      {"Ogg with a setup header of 1.3 MB", oggWithHugeSetup(ogg), "damaged Ogg Vorbis stream"},
      {"Ogg with junk after its last page", [&] {
         std::vector<uint8_t> j(ogg.begin(), ogg.begin() + static_cast<long>(pages[pages.size() - 1]));
         j.insert(j.end(), 300, 'j');
         return j;
       }(), "truncated Ogg Vorbis stream"},
      {"Ogg too long", ogg, "longer than 0.5 s", PcmBuffer::RATE / 2},
      {"WAV too long (told by its header)", wav, "longer than 0.1 s", PcmBuffer::RATE / 10},
      {"WAV cut in its data", std::vector<uint8_t>(wav.begin(), wav.begin() + 1000), "truncated WAV stream"},
      {"WAV cut in its header", std::vector<uint8_t>(wav.begin(), wav.begin() + 20), "truncated WAV stream"},
      {"WAV in ADPCM", adpcm, "unsupported WAV sample format"},
      {"WAV at 1 MHz", highRate, "unsupported sample rate 1048576 Hz"},
      {"WAV data before its format", noFormat, "damaged WAV stream: audio before its format"},
      {"the source fails", ogg, "source broke", PcmBuffer::MAX_FRAMES, 3000},
      {"the source fails at once", ogg, "source broke", PcmBuffer::MAX_FRAMES, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t piece : {size_t(7), size_t(4096)}) {
      Outcome o = readAll(c.bytes, piece, c.maxFrames, c.failAt);
      EXPECT_FALSE(o.ok);
      EXPECT_EQ(o.error, c.error);
    }
  }
}

TEST(AudioStreamReader, AWavOfUnknownLengthEndsWithTheStream) {
  std::vector<uint8_t> wav = wavBytes(44100, 1, 999, 2000);
  for (size_t at : {size_t(4), size_t(40)})
    for (size_t i = 0; i < 4; ++i) wav[at + i] = 0xFF;
  wav.push_back(0x12);  // half a frame at the end: dropped
  Outcome o = readAll(wav, 50);
  ASSERT_TRUE(o.ok) << o.error;
  EXPECT_EQ(o.stereo.size(), 2u * 999);
  EXPECT_EQ(o.stereo.front(), 2000);
  // Without an end it stops at the frame limit.
  Outcome capped = readAll(wav, 50, 500);
  EXPECT_FALSE(capped.ok);
  EXPECT_EQ(capped.error, "longer than " + AudioStreamReader::lengthText(500));
}
