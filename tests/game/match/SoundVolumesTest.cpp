// Sound volumes (the group volumes from the six settings, clamping, NaN kept, the AudioOptions
// element) and the three-layer menu music (start, fades, stop; streamed with the samples of a
// whole decode).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "TestDirs.h"
#include "game/GlurbSound.h"
#include "game/MenuMusic.h"
#include "game/match/MatchTestSupport.h"
#include "pebblemint/sound/PmSoundGroup.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "platform/assets/Assets.h"
#include "platform/fs/FileSystem.h"
#include "platform/sound/PcmStream.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundMixer.h"
#include "platform/xml/Xml.h"

using matchtest::MatchTest;

namespace {

class Volumes : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    GlurbSound::resetSettings();
    GlurbSound::setVolumes();
  }
  void TearDown() override {
    MenuMusic::clear();
    GlurbSound::resetSettings();
    MatchTest::TearDown();
  }
  static double music() { return PmG::sound->defaultMusicGroup->_volume; }
  static double effects() { return PmG::sound->defaultSoundGroup->_volume; }
};

}  // namespace

TEST_F(Volumes, GroupVolumesFollowTheSettings) {
  EXPECT_EQ(music(), 1);
  EXPECT_DOUBLE_EQ(effects(), 0.45);
  EXPECT_EQ(GlurbSound::set_SoundVolume(1.7), 1);
  GlurbSound::set_MasterVolume(0.5);
  EXPECT_DOUBLE_EQ(effects(), 1 * 0.5 * 0.45);
  EXPECT_DOUBLE_EQ(music(), 0.5);
  EXPECT_EQ(GlurbSound::set_MusicVolume(-3), 0);
  EXPECT_EQ(music(), 0);
  GlurbSound::set_MusicVolume(0.8);
  // Master mute silences both groups and keeps the stored volumes.
  GlurbSound::set_MasterMute(true);
  EXPECT_EQ(music(), 0);
  EXPECT_EQ(effects(), 0);
  EXPECT_EQ(GlurbSound::get_MasterVolume(), 0.5);
  GlurbSound::set_MasterMute(false);
  EXPECT_DOUBLE_EQ(music(), 0.4);
  // Music mute leaves the effects.
  GlurbSound::set_MusicMute(true);
  EXPECT_EQ(music(), 0);
  EXPECT_DOUBLE_EQ(effects(), 0.5 * 0.45);
  // A not-a-number volume keeps the current value.
  EXPECT_EQ(GlurbSound::set_SoundVolume(std::nan("")), 1);
}

TEST_F(Volumes, SoundsThatNoLongerExistLeaveTheirGroup) {
  auto a = PmG::sound->load(PmSoundSource(std::string(MenuMusic::FILES[0])), 1, true, PmG::sound->defaultSoundGroup);
  auto b = PmG::sound->load(PmSoundSource(std::string(MenuMusic::FILES[1])), 1, true, PmG::sound->defaultSoundGroup);
  ASSERT_TRUE(a && b);
  auto& members = PmG::sound->defaultSoundGroup->sounds;
  size_t before = members.size();
  a->exists = false;
  GlurbSound::set_SoundVolume(0.5);
  EXPECT_EQ(members.size(), before - 1);
  EXPECT_EQ(std::count(members.begin(), members.end(), a.get()), 0);
  EXPECT_EQ(std::count(members.begin(), members.end(), b.get()), 1);
  a->exists = true;
}

TEST_F(Volumes, AudioOptionsElementRoundTripAndLenientReading) {
  GlurbSound::set_MasterVolume(0.5);
  GlurbSound::set_SoundVolume(0.00005);
  GlurbSound::set_MusicMute(true);
  auto doc = pm::make<platform::XmlNode>(platform::XmlNodeKind::Document);
  GlurbSound::SaveAudioOptions(*doc);
  auto e = doc->firstElement("AudioOptions");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->get("MasterVolume"), "0.5");
  EXPECT_EQ(e->get("MasterMute"), "false");
  EXPECT_EQ(e->get("MusicVolume"), "1");
  EXPECT_EQ(e->get("MusicMute"), "true");
  EXPECT_EQ(e->get("SoundVolume"), "5e-05");
  GlurbSound::resetSettings();
  GlurbSound::LoadAudioOptions(*doc);
  EXPECT_EQ(GlurbSound::get_MasterVolume(), 0.5);
  EXPECT_TRUE(GlurbSound::get_MusicMute());
  EXPECT_EQ(GlurbSound::get_SoundVolume(), 0.00005);

  struct Case {
    const char* xml;
    double master;
    bool masterMute;
  } cases[] = {
      {R"(<AudioOptions MasterVolume="0.25abc" MasterMute="True"/>)", 0.25, false},
      {R"(<AudioOptions MasterVolume="loud" MasterMute="true"/>)", 0.5, true},  // NaN: kept
      {R"(<AudioOptions MasterMute="true"/>)", 0.5, true},                     // missing: kept
      {R"(<AudioOptions MasterVolume=" 7"/>)", 1, false},
      {R"(<Other MasterVolume="0.1"/>)", 0.5, false},  // not the element: nothing
  };
  for (const auto& c : cases) {
    GlurbSound::resetSettings();
    GlurbSound::set_MasterVolume(0.5);
    auto parsed = platform::Xml::parse(c.xml);
    GlurbSound::LoadAudioOptions(*parsed);
    EXPECT_EQ(GlurbSound::get_MasterVolume(), c.master) << c.xml;
    EXPECT_EQ(GlurbSound::get_MasterMute(), c.masterMute) << c.xml;
  }
}

TEST_F(Volumes, MenuMusicLayersStartFadeAndStop) {
  MenuMusic::initialize();
  ASSERT_EQ(MenuMusic::tracks.size(), 3u);
  for (auto& t : MenuMusic::tracks) {
    EXPECT_FALSE(t->get_playing());
    EXPECT_TRUE(t->persist);
  }
  MenuMusic::start(2);
  EXPECT_TRUE(MenuMusic::active);
  EXPECT_EQ(MenuMusic::tracks[0]->get_volume(), 1);
  EXPECT_EQ(MenuMusic::tracks[1]->get_volume(), 1);
  EXPECT_EQ(MenuMusic::tracks[2]->get_volume(), 0);
  for (auto& t : MenuMusic::tracks) EXPECT_TRUE(t->get_playing());
  // Running: start(3) fades the third layer in over 0.25 s.
  MenuMusic::start(3);
  EXPECT_EQ(MenuMusic::tracks[2]->get_volume(), 0);
  for (int i = 0; i < 8; ++i) frame();
  EXPECT_NEAR(MenuMusic::tracks[2]->get_volume(), 0.5, 0.1);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(MenuMusic::tracks[2]->get_volume(), 1);
  // setLevel(1): two layers fade out and keep playing silently; twice changes nothing.
  MenuMusic::setLevel(1);
  auto* fade = MenuMusic::tracks[1]->fadeTween.get();
  MenuMusic::setLevel(1);
  EXPECT_EQ(MenuMusic::tracks[1]->fadeTween.get(), fade);
  for (int i = 0; i < 18; ++i) frame();
  EXPECT_EQ(MenuMusic::tracks[1]->get_volume(), 0);
  EXPECT_TRUE(MenuMusic::tracks[1]->get_playing());
  MenuMusic::fadeTrack(5);  // no such layer
  // Stop, twice; a start afterwards restarts every layer.
  MenuMusic::stop();
  EXPECT_FALSE(MenuMusic::active);
  for (auto& t : MenuMusic::tracks) EXPECT_FALSE(t->get_playing());
  MenuMusic::stop();
  MenuMusic::start(1);
  EXPECT_EQ(MenuMusic::tracks[0]->get_volume(), 1);
  EXPECT_EQ(MenuMusic::tracks[1]->get_volume(), 0);
  // stopAll stops the menu music and pauses the music group.
  GlurbSound::stopAll();
  EXPECT_FALSE(MenuMusic::active);
}

// The menu music's layers stay encoded and are decoded as they play, so loading them at a game
// reset decodes nothing: the mixer still gives the very samples of the three layers decoded whole,
// all three starting in the same mixer step as before (a recording of the mix, compared byte for
// byte), and each layer streams every sample of its whole decode.
TEST_F(Volumes, MenuMusicLayersAreStreamedWithTheSamplesOfAWholeDecode) {
  MenuMusic::initialize();
  ASSERT_EQ(MenuMusic::tracks.size(), 3u);
  std::vector<std::shared_ptr<const platform::PcmBuffer>> whole;
  for (size_t i = 0; i < 3; ++i) {
    const auto& pcm = MenuMusic::tracks[i]->_sound->pcm();
    ASSERT_TRUE(pcm && pcm->streamed()) << i;
    auto bytes = platform::Assets::getBytes(MenuMusic::FILES[i]);
    ASSERT_TRUE(bytes) << i;
    whole.push_back(platform::PcmBuffer::decode(bytes->data(), bytes->size()));
    ASSERT_TRUE(whole.back()) << i;
    ASSERT_EQ(pcm->frames(), whole.back()->frames()) << i;
    EXPECT_EQ(MenuMusic::tracks[i]->get_length(), whole.back()->lengthMs()) << i;
    platform::PcmStream reader(pcm);
    size_t differing = 0;
    const size_t ch = static_cast<size_t>(pcm->channels);
    for (size_t f = 0; f < pcm->frames(); ++f) differing += std::memcmp(reader.frames(f), &whole.back()->samples[f * ch], ch * 2) != 0;
    EXPECT_EQ(differing, 0u) << i;
  }
  auto& mixer = platform::SoundMixer::instance();
  const std::string streamedWav = std::string(GLURB_BINARY_DIR) + "/menu_music_streamed.wav";
  const std::string wholeWav = std::string(GLURB_BINARY_DIR) + "/menu_music_whole.wav";
  const int steps = 240;
  // The menu's start, as a screen makes it, recorded.
  mixer.reset();
  ASSERT_TRUE(mixer.startRecording(streamedWav));
  mixer.frame();
  MenuMusic::start(3);
  std::vector<platform::SoundTransform> transforms;
  for (auto& t : MenuMusic::tracks) transforms.push_back(*t->_transform);
  for (int i = 0; i < steps; ++i) mixer.frame();
  mixer.stopRecording();
  MenuMusic::stop();
  // The three layers decoded whole, started in the same step at the same volumes.
  mixer.reset();
  ASSERT_TRUE(mixer.startRecording(wholeWav));
  mixer.frame();
  std::vector<pm::Ref<platform::SoundChannel>> channels;
  for (size_t i = 0; i < 3; ++i) channels.push_back(pm::make<platform::Sound>(whole[i])->play(0, 0, &transforms[i]));
  for (int i = 0; i < steps; ++i) mixer.frame();
  mixer.stopRecording();
  mixer.reset();
  const auto a = platform::FileSystem::readAllBytes(streamedWav), b = platform::FileSystem::readAllBytes(wholeWav);
  std::remove(streamedWav.c_str());
  std::remove(wholeWav.c_str());
  ASSERT_EQ(a.size(), size_t(44 + 4 * platform::SoundMixer::FRAMES_PER_STEP * (steps + 1)));
  EXPECT_TRUE(a == b);
  EXPECT_NE(std::count(a.begin() + 44, a.end(), uint8_t(0)), static_cast<long>(a.size() - 44));  // not silence
}
