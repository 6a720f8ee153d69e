// Bounds on what a sound unfolds into, looked at before the decoder builds it: the decoder tables a
// Vorbis setup header declares (whole decodes, streamed music, streams read as they arrive), and
// the bytes a whole decode's samples take (from the header's rate, channels and length).
#include <gtest/gtest.h>

#include "platform/sound/AudioStreamReader.h"
#include "platform/sound/AudioTestFiles.h"
#include "platform/sound/PcmBuffer.h"
#include "platform/sound/VorbisSetup.h"

using platform::AudioStreamReader;
using platform::PcmBuffer;
using platform::VorbisSetup;
using namespace soundtest;

namespace {

// Bits written least significant first, as the Vorbis packer writes them.
class SetupBitWriter {
 public:
  std::vector<uint8_t> bytes;
  void write(uint32_t value, int count) {
    for (int i = 0; i < count; ++i, ++_bit) {
      if (_bit % 8 == 0) bytes.push_back(0);
      bytes.back() |= static_cast<uint8_t>(((value >> i) & 1) << (_bit % 8));
    }
  }

 private:
  size_t _bit = 0;
};

// A setup header declaring `books` codebooks of `entries` x `dimensions` (every entry of one
// length, one quantized value), a few bytes each; what follows the codebooks is left empty.
std::vector<uint8_t> setupDeclaringCodebooks(int books, uint32_t entries, uint32_t dimensions) {
  SetupBitWriter w;
  for (char c : std::string("\x05vorbis", 7)) w.write(static_cast<uint8_t>(c), 8);
  w.write(static_cast<uint32_t>(books - 1), 8);
  for (int b = 0; b < books; ++b) {
    w.write(0x564342, 24);
    w.write(dimensions, 16);
    w.write(entries, 24);
    w.write(1, 1);   // ordered
    w.write(14, 5);  // every entry 15 bits long: one run of all of them
    w.write(entries, 16);
    w.write(1, 4);  // lookup type 1
    w.write(0, 32);
    w.write(0, 32);
    w.write(0, 4);  // one bit a value
    w.write(0, 1);
    w.write(0, 1);  // the single value
  }
  w.write(0, 32);
  return w.bytes;
}

// The headers of an encoded stream (one of oggTone's) with the setup header replaced: the three
// header packets, then nothing.
std::vector<uint8_t> oggWithSetupHeader(const std::vector<uint8_t>& setup) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  vorbis_encode_init_vbr(&vi, 2, 44100, 0.3f);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  ogg_packet id, comment, code;
  vorbis_analysis_headerout(&vd, &vc, &id, &comment, &code);
  std::vector<uint8_t> setupCopy = setup;
  ogg_packet mine = code;
  mine.packet = setupCopy.data();
  mine.bytes = static_cast<long>(setupCopy.size());
  ogg_stream_state os;
  ogg_stream_init(&os, 99);
  ogg_stream_packetin(&os, &id);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &mine);
  std::vector<uint8_t> out;
  ogg_page og;
  while (ogg_stream_flush(&os, &og)) {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
  }
  ogg_stream_clear(&os);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

// The setup header of an encoded stream.
std::vector<uint8_t> encoderSetupHeader(int rate, int channels, float quality) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  std::vector<uint8_t> out;
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) == 0) {
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    ogg_packet id, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &id, &comment, &code);
    out.assign(code.packet, code.packet + code.bytes);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
  }
  vorbis_info_clear(&vi);
  return out;
}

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
    if (c.bytes[0] == 'O') {  // the streamed load of music decodes the other rates whole, as bounded
      const auto streamed = PcmBuffer::stream(c.bytes, &error, c.maxBytes);
      EXPECT_EQ(streamed ? streamed->frames() : 0, c.frames) << error;
    }
  }
}
