#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <iterator>

#include "platform/BoundedRun.h"
#include "platform/sound/AudioTestFiles.h"
#include "platform/sound/PcmStream.h"
#include "platform/sound/SoundMixer.h"
#include "platform/sound/SoundTestUtil.h"

using platform::PcmBuffer;
using platform::Sound;
using platform::SoundChannel;
using platform::SoundMixer;
using platform::SoundTransform;

namespace {

constexpr double kStepMs = 735 * 1000.0 / 44100;  // one fixed step

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override { SoundMixer::instance().reset(); }
  void TearDown() override { SoundMixer::instance().reset(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) SoundMixer::instance().frame();
  }
};

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST_F(SoundTest, PositionsAdvanceOneStepPerFrameAndCompleteOnce) {
  auto s = soundtest::constantSound(44100);  // exactly 1000 ms
  EXPECT_DOUBLE_EQ(s->get_length(), 1000.0);
  auto ch = s->play();
  ASSERT_TRUE(ch);
  int completions = 0, atFrame = -1, frame = 0;
  ch->addEventListener(platform::Event::SOUND_COMPLETE, [&](platform::Event&) {
    ++completions;
    atFrame = frame;
  });
  EXPECT_EQ(ch->get_position(), 0.0);
  for (frame = 1; frame <= 70; ++frame) {
    SoundMixer::instance().frame();
    if (frame < 60) {
      EXPECT_DOUBLE_EQ(ch->get_position(), frame * kStepMs) << frame;
    }
  }
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(atFrame, 60);  // 60 steps of 735 frames = 44100 frames
  EXPECT_DOUBLE_EQ(ch->get_position(), 1000.0);
  EXPECT_FALSE(ch->isPlaying());
  EXPECT_EQ(SoundMixer::instance().voicesInUse(), 0);
}

TEST_F(SoundTest, StartOffsetsTable) {
  struct Case {
    double start;
    double expectedAfterOneFrame;
  };
  const Case cases[] = {
      {0, kStepMs},
      {500, 500 + kStepMs},
      {-20, kStepMs},          // before the start: from the start
      {2000, 1000},            // past the end: at the end, completes at once
      {1000 - kStepMs, 1000},  // the last step
  };
  for (const auto& c : cases) {
    SoundMixer::instance().reset();
    auto ch = soundtest::constantSound(44100)->play(c.start);
    ASSERT_TRUE(ch);
    int done = 0;
    ch->addEventListener(platform::Event::SOUND_COMPLETE, [&](platform::Event&) { ++done; });
    frames(1);
    EXPECT_NEAR(ch->get_position(), c.expectedAfterOneFrame, 1e-9) << c.start;
    EXPECT_EQ(done, c.expectedAfterOneFrame == 1000 ? 1 : 0) << c.start;
  }
}

TEST_F(SoundTest, LoopsRestartFromTheBeginning) {
  auto s = soundtest::constantSound(735 * 10);
  auto ch = s->play(735 * 5 * 1000.0 / 44100, 2);  // half of the first play, then two whole loops
  int done = 0;
  ch->addEventListener(platform::Event::SOUND_COMPLETE, [&](platform::Event&) { ++done; });
  frames(5);
  EXPECT_EQ(done, 0);
  frames(1);
  EXPECT_DOUBLE_EQ(ch->get_position(), kStepMs);  // wrapped to the beginning
  frames(18);
  EXPECT_EQ(done, 0);
  frames(1);  // 5 + 10 + 10 steps
  EXPECT_EQ(done, 1);
  frames(30);
  EXPECT_EQ(done, 1);
}

TEST_F(SoundTest, ChannelsStartedInOneStepShareTheirPosition) {
  auto s = soundtest::constantSound(44100 * 5);
  auto a = s->play(), b = s->play(), c = s->play();
  frames(3);
  auto late = s->play();
  frames(7);
  EXPECT_EQ(a->get_position(), b->get_position());
  EXPECT_EQ(b->get_position(), c->get_position());
  EXPECT_DOUBLE_EQ(a->get_position(), 10 * kStepMs);
  EXPECT_DOUBLE_EQ(late->get_position(), 7 * kStepMs);
}

TEST_F(SoundTest, NullChannelWhenVoicesRunOut) {
  auto s = soundtest::constantSound(44100);
  std::vector<pm::Ref<SoundChannel>> chans;
  for (int i = 0; i < SoundMixer::MAX_VOICES; ++i) {
    chans.push_back(s->play());
    ASSERT_TRUE(chans.back()) << i;
  }
  EXPECT_GE(SoundMixer::MAX_VOICES, 32);
  EXPECT_FALSE(s->play());
  frames(1);
  EXPECT_FALSE(s->play());
  chans[3]->stop();
  EXPECT_TRUE(s->play());
  EXPECT_FALSE(s->play());
  frames(60);  // all complete: every voice is free again
  EXPECT_EQ(SoundMixer::instance().voicesInUse(), 0);
  EXPECT_TRUE(s->play());
}

TEST_F(SoundTest, StopFreezesPositionAndNeverCompletes) {
  auto ch = soundtest::constantSound(44100)->play();
  int done = 0;
  ch->addEventListener(platform::Event::SOUND_COMPLETE, [&](platform::Event&) { ++done; });
  frames(10);
  ch->stop();
  double p = ch->get_position();
  EXPECT_DOUBLE_EQ(p, 10 * kStepMs);
  frames(100);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(ch->get_position(), p);
  ch->stop();  // twice is fine
  // Stopped before it started: no sound, no event.
  auto early = soundtest::constantSound(100)->play(0);
  early->addEventListener(platform::Event::SOUND_COMPLETE, [&](platform::Event&) { ++done; });
  early->stop();
  frames(2);
  EXPECT_EQ(done, 0);
}

TEST_F(SoundTest, VolumePanAndClamping) {
  struct Case {
    double volume, pan;
    float left, right;
  };
  const Case cases[] = {
      {1, 0, 0.5f, 0.5f},   {0.5, 0, 0.25f, 0.25f}, {1, 1, 0.0f, 0.5f},   {1, -1, 0.5f, 0.0f},
      {1, 0.5, 0.25f, 0.5f}, {2.5, 0, 0.5f, 0.5f},  {-1, 0, 0.0f, 0.0f},  {1, 7, 0.0f, 0.5f},
  };
  for (const auto& c : cases) {
    SoundMixer::instance().reset();
    SoundTransform st(c.volume, c.pan);
    auto ch = soundtest::constantSound(1000)->play(0, 0, &st);
    SoundMixer::instance().frame();  // takes the voice up (and mixes a step)
    std::vector<float> out(2 * 4);
    SoundMixer::instance().mix(out.data(), 4);
    EXPECT_FLOAT_EQ(out[0], c.left) << c.volume << " " << c.pan;
    EXPECT_FLOAT_EQ(out[1], c.right) << c.volume << " " << c.pan;
    EXPECT_FLOAT_EQ(static_cast<float>(ch->get_leftPeak()), c.left);
  }
  // A transform written while playing takes effect at once; the sum of voices is clamped.
  SoundMixer::instance().reset();
  auto a = soundtest::constantSound(1000, 0.75f)->play();
  auto b = soundtest::constantSound(1000, 0.75f)->play();
  SoundMixer::instance().frame();
  std::vector<float> out(2);
  SoundMixer::instance().mix(out.data(), 1);
  EXPECT_EQ(out[0], 1.0f);
  a->set_soundTransform(SoundTransform(0.0));
  SoundMixer::instance().mix(out.data(), 1);
  EXPECT_EQ(out[0], 0.75f);
  EXPECT_EQ(a->get_soundTransform().volume, 0.0);
}

TEST_F(SoundTest, PitchIsAcceptedAndChangesTheRate) {
  auto ch = soundtest::constantSound(44100)->play();
  ch->set_pitch(1.0);
  frames(1);
  ch->set_pitch(2.0);
  frames(1);
  EXPECT_DOUBLE_EQ(ch->get_position(), 3 * kStepMs);
  ch->set_pitch(-3);  // clamped: never backwards
  EXPECT_EQ(ch->get_pitch(), 0.0);
}

TEST_F(SoundTest, ListenersMayRemoveThemselvesAndAreNotDuplicated) {
  auto ch = soundtest::constantSound(10)->play();
  int first = 0, second = 0;
  using platform::Event;
  platform::EventHandler l2 = [&](Event&) { ++second; };
  platform::EventHandler l1 = [&](Event&) {
    ++first;
    ch->removeEventListener(Event::SOUND_COMPLETE, l2);
  };
  ch->addEventListener(Event::SOUND_COMPLETE, l1);
  ch->addEventListener(Event::SOUND_COMPLETE, l1);
  ch->addEventListener(Event::SOUND_COMPLETE, l2);
  EXPECT_TRUE(ch->hasEventListener(Event::SOUND_COMPLETE));
  frames(1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST_F(SoundTest, DecodersWavAndOgg) {
  // WAV through SDL's loader: 16-bit mono at 22050 Hz becomes 44.1 kHz mono.
  std::string err;
  auto wav = soundtest::wavBytes(22050, 1, 22050, 16384);
  auto pcm = PcmBuffer::decode(wav.data(), wav.size(), &err);
  ASSERT_TRUE(pcm) << err;
  EXPECT_NEAR(pcm->lengthMs(), 1000.0, 1.0);
  EXPECT_NEAR(pcm->at(2000), 0.5f, 0.01f);
  auto stereo = soundtest::wavBytes(44100, 2, 441);
  pcm = PcmBuffer::decode(stereo.data(), stereo.size(), &err);
  ASSERT_TRUE(pcm) << err;
  EXPECT_EQ(pcm->frames(), 441u);
  EXPECT_DOUBLE_EQ(pcm->lengthMs(), 10.0);

  // Ogg Vorbis through libvorbisfile.
  for (auto [file, ms] : {std::pair{"tone-1s-22050-mono.ogg", 1000.0}, std::pair{"tone-half-44100-stereo.ogg", 500.0}}) {
    auto bytes = readFile(std::string("tests/platform/sound/fixtures/") + file);
    ASSERT_FALSE(bytes.empty()) << file;
    auto s = pm::make<Sound>();
    s->loadCompressedDataFromByteArray(bytes, static_cast<uint32_t>(bytes.size()));
    EXPECT_NEAR(s->get_length(), ms, 2.0) << file;
  }

  // Bad bytes: no crash, an empty sound whose channel ends at once.
  const std::vector<std::vector<uint8_t>> bad = {
      {}, {'O', 'g', 'g', 'S', 0, 1, 2}, {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, {1, 2, 3, 4, 5}};
  for (const auto& b : bad) {
    EXPECT_FALSE(PcmBuffer::decode(b.data(), b.size()));
    auto s = pm::make<Sound>();
    s->loadCompressedDataFromByteArray(b, 1000);
    EXPECT_EQ(s->get_length(), 0.0);
    int done = 0;
    auto ch = s->play();
    ch->addEventListener(platform::Event::SOUND_COMPLETE, [&](platform::Event&) { ++done; });
    frames(1);
    EXPECT_EQ(done, 1);
  }
  // Only the first `length` bytes count.
  auto bytes = readFile("tests/platform/sound/fixtures/tone-half-44100-stereo.ogg");
  auto cut = pm::make<Sound>();
  cut->loadCompressedDataFromByteArray(bytes, 10);
  EXPECT_EQ(cut->get_length(), 0.0);
}

// A file keeps its channel count (more than two keep the first two), so a mono track costs half
// the memory; a mono frame plays its one sample on both sides, through pan, volume and pitch.
TEST_F(SoundTest, MonoStaysMonoAndPlaysOnBothSides) {
  struct Case {
    int fileChannels, kept;
  };
  for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 2}}) {
    auto wav = soundtest::wavBytes(44100, c.fileChannels, 441, 8192);
    auto pcm = PcmBuffer::decode(wav.data(), wav.size());
    ASSERT_TRUE(pcm) << c.fileChannels;
    EXPECT_EQ(pcm->channels, c.kept) << c.fileChannels;
    EXPECT_EQ(pcm->frames(), 441u) << c.fileChannels;
    EXPECT_EQ(pcm->samples.size(), 441u * static_cast<size_t>(c.kept)) << c.fileChannels;
    EXPECT_EQ(pcm->left(440), 8192);
    EXPECT_EQ(pcm->right(440), 8192);
  }
  for (auto [file, channels] : {std::pair{"tone-1s-22050-mono.ogg", 1}, std::pair{"tone-half-44100-stereo.ogg", 2}}) {
    auto bytes = readFile(std::string("tests/platform/sound/fixtures/") + file);
    auto pcm = PcmBuffer::decode(bytes.data(), bytes.size());
    ASSERT_TRUE(pcm) << file;
    EXPECT_EQ(pcm->channels, channels) << file;
  }

  // One sample for both sides, each side with its own pan gain.
  auto mono = std::make_shared<PcmBuffer>();
  mono->channels = 1;
  mono->samples.assign(1000, PcmBuffer::fromFloat(0.5f));
  SoundTransform halfRight(1, 0.5);
  auto ch = pm::make<Sound>(std::shared_ptr<const PcmBuffer>(mono))->play(0, 0, &halfRight);
  SoundMixer::instance().frame();  // takes the voice up (and mixes a step)
  std::vector<float> out(2 * 2);
  SoundMixer::instance().mix(out.data(), 2);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_FLOAT_EQ(out[1], 0.5f);
  EXPECT_FLOAT_EQ(out[2], 0.25f);
  EXPECT_FLOAT_EQ(out[3], 0.5f);

  // At half pitch a position between two mono frames interpolates between them (no reading past
  // the frame into what would be the right channel of a stereo sound).
  SoundMixer::instance().reset();
  auto ramp = std::make_shared<PcmBuffer>();
  ramp->channels = 1;
  for (int i = 0; i < 2000; ++i) ramp->samples.push_back(static_cast<int16_t>(i * 8));
  auto slow = pm::make<Sound>(std::shared_ptr<const PcmBuffer>(ramp))->play();
  slow->set_pitch(0.5);
  SoundMixer::instance().frame();  // 735 output frames: the position is now frame 367.5
  SoundMixer::instance().mix(out.data(), 2);
  const float k = 8.0f / 32768.0f;
  EXPECT_FLOAT_EQ(out[0], 367.5f * k);
  EXPECT_FLOAT_EQ(out[1], 367.5f * k);
  EXPECT_FLOAT_EQ(out[2], 368.0f * k);
  EXPECT_FLOAT_EQ(out[3], 368.0f * k);
}

// A streamed buffer keeps the file encoded and plays the very samples of a whole decode: read
// frame by frame, after seeks back and ahead, and through the mixer with a start offset, a loop
// and a pitch; at the mixer's rate and at others (converted as the whole decode converts it).
TEST_F(SoundTest, StreamedMusicPlaysTheSamplesOfAWholeDecode) {
  const auto bytes = readFile("tests/platform/sound/fixtures/tone-half-44100-stereo.ogg");
  ASSERT_FALSE(bytes.empty());
  std::vector<uint8_t> chain = soundtest::asLink(soundtest::oggTone(0.7, 48000, 2), 5);
  const std::vector<uint8_t> second = soundtest::asLink(soundtest::oggTone(0.4, 22050, 1), 5);
  chain.insert(chain.end(), second.begin(), second.end());
  const std::pair<const char*, std::vector<uint8_t>> files[] = {
      {"44.1 kHz stereo", bytes},
      {"22.05 kHz mono", readFile("tests/platform/sound/fixtures/tone-1s-22050-mono.ogg")},
      {"48 kHz stereo", soundtest::oggTone(1.5, 48000, 2)},
  };
  for (const auto& [name, file] : files) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(file.empty());
    auto whole = PcmBuffer::decode(file.data(), file.size());
    auto streamed = PcmBuffer::stream(file);
    ASSERT_TRUE(whole);
    ASSERT_TRUE(streamed);
    ASSERT_TRUE(streamed->streamed());
    EXPECT_TRUE(streamed->samples.empty());
    EXPECT_EQ(streamed->channels, whole->channels);
    ASSERT_EQ(streamed->frames(), whole->frames());
    EXPECT_LT(streamed->encoded.size(), whole->samples.size() * sizeof(int16_t) / 4);

    const size_t n = whole->frames(), ch = static_cast<size_t>(whole->channels);
    platform::PcmStream reader(streamed);
    auto sameAt = [&](size_t f) {
      const int16_t* p = reader.frames(f);
      for (size_t k = 0; k < 2 * ch && f * ch + k < whole->samples.size(); ++k)
        if (p[k] != whole->samples[f * ch + k]) return false;
      return true;
    };
    size_t differing = 0;
    for (size_t f = 0; f < n; ++f) differing += !sameAt(f);
    EXPECT_EQ(differing, 0u);
    for (size_t f : {size_t(0), n / 2, size_t(100), n - 1, size_t(5), n - 300, n * 2 / 3, size_t(30871)})
      EXPECT_TRUE(sameAt(f)) << "frame " << f;
    EXPECT_EQ(reader.frames(n)[0], 0);  // past the end: silence
    EXPECT_EQ(reader.frames(n + 1000000)[ch - 1], 0);
    EXPECT_TRUE(sameAt(7));

    auto mixed = [&](const std::shared_ptr<const PcmBuffer>& pcm, double pitch) {
      SoundMixer::instance().reset();
      auto channel = pm::make<Sound>(pcm)->play(100, 1);
      channel->set_pitch(pitch);
      SoundMixer::instance().frame();
      std::vector<float> out(2 * 3 * n);
      SoundMixer::instance().mix(out.data(), static_cast<int>(3 * n));
      return out;
    };
    for (double pitch : {1.0, 0.75, 1.5}) EXPECT_EQ(mixed(streamed, pitch), mixed(whole, pitch)) << pitch;
  }
  // Songs of one serial one after another (the decoder's seekable open takes them for one song of
  // the first one's length) are decoded whole: all of them play.
  for (const auto& [name, file] : {std::pair{"48 kHz stereo, then 22.05 kHz mono", chain},
                                   std::pair{"the project's chained file", readFile("fuzz/corpus/sound/music-chained-same-serial.ogg")}}) {
    SCOPED_TRACE(name);
    auto whole = PcmBuffer::decode(file.data(), file.size());
    auto music = PcmBuffer::stream(file);
    ASSERT_TRUE(whole && music);
    EXPECT_FALSE(music->streamed());
    EXPECT_EQ(music->samples, whole->samples);
  }
  EXPECT_FALSE(PcmBuffer::stream({'O', 'g', 'g', 'S', 1, 2, 3}));
}

// Music is streamed through the decoder's seekable open, which loses memory when it fails: files
// whose headers cannot be read are refused (or decoded whole) before it, with the error of a whole
// decode. The leak shows in the sanitizer build.
TEST_F(SoundTest, StreamingRefusesBrokenHeadersBeforeTheSeekableOpen) {
  const auto good = readFile("tests/platform/sound/fixtures/tone-half-44100-stereo.ogg");
  ASSERT_GT(good.size(), 200u);
  // Trailing bytes after a broken header; whole pages of one stream whose setup header is broken
  // (its checksum holds).
  std::vector<std::vector<uint8_t>> broken = {readFile("fuzz/crashes/sound/ogg-second-header-broken.ogg"),
                                              readFile("fuzz/corpus/sound/music-broken-setup-header.ogg")};
  for (const auto& b : broken) ASSERT_FALSE(b.empty());
  // The good file with bytes of its second page (the comment and setup headers) changed: the pages
  // are whole and of one stream, but their checksum no longer holds.
  auto damaged = good;
  const size_t second = 27 + damaged[26] + [&] {
    size_t body = 0;
    for (size_t i = 0; i < damaged[26]; ++i) body += damaged[27 + i];
    return body;
  }();
  for (size_t i = second + 40; i < second + 60 && i < damaged.size(); ++i) damaged[i] ^= 0x5A;
  broken.push_back(damaged);
  for (const auto& bytes : broken) {
    std::string error;
    EXPECT_FALSE(PcmBuffer::stream(bytes, &error));
    EXPECT_FALSE(error.empty());
  }
}

// A page of another stream hidden inside a page (whose checksum then fails) is found by the
// decoder's seekable open, which takes it for a second stream and loses memory when that stream's
// headers fail: a file with one is left to the whole decode, which gives its answer. The leak shows
// in the sanitizer build (this file is also the sound and packed stage fuzz targets' input).
TEST_F(SoundTest, StreamingLeavesFilesHidingAnotherStreamToTheWholeDecode) {
  const auto hiding = readFile("fuzz/crashes/sound/music-hidden-page.ogg");
  ASSERT_GT(hiding.size(), 1000u);
  std::string error, wholeError;
  auto music = PcmBuffer::stream(hiding, &error);
  auto whole = PcmBuffer::decode(hiding.data(), hiding.size(), &wholeError);
  EXPECT_EQ(static_cast<bool>(music), static_cast<bool>(whole));
  if (music) {
    EXPECT_FALSE(music->streamed());
  }
  EXPECT_EQ(error, wholeError);
}

// Sample rates outside 8–192 kHz and sounds longer than 15 minutes are refused before they are
// converted, so a small file cannot become a sound of gigabytes. Each case runs in a child limited
// to 20 s and 1 GB.
TEST_F(SoundTest, SoundBombsAreRefused) {
  const auto ogg = readFile("tests/platform/sound/fixtures/tone-1s-22050-mono.ogg");
  ASSERT_FALSE(ogg.empty());
  const size_t tooLong = PcmBuffer::MAX_FRAMES / 44100 * 8000 + 8000;  // just over at 8 kHz
  auto claimingHugeData = soundtest::wavBytes(44100, 1, 5000);
  for (int i = 0; i < 4; ++i) claimingHugeData[40 + size_t(i)] = uint8_t(0xFFFF3B44u >> (8 * i));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* error;  // nullptr: decodes
  };
  const std::vector<Case> cases = {
      {"12 KB WAV at 1 Hz", soundtest::wavBytes(1, 1, 6000), "unsupported sample rate 1 Hz"},
      {"WAV at 7999 Hz", soundtest::wavBytes(7999, 1, 100), "unsupported sample rate 7999 Hz"},
      {"WAV at 8000 Hz", soundtest::wavBytes(8000, 1, 800), nullptr},
      {"WAV at 192000 Hz", soundtest::wavBytes(192000, 2, 1920), nullptr},
      {"WAV at 192001 Hz", soundtest::wavBytes(192001, 1, 100), "unsupported sample rate 192001 Hz"},
      {"WAV over 15 minutes", soundtest::wavBytes(8000, 1, int(tooLong)), "longer than 15 minutes"},
      // The data chunk claims 0xFFFF3B44 bytes of a 10 KB file: read as far as it goes.
      {"WAV whose data chunk claims 4 GB", claimingHugeData, nullptr},
      {"Ogg claiming 1 Hz", soundtest::oggClaimingRate(ogg, 1), "unsupported sample rate 1 Hz"},
      {"Ogg claiming 200 kHz", soundtest::oggClaimingRate(ogg, 200000), "unsupported sample rate 200000 Hz"},
      {"Ogg claiming 8 kHz", soundtest::oggClaimingRate(ogg, 8000), nullptr},
  };
  for (const auto& c : cases) {
    const std::string result = testsupport::boundedRun([&] {
      std::string err;
      auto pcm = PcmBuffer::decode(c.bytes.data(), c.bytes.size(), &err);
      if (!c.error) return pcm != nullptr && pcm->frames() > 0;
      return !pcm && err.find(c.error) != std::string::npos;
    });
    EXPECT_EQ(result, "ok") << c.name;
  }
}

TEST_F(SoundTest, RecordingWritesTheFixedClockOutput) {
  std::string path = testing::TempDir() + "mix.wav";
  ASSERT_TRUE(SoundMixer::instance().startRecording(path));
  soundtest::constantSound(735 * 2, 0.5f)->play();
  frames(3);
  SoundMixer::instance().stopRecording();
  auto bytes = readFile(path);
  ASSERT_EQ(bytes.size(), 44u + 3 * 735 * 4);
  std::string err;
  auto pcm = PcmBuffer::decode(bytes.data(), bytes.size(), &err);
  ASSERT_TRUE(pcm) << err;
  EXPECT_EQ(pcm->frames(), 3u * 735);
  EXPECT_NEAR(pcm->at(0), 0.5f, 1e-3);
  EXPECT_EQ(pcm->samples[2 * 735 * 2], 0);  // the third step is silent
}

// A float sample becomes the nearest 16-bit sample, halves away from zero, clamped to full scale
// however far beyond it the value lies (a value too large for the rounding's long must not come
// out as silence).
TEST(PcmSamples, FromFloatRoundsAndClamps) {
  struct Case {
    float in;
    int16_t out;
  };
  const Case cases[] = {{0.0f, 0},
                        {-0.0f, 0},
                        {1.0f / 65536, 1},
                        {-1.0f / 65536, -1},
                        {0.5f, 16384},
                        {32767.0f / 32768, 32767},
                        {32767.5f / 32768, 32767},
                        {1.0f, 32767},
                        {1.5f, 32767},
                        {1e15f, 32767},
                        {3.0e38f, 32767},
                        {std::numeric_limits<float>::infinity(), 32767},
                        {-1.0f, -32768},
                        {-1e30f, -32768},
                        {-std::numeric_limits<float>::infinity(), -32768},
                        {std::numeric_limits<float>::quiet_NaN(), -32768}};
  for (const Case& c : cases) EXPECT_EQ(PcmBuffer::fromFloat(c.in), c.out) << c.in;
}
