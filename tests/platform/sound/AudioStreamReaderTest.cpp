// The reader of streamed sounds, over bytes in memory handed out in pieces: the samples of a whole
// decode, the tags, and a reason for every kind of bad stream.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/sound/AudioStreamReader.h"
#include "platform/sound/AudioTestFiles.h"
#include "platform/sound/PcmBuffer.h"

using platform::AudioStreamReader;
using platform::PcmBuffer;
using namespace soundtest;

namespace {

std::vector<uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
      ASSERT_EQ(o.stereo.size() / 2, whole->frames());
      bool same = true;
      for (size_t f = 0; f < whole->frames() && same; ++f)
        same = o.stereo[2 * f] == whole->left(f) && o.stereo[2 * f + 1] == whole->right(f);
      EXPECT_TRUE(same);
    }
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
  std::vector<uint8_t> damaged = ogg;
  damaged[pages[pages.size() / 2] + 40] ^= 0x55;  // a page whose checksum no longer holds
  std::vector<uint8_t> lostPage = ogg;
  lostPage.erase(lostPage.begin() + static_cast<std::ptrdiff_t>(pages[4]),
                 lostPage.begin() + static_cast<std::ptrdiff_t>(pages[5]));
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
      {"Ogg with a broken page", damaged, "damaged Ogg Vorbis stream"},
      {"Ogg with a lost page", lostPage, "damaged Ogg Vorbis stream"},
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
