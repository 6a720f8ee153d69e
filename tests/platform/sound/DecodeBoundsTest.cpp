// Bounds on what a sound unfolds into, looked at before the decoder builds it: the decoder tables a
// Vorbis setup header declares (whole decodes, streamed music, streams read as they arrive), and
// the bytes a whole decode's samples take (from the header's rate, channels and length).
#include <SDL.h>
#include <gtest/gtest.h>

#include "TestDirs.h"
#include "platform/sound/AudioStreamReader.h"
#include "platform/sound/AudioTestFiles.h"
#include "platform/sound/OggMemoryFile.h"
#include "platform/sound/OggSongReader.h"
#include "platform/sound/PcmBuffer.h"
#include "platform/sound/SetupTestFiles.h"
#include "platform/sound/VorbisSetup.h"

using platform::AudioStreamReader;
using platform::OggSongReader;
using platform::PcmBuffer;
using platform::VorbisSetup;
using namespace soundtest;

namespace {

std::string streamReadError(const std::vector<uint8_t>& bytes) {
  MemorySource source(bytes, 1000);
  AudioStreamReader reader(source);
  std::string error;
  if (reader.run(&error)) return "read";
  return error;
}

}  // namespace

// What the encoder writes, mono and stereo at every rate and quality, stays far within the bound
// (the encoder's setups of more channels lose memory in the encoder library itself).
TEST(DecodeBounds, EncoderSetupsAreWithinTheTableBound) {
  uint64_t most = 0;
  for (int rate : {8000, 22050, 44100, 48000, 96000, 192000})
    for (int channels : {1, 2})
      for (float quality : {-0.1f, 0.5f, 1.0f}) {
        const std::vector<uint8_t> setup = encoderSetupHeader(rate, channels, quality);
        if (setup.empty()) continue;  // settings the encoder refuses
        const uint64_t bytes = VorbisSetup::tableBytes(setup.data(), setup.size());
        EXPECT_GT(bytes, 0u) << rate << " " << channels << " " << quality;
        most = std::max(most, bytes);
      }
  EXPECT_LT(most * 8, VorbisSetup::MAX_TABLE_BYTES) << most;
}

// A setup of a few kilobytes that declares a gigabyte of tables is refused with one line before
// the decoder expands it, however the stream is read; one within the bound is only counted.
TEST(DecodeBounds, SetupsDeclaringHugeCodebooksAreRefusedBeforeTheDecoderExpandsThem) {
  const std::vector<uint8_t> bomb = setupDeclaringCodebooks(63, 32768, 128);
  ASSERT_LT(bomb.size(), size_t(8192));
  EXPECT_GT(VorbisSetup::tableBytes(bomb.data(), bomb.size()), uint64_t(1) << 30);
  const std::vector<uint8_t> small = setupDeclaringCodebooks(4, 256, 2);
  EXPECT_FALSE(VorbisSetup::refusal(VorbisSetup::tableBytes(small.data(), small.size())));

  const std::vector<uint8_t> ogg = oggWithSetupHeader(bomb);
  // A song first, the bomb as the second song of a chain.
  std::vector<uint8_t> chained = oggTone(0.2, 44100, 2, {}, false, 5);
  chained.insert(chained.end(), ogg.begin(), ogg.end());
  // The same chain with bytes that are no page between its songs (found by the page search).
  std::vector<uint8_t> withJunk = oggTone(0.2, 44100, 2, {}, false, 5);
  withJunk.insert(withJunk.end(), 300, 'j');
  withJunk.insert(withJunk.end(), ogg.begin(), ogg.end());
  const std::string line = "its decoder tables would take ";
  for (const auto& [name, bytes] : {std::pair{"alone", ogg}, std::pair{"second in a chain", chained},
                                    std::pair{"second in a chain, after bytes between pages", withJunk}}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(PcmBuffer::decode(bytes.data(), bytes.size(), &error));
    EXPECT_EQ(error.rfind(line, 0), 0u) << error;
    error.clear();
    EXPECT_FALSE(PcmBuffer::stream(bytes, &error));
    EXPECT_EQ(error.rfind(line, 0), 0u) << error;
    EXPECT_EQ(streamReadError(bytes).rfind(line, 0), 0u) << streamReadError(bytes);
  }
}

// A whole decode's samples are bounded before anything is decoded, from what the header says:
// the caller's bound (a stage's), and 15 minutes otherwise.
TEST(DecodeBounds, DecodedBytesAreBoundedFromTheHeader) {
  // A WAV file of 8-bit samples whose data chunk claims 0xFFFFFFF0 bytes: what the file holds counts.
  std::vector<uint8_t> lyingWav = wavBytes(44100, 1, 1, 0);
  lyingWav.resize(44);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) lyingWav[at + size_t(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(28, 44100);      // bytes a second
  lyingWav[32] = 1;      // one byte a frame
  lyingWav[34] = 8;      // of 8 bits
  put32(40, 0xFFFFFFF0);  // the data chunk's claim
  lyingWav.resize(44 + 441000, 128);  // 10 s of silence
  put32(4, static_cast<uint32_t>(lyingWav.size() - 8));
  const std::vector<uint8_t> hiRate = oggTone(1.0, 192000, 2);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t maxBytes;
    size_t frames;       // decoded, 0 when refused
    const char* error;   // the start of the refusal
  } cases[] = {
      {"8-bit WAV claiming 4 GB, within the bound", lyingWav, 1000000, 441000, ""},
      {"8-bit WAV claiming 4 GB, over the bound", lyingWav, 800000, 0,
       "it would take 882000 bytes decoded, more than 800000"},
      {"192 kHz stereo 1 s, within", hiRate, 44100 * 4, 44100, ""},
      {"192 kHz stereo 1 s, over", hiRate, 44100 * 4 - 1, 0, "it would take 176400 bytes decoded, more than 176399"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto pcm = PcmBuffer::decode(c.bytes.data(), c.bytes.size(), &error, c.maxBytes);
    EXPECT_EQ(pcm ? pcm->frames() : 0, c.frames) << error;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    if (c.bytes[0] == 'O') {  // streamed music at any rate keeps its file: the bound on decoding is not its
      const auto streamed = PcmBuffer::stream(c.bytes, &error, c.maxBytes);
      ASSERT_TRUE(streamed) << error;
      EXPECT_TRUE(streamed->streamed());
      EXPECT_EQ(streamed->frames(), size_t(44100));
    }
  }
}

namespace {

// The first page of `ogg` (its identification header), then the rest of it as the body of one page
// whose checksum fails: the decoder's page search looks again from the byte after that page's
// start and reads the pages inside its body, which a walk from page to page passes over.
std::vector<uint8_t> restHiddenInAPageWithABadChecksum(const std::vector<uint8_t>& ogg) {
  const std::vector<size_t> pages = oggPages(ogg);
  std::vector<uint8_t> out(ogg.begin(), ogg.begin() + static_cast<std::ptrdiff_t>(pages[1]));
  const std::vector<uint8_t> rest(ogg.begin() + static_cast<std::ptrdiff_t>(pages[1]), ogg.end());
  std::vector<uint8_t> lacing(rest.size() / 255, 255);
  lacing.push_back(static_cast<uint8_t>(rest.size() % 255));
  std::vector<uint8_t> outer = oggPage(0, 99, 1, lacing, rest);
  outer[22] ^= 0xFF;
  out.insert(out.end(), outer.begin(), outer.end());
  return out;
}


}  // namespace

// The setup check reads the pages the decoder reads: a setup hidden inside a page whose checksum
// fails is counted (and refused) however the file is read; and the setups of all the songs of a
// chain are counted together.
TEST(DecodeBounds, HiddenSetupsAndChainsOfSetupsAreCountedAsTheDecoderMeetsThem) {
  const std::vector<uint8_t> hidden =
      restHiddenInAPageWithABadChecksum(oggWithSetupHeader(encoderSetupWithCodebooks(16, 32768, 128)));
  ASSERT_LT(hidden.size(), size_t(8192));
  ASSERT_EQ(oggPages(hidden).size(), 2u);  // whole pages, the second one failing its checksum
  const std::vector<uint8_t> eight = chainOfLargeSetups(8), nine = chainOfLargeSetups(9);
  EXPECT_FALSE(VorbisSetup::checkFile(eight.data(), eight.size()));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* line;
  } cases[] = {
      {"16 codebooks of 32768 x 128 inside a page whose checksum fails", hidden,
       "its decoder tables would take 521 MB, more than 32 MB"},
      {"9 songs whose setups are just under the bound each", nine,
       "its songs' decoder tables would take 276 MB together, more than 256 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VorbisSetup::checkFile(c.bytes.data(), c.bytes.size()).value_or(""), c.line);
    std::string error;
    EXPECT_FALSE(PcmBuffer::decode(c.bytes.data(), c.bytes.size(), &error));
    EXPECT_EQ(error, c.line);
    error.clear();
    EXPECT_FALSE(PcmBuffer::stream(c.bytes, &error));
    EXPECT_EQ(error, c.line);
    EXPECT_EQ(streamReadError(c.bytes), c.line);
  }
}

namespace {

// A WAV file of format `tag` with the format chunk's `extension` and the data given.
std::vector<uint8_t> wavOfFormat(uint16_t tag, int channels, int rate, uint16_t blockAlign, uint16_t bits,
                                 const std::vector<uint8_t>& extension, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> w{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  put(w, static_cast<uint32_t>(18 + extension.size()), 4);
  put(w, tag, 2);
  put(w, static_cast<uint32_t>(channels), 2);
  put(w, static_cast<uint32_t>(rate), 4);
  put(w, static_cast<uint32_t>(rate) * blockAlign, 4);
  put(w, blockAlign, 2);
  put(w, bits, 2);
  put(w, static_cast<uint32_t>(extension.size()), 2);
  w.insert(w.end(), extension.begin(), extension.end());
  w.insert(w.end(), {'d', 'a', 't', 'a'});
  put(w, static_cast<uint32_t>(data.size()), 4);
  w.insert(w.end(), data.begin(), data.end());
  if (data.size() % 2) w.push_back(0);
  for (int i = 0; i < 4; ++i) w[4 + size_t(i)] = static_cast<uint8_t>((w.size() - 8) >> (8 * i));
  return w;
}

// Blocks of ADPCM (IMA when `ms` is false) of `blockAlign` bytes for `channels`, their headers valid
// and their samples drawn from a fixed generator, `bytes` in all (the last block may be partial).
std::vector<uint8_t> adpcmData(bool ms, int channels, size_t blockAlign, size_t bytes) {
  std::vector<uint8_t> d(bytes);
  uint32_t seed = 2024;
  for (auto& b : d) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
  for (size_t at = 0; at < bytes; at += blockAlign) {
    const auto ch = static_cast<size_t>(channels);
    if (ms) {
      for (size_t c = 0; c < ch && at + c < bytes; ++c) d[at + c] %= 7;  // the coefficient pair
    } else {
      for (size_t c = 0; c < ch && at + 4 * c + 2 < bytes; ++c) d[at + 4 * c + 2] %= 89;  // the step index
    }
  }
  return d;
}

std::vector<uint8_t> imaWav(int channels, int rate, uint16_t blockAlign, size_t bytes) {
  const auto perBlock = static_cast<uint32_t>(1 + (blockAlign - 4 * channels) * 8 / (4 * channels));
  std::vector<uint8_t> extension;
  put(extension, perBlock, 2);
  return wavOfFormat(0x11, channels, rate, blockAlign, 4, extension, adpcmData(false, channels, blockAlign, bytes));
}

std::vector<uint8_t> msAdpcmWav(int channels, int rate, uint16_t blockAlign, size_t bytes) {
  const auto perBlock = static_cast<uint32_t>(2 + (blockAlign - 7 * channels) * 8 / (4 * channels));
  std::vector<uint8_t> extension;
  put(extension, perBlock, 2);
  put(extension, 7, 2);
  for (int coefficient : {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232})
    put(extension, static_cast<uint32_t>(coefficient) & 0xFFFF, 2);
  return wavOfFormat(2, channels, rate, blockAlign, 4, extension, adpcmData(true, channels, blockAlign, bytes));
}

// SDL's loader's samples of a WAV file at 44.1 kHz (16 bits, as it decodes the compressed
// formats), empty when it refuses the file.
std::vector<int16_t> loaderSamples(const std::vector<uint8_t>& wav) {
  SDL_AudioSpec format;
  Uint8* raw = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &format, &raw, &len)) return {};
  std::vector<int16_t> out(len / 2);
  std::memcpy(out.data(), raw, out.size() * 2);
  SDL_FreeWAV(raw);
  return out;
}

}  // namespace

// Compressed WAV files are sized from their blocks before anything is decoded: within the bound
// they give the loader's very samples; over it they are refused with one line, before the loader
// decodes them (the line counts what the loader holds: the file twice, its samples at 16 bits, and
// the converted samples).
TEST(DecodeBounds, CompressedWavsAreSizedFromTheirBlocksBeforeTheyAreDecoded) {
  std::vector<uint8_t> alaw = wavOfFormat(6, 2, 44100, 2, 8, {}, adpcmData(false, 1, 1 << 30, 8000));
  std::vector<uint8_t> mulaw = wavOfFormat(7, 1, 44100, 1, 8, {}, adpcmData(false, 1, 1 << 30, 7001));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } decoded[] = {
      {"IMA ADPCM mono", imaWav(1, 44100, 256, 256 * 40)},
      {"IMA ADPCM stereo, a partial last block", imaWav(2, 44100, 512, 512 * 7 + 100)},
      {"MS ADPCM mono", msAdpcmWav(1, 44100, 256, 256 * 30)},
      {"MS ADPCM stereo, a partial last block", msAdpcmWav(2, 44100, 512, 512 * 5 + 77)},
      {"A-law stereo", alaw},
      {"mu-law mono", mulaw},
  };
  for (const Case& c : decoded) {
    SCOPED_TRACE(c.name);
    const std::vector<int16_t> expected = loaderSamples(c.bytes);
    ASSERT_FALSE(expected.empty()) << SDL_GetError();
    std::string error;
    const auto pcm = PcmBuffer::decode(c.bytes.data(), c.bytes.size(), &error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->samples, expected);
  }

  // 32 MiB of mono IMA ADPCM at 8 kHz: 67 million samples, over 15 minutes.
  const std::vector<uint8_t> big = imaWav(1, 8000, 256, size_t(32) << 20);
  // 40 blocks of 505 samples: 20,200 frames, 40,400 bytes, in a file of 10,300 bytes.
  const std::vector<uint8_t> small = imaWav(1, 44100, 256, 256 * 40);
  const size_t takes = 2 * small.size() + 40400 + 40400;
  struct Refused {
    const char* name;
    const std::vector<uint8_t>* bytes;
    size_t maxBytes;
    std::string line;
  } refused[] = {
      {"32 MiB of IMA ADPCM at 8 kHz", &big, PcmBuffer::MAX_BYTES, "sound longer than 15 minutes"},
      {"IMA ADPCM whose decoding would take one byte more than the bound", &small, takes - 1,
       "it would take " + std::to_string(takes) + " bytes decoded, more than " + std::to_string(takes - 1)},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.name);
    std::string error;
    EXPECT_FALSE(PcmBuffer::decode(r.bytes->data(), r.bytes->size(), &error, r.maxBytes));
    EXPECT_EQ(error, r.line);
  }
  EXPECT_TRUE(PcmBuffer::decode(small.data(), small.size(), nullptr, takes));
  // A format no decoder here reads is refused with its tag.
  const std::vector<uint8_t> mp3 = wavOfFormat(0x55, 2, 44100, 1, 0, {}, std::vector<uint8_t>(1000, 1));
  std::string error;
  EXPECT_FALSE(PcmBuffer::decode(mp3.data(), mp3.size(), &error));
  EXPECT_EQ(error.rfind("cannot decode WAV: unsupported format (tag 85", 0), 0u) << error;
}

// What a whole decode makes is held to what the file's pages announce and a packet of each song
// the decoder decodes more, whatever its packets hold: a file whose pages say 1,024 frames is
// judged at that and refused as soon as its decode passes it, having made no more than a packet
// beyond it. Streams that begin beside the song and that the decoder passes over allow nothing
// (eight of them, each a 58-byte first page of 8 kHz, counted as songs would allow 738,912 bytes
// more, through which such a file would decode 522,496 bytes), and nor does a first page of the
// song's own serial among its audio pages with nothing of its own after it (40 of them, so counted,
// would allow 671,744 bytes: the last one's song is what the last page announces, 1,024 frames, and
// allows that). The pages are read as the decoder reads them, so files of unusual shapes
// that play (chains, damage, a song's pages among other streams' first pages) are judged at no
// less than they decode to.
TEST(DecodeBounds, ADecodeIsHeldToWhatItsPagesAnnounce) {
  const std::vector<uint8_t> tone = oggTone(3.0, 44100, 2);
  const std::vector<uint8_t> toneAt8k = oggTone(3.0, 8000, 1);
  const std::vector<uint8_t> lying = oggWithPagesSaying(tone, 1024);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint64_t judged;    // bytes
    uint64_t packets;   // bytes: a packet of each song decoded (4,096 frames at its rate)
    const char* error;  // null: decodes to the tone's own samples
  } cases[] = {
      {"3 s of stereo whose pages say 1,024 frames", lying, 4096, 16384,
       "it decodes to more than the 4096 bytes its pages announce"},
      {"3 s of mono at 8 kHz whose pages say 1,024 frames (5,645 at the mixer's rate)",
       oggWithPagesSaying(toneAt8k, 1024), 11290, 45158, "it decodes to more than the 11290 bytes its pages announce"},
      {"the same 3 s of stereo with eight Vorbis streams of 8 kHz begun after its first page",
       oggWithVorbisStreamsBegunAfterItsFirstPage(lying, 8), 4096, 16384,
       "it decodes to more than the 4096 bytes its pages announce"},
      {"the same 3 s of stereo with its own first page 40 times before its last page (songs of nothing)",
       oggWithItsFirstPageAmongItsAudio(lying, 40), 8192, 20480,
       "it decodes to more than the 8192 bytes its pages announce"},
      {"honest pages, another stream's first page after the first", oggWithAnotherStreamAfterItsFirstPage(tone),
       3 * 44100 * 4, 16384, nullptr},
      {"honest pages, eight Vorbis streams begun after the first", oggWithVorbisStreamsBegunAfterItsFirstPage(tone, 8),
       3 * 44100 * 4, 16384, nullptr},
  };
  const auto plain = PcmBuffer::decode(tone.data(), tone.size());
  ASSERT_TRUE(plain);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto judged = PcmBuffer::judge(c.bytes.data(), c.bytes.size(), c.bytes.size());
    ASSERT_TRUE(judged);
    EXPECT_FALSE(judged->refusal) << *judged->refusal;
    EXPECT_EQ(judged->decodedBytes, c.judged);
    EXPECT_EQ(judged->packetBytes, c.packets);
    std::string error;
    const auto pcm = PcmBuffer::decode(c.bytes.data(), c.bytes.size(), &error);
    if (c.error) {
      EXPECT_FALSE(pcm);
      EXPECT_EQ(error, c.error);
    } else {
      ASSERT_TRUE(pcm) << error;
      EXPECT_EQ(pcm->samples, plain->samples);
    }
  }
  for (const auto& [name, bytes] : unusualOggStreams(GLURB_SOURCE_DIR)) {
    SCOPED_TRACE(name);
    const auto judged = PcmBuffer::judge(bytes.data(), bytes.size(), bytes.size());
    ASSERT_TRUE(judged);
    std::string error;
    const auto pcm = PcmBuffer::decode(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_LE(pcm->samples.size() * sizeof(int16_t), judged->decodedBytes + judged->packetBytes);
  }
}

// The reader charges what it makes against its limits as it makes it, not what the pages say: it
// stops at the first block that passes the bound, having made at most a block beyond it.
TEST(DecodeBounds, TheSongReaderStopsAtItsBoundAsItDecodes) {
  const std::vector<uint8_t> lying = oggWithPagesSaying(oggTone(3.0, 44100, 2), 1024);
  struct Case {
    const char* name;
    OggSongReader::Limits limits;
    OggSongReader::Stop stop;
    const char* error;
  } cases[] = {
      {"100,000 bytes", {PcmBuffer::MAX_FRAMES, 100000}, OggSongReader::Stop::Bytes, "it would take "},
      {"20,000 frames", {20000, UINT64_MAX}, OggSongReader::Stop::Frames, "longer than "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::OggMemoryFile file{lying.data(), lying.size(), 0};
    OggVorbis_File vf;
    ASSERT_TRUE(file.open(vf, false));
    std::vector<int16_t> out;
    std::string error;
    {
      OggSongReader reader(vf, 2, c.limits);
      while (reader.read(out, &error)) {
      }
      EXPECT_EQ(reader.stopped(), c.stop);
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
      EXPECT_GT(reader.made(), std::min<size_t>(c.limits.maxFrames, c.limits.maxBytes / 4));
      EXPECT_LE(reader.made(), std::min<size_t>(c.limits.maxFrames, c.limits.maxBytes / 4) + 4096);
      EXPECT_FALSE(reader.read(out, &error));  // nothing more after the stop
    }
    ov_clear(&vf);
  }
}
