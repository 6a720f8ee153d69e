// The remaining actions: group, randomwait, the motion commands, randomanimprogress and sound; a
// stage's sounds in a match: decoded as the stage is built, each read within the bound of a sound
// file and decoded within the bounds of what one sound and a stage's sounds together may take
// (told from the header, before decoding), a sound over a bound left out with one line.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "StageTestSupport.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbLevel/OneShotMotion.h"
#include "game/glurbLevel/StageLimits.h"
#include "pebblemint/animation/PmAnimation.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "platform/assets/Assets.h"
#include "platform/sound/AudioTestFiles.h"
#include "platform/sound/SetupTestFiles.h"
#include "platform/sound/WavFile.h"

using stagetest::StageTest;
using coretest::TraceCapture;

class MoreActions : public StageTest {
 protected:
  void advance(double seconds) {
    for (int i = 0; i < std::lround(seconds * 60); ++i) frame();
  }
};

TEST_F(MoreActions, GroupAndRandomWait) {
  TraceCapture t;
  auto s = build(R"(<level><sprite id="o">
      <event id="g"><group><stopmotion id="G1"/><stopmotion id="G2"/></group></event>
      <event id="r"><randomwait range=".5-1"><stopmotion id="R"/></randomwait></event>
      <event id="single"><randomwait range="2"><stopmotion id="S"/></randomwait></event></sprite></level>)");
  auto* o = dynamic_cast<ILevelObject*>(s->named.at("o").get());
  o->triggerEvent("g");
  EXPECT_EQ(t.lines(), (std::vector<std::string>{"Unknown motion ID: G1", "Unknown motion ID: G2"}));
  t.clear();
  o->triggerEvent("r");
  advance(0.45);
  EXPECT_EQ(t.count("Unknown motion ID: R"), 0);
  advance(0.6);
  EXPECT_EQ(t.count("Unknown motion ID: R"), 1);
  o->triggerEvent("single");  // "2" is the range 0 to 2
  advance(2.05);
  EXPECT_EQ(t.count("Unknown motion ID: S"), 1);
}

TEST_F(MoreActions, MotionCommands) {
  auto s = build(R"(<level><sprite id="o">
      <motion id="m" type="oneShot" xVelocity="60" yVelocity="0" duration="1" active="false"/>
      <event id="start"><startmotion id="m"/></event><event id="stop"><stopmotion id="m"/></event>
      <event id="reverse"><reversemotion id="m"/></event><event id="reset"><resetmotion id="m"/></event></sprite></level>)");
  auto* o = dynamic_cast<ILevelObject*>(s->named.at("o").get());
  PmSprite* sprite = s->named.at("o").get();
  auto run = [&](double sec) {
    for (int i = 0; i < std::lround(sec * 60); ++i) s->update(1.0 / 60);
  };
  run(0.5);
  EXPECT_EQ(sprite->x, 0);
  o->triggerEvent("start");
  run(0.5);
  EXPECT_NEAR(sprite->x, 30, 1e-9);
  o->triggerEvent("reverse");
  run(0.25);
  EXPECT_NEAR(sprite->x, 15, 1e-9);
  o->triggerEvent("stop");
  run(0.25);
  EXPECT_EQ(sprite->x, 0);
  o->triggerEvent("reset");
  run(2);
  EXPECT_NEAR(sprite->x, 60, 1e-9);
}

TEST_F(MoreActions, RandomAnimProgressAndSound) {
  installFixture("meadow");
  PmG::sound = pm::make<SoundFrontEnd>();
  auto s = build(R"(<level><sprite id="o"><graphic src="sun.png" width="32" height="32">
      <animation name="spin" frames="0-5" frameRate="1"/></graphic>
      <event id="jump"><randomanimprogress/></event><event id="noise"><sound src="no such sound.ogg"/></event></sprite>
      <sprite id="plain" image="cloud.png"><event id="jump"><randomanimprogress/></event></sprite></level>)");
  auto* o = dynamic_cast<ILevelObject*>(s->named.at("o").get());
  PmAnimation* anim = s->named.at("o")->animation->get_curAnim();
  std::set<int> seen;
  for (int i = 0; i < 60; ++i) {
    o->triggerEvent("jump");
    seen.insert(anim->curFrame);
  }
  EXPECT_GT(seen.size(), 3u);
  EXPECT_FALSE(anim->finished);  // it keeps running from there
  // A sprite without an animation and a sound that does not exist change nothing.
  dynamic_cast<ILevelObject*>(s->named.at("plain").get())->triggerEvent("jump");
  o->triggerEvent("noise");
}

namespace {

// An 8-bit mono WAV file at 44.1 kHz of `frames` frames of silence (a frame decodes into two
// bytes), written with its audio as a hole the file system keeps without disk space.
void writeSilentWav(const std::string& path, uint32_t frames) {
  std::vector<uint8_t> head = platform::WavFile::header(44100, 1, 1);
  head.resize(44);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) head[at + size_t(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(4, 36 + frames);
  put32(28, 44100);
  head[32] = 1;
  head[34] = 8;
  put32(40, frames);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
  }
  std::filesystem::resize_file(path, head.size() + frames);
}

// A mono IMA ADPCM WAV file of `bytes` bytes at 44.1 kHz (blocks of 1,024 bytes, 2,041 frames
// each), its blocks a hole: 32 MiB of it claims about 25 minutes, which its header refuses.
void writeImaWavHole(const std::string& path, uint32_t bytes) {
  std::vector<uint8_t> head;
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) head.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto tag = [&](const char* t) { head.insert(head.end(), t, t + 4); };
  tag("RIFF");
  put(bytes - 8, 4);
  tag("WAVE");
  tag("fmt ");
  put(20, 4);
  put(0x11, 2);  // IMA ADPCM
  put(1, 2);
  put(44100, 4);
  put(44100 * 1024 / 2041, 4);
  put(1024, 2);
  put(4, 2);
  put(2, 2);
  put(2041, 2);
  tag("data");
  put(bytes - 48, 4);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
  }
  std::filesystem::resize_file(path, bytes);
}

// The bytes this process has read from files so far (the kernel's count).
uint64_t stageSoundBytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

// `<sound>` actions naming each of `files`, one sprite each.
std::string stageSoundActions(const std::vector<std::string>& files) {
  std::string events;
  for (const std::string& file : files)
    events += "<sprite><event id=\"e\"><sound src=\"" + file + "\"/></event></sprite>";
  return "<level>" + events + "</level>";
}

void writeStageSoundBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

class StageSounds : public StageTest {
 protected:
  void TearDown() override {
    LevelDataMap::reset();
    StageTest::TearDown();
  }
};

TEST_F(StageSounds, DecodedWithinTheBoundsOfASoundAndOfTheStage) {
  installFixture("meadow");
  const std::string dir = root + "/assets/levels/meadow/";
  const std::string ids = "assets/levels/meadow/";
  // 12 MB decoded each: two fit the stage's 32 MB, the third does not; 36 MB is over one sound's 32.
  const uint32_t twelve = 6000000;
  writeSilentWav(dir + "a.wav", twelve);
  writeSilentWav(dir + "b.wav", twelve);
  writeSilentWav(dir + "c.wav", twelve);
  writeSilentWav(dir + "huge.wav", 3 * twelve);
  writeSilentWav(dir + "small.wav", 4410);
  PmG::sound = pm::make<SoundFrontEnd>();
  std::string events;
  for (const char* file : {"huge.wav", "a.wav", "b.wav", "a.wav", "c.wav", "small.wav", "missing.wav"})
    events += std::string("<sprite><event id=\"e\"><sound src=\"") + file + "\"/></event></sprite>";
  TraceCapture t;
  build("<level>" + events + "</level>");
  auto& cache = platform::Assets::cache;
  for (const char* kept : {"a.wav", "b.wav", "small.wav"}) EXPECT_TRUE(cache.sounds.count(ids + kept)) << kept;
  for (const char* refused : {"huge.wav", "c.wav", "missing.wav"}) {
    EXPECT_FALSE(cache.sounds.count(ids + refused)) << refused;
    EXPECT_TRUE(cache.failed.count(ids + refused)) << refused;
  }
  EXPECT_EQ(t.count("Stage file left out: " + ids +
                    "huge.wav cannot be played (it would take 36000000 bytes decoded, more than 33554432)"),
            1)
      << ::testing::PrintToString(t.lines());
  EXPECT_EQ(t.count("Stage file left out: " + ids + "c.wav cannot be played (it would take 12000000 bytes decoded, "
                    "more than 9554432, what is left of the 32 MB a stage's sounds may take together)"),
            1)
      << ::testing::PrintToString(t.lines());
  // A missing sound says so.
  EXPECT_EQ(t.count("Stage file left out: " + ids + "missing.wav cannot be played (no such file)"), 1)
      << ::testing::PrintToString(t.lines());
  EXPECT_EQ(t.lines().size(), 3u) << ::testing::PrintToString(t.lines());

  // A sound missing at the build and there later is not read by a play: it plays nothing.
  writeSilentWav(dir + "missing.wav", 4410);
  auto played = PmG::sound->play(ids + "missing.wav");
  EXPECT_FALSE(played && played->get_playing());
  EXPECT_FALSE(cache.sounds.count(ids + "missing.wav"));

  // The next build reads them anew (a stage's bound counts its own build).
  for (auto& s : built) s->destroy();
  built.clear();
  cache.sounds.clear();
  build("<level><sprite><event id=\"e\"><sound src=\"c.wav\"/></event></sprite></level>");
  EXPECT_TRUE(cache.sounds.count(ids + "c.wav"));
}

// Music at another rate than the mixer's streams as music at its rate does: a stage's 48 kHz song
// plays in the match from its encoded file, so its length is not held to a decoded sound's bound.
TEST_F(StageSounds, MusicAtAnotherRateIsStreamed) {
  installFixture("meadow");
  const std::vector<uint8_t> song = soundtest::oggTone(2.0, 48000, 2);
  std::ofstream(root + "/assets/levels/meadow/meadow.ogg", std::ios::binary)
      .write(reinterpret_cast<const char*>(song.data()), static_cast<std::streamsize>(song.size()));
  LevelDataMap::loadLevelData();
  ASSERT_EQ(LevelDataMap::get_array().size(), 1u);
  PmG::sound = pm::make<SoundFrontEnd>();
  TraceCapture t;
  const pm::Ref<PmSound> music = LevelDataMap::get_array()[0]->playMusic();
  ASSERT_TRUE(music && music->exists && music->get_playing());
  ASSERT_TRUE(music->_sound && music->_sound->pcm());
  EXPECT_TRUE(music->_sound->pcm()->streamed());
  EXPECT_EQ(music->_sound->pcm()->frames(), size_t(88200));
  EXPECT_TRUE(t.lines().empty()) << ::testing::PrintToString(t.lines());
}

// The music is read within a sound file's bound and decoded, when it cannot stream, within one
// sound's: music that would decode into more is left out with one line, the stage goes on.
TEST_F(StageSounds, MusicDecodedWholeIsBoundedFromItsHeader) {
  installFixture("meadow");
  writeSilentWav(root + "/assets/levels/meadow/meadow.ogg", 20000000);  // a WAV, whatever its name says
  LevelDataMap::loadLevelData();
  ASSERT_EQ(LevelDataMap::get_array().size(), 1u);
  PmG::sound = pm::make<SoundFrontEnd>();
  TraceCapture t;
  const pm::Ref<PmSound> music = LevelDataMap::get_array()[0]->playMusic();
  EXPECT_FALSE(music && (music->exists || music->get_playing()));
  EXPECT_EQ(t.count("Assets: cannot decode music assets/levels/meadow/meadow.ogg (it would take 40000000 bytes "
                    "decoded, more than 33554432)"),
            1)
      << ::testing::PrintToString(t.lines());
}

// One file under many names (a symbolic or a hard link too) is one sound: judged, read and decoded
// once a stage (the names count once against the stage's bounds), played from the one decoded
// sound by every name; a file whose
// header refuses it is not read past its header, however many names it has, with one line.
TEST_F(StageSounds, OneFileUnderManyNamesIsReadOnce) {
  installFixture("meadow");
  const std::string dir = root + "/assets/levels/meadow/";
  const std::string ids = "assets/levels/meadow/";
  writeSilentWav(dir + "a.wav", 6000000);  // 12 MB decoded: three would be over the stage's 32 MB
  std::filesystem::create_symlink("a.wav", dir + "link.wav");
  std::filesystem::create_hard_link(dir + "a.wav", dir + "hard.wav");
  writeImaWavHole(dir + "long.wav", uint32_t(StageLimits::kMaxSoundBytes));
  const std::vector<std::string> names = {"a.wav",    "./a.wav",    ".//a.wav", "././a.wav",
                                          "link.wav", "./link.wav", "hard.wav", "./hard.wav"};
  std::vector<std::string> files = names;
  std::string longName = "long.wav";
  for (int i = 0; i < 50; ++i) {
    files.push_back(longName);
    longName = "./" + longName;
  }
  PmG::sound = pm::make<SoundFrontEnd>();
  TraceCapture t;
  const uint64_t readBefore = stageSoundBytesRead();
  build(stageSoundActions(files));
  const uint64_t read = stageSoundBytesRead() - readBefore;
  // a.wav once (6 MB), the long file's header only.
  EXPECT_LT(read, uint64_t(9) << 20);
  EXPECT_GE(read, uint64_t(6000000));
  auto& cache = platform::Assets::cache;
  ASSERT_TRUE(cache.sounds.count(ids + "a.wav"));
  const platform::Sound* one = cache.sounds[ids + "a.wav"].get();
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(cache.sounds.count(ids + name));
    EXPECT_EQ(cache.sounds[ids + name].get(), one);
  }
  EXPECT_EQ(t.lines(), std::vector<std::string>{"Stage file left out: " + ids +
                                                "long.wav cannot be played (sound longer than 15 minutes)"});
}

// A stage's sounds cannot decode past the stage's total, whatever their pages say: 40 files whose
// pages say 1,024 frames while their packets hold 3 s are judged at what the pages say (the check
// lists the stage) and, as the match decodes them, each is stopped a packet past that and left out,
// with one line for all of them. A file with honest pages and another stream's first page among
// them is judged at what it holds, and kept.
TEST_F(StageSounds, SoundsWhosePagesSayLessAreHeldToWhatTheySay) {
  installFixture("meadow");
  const std::string dir = root + "/assets/levels/meadow/";
  const std::string ids = "assets/levels/meadow/";
  const std::vector<uint8_t> tone = soundtest::oggTone(3.0, 44100, 2);
  const std::vector<uint8_t> lying = soundtest::oggWithPagesSaying(tone, 1024);
  std::vector<std::string> named;
  for (int i = 0; i < 40; ++i) {
    named.push_back("lie" + std::to_string(i) + ".ogg");
    writeStageSoundBytes(dir + named.back(), lying);
  }
  writeStageSoundBytes(dir + "other.ogg", soundtest::oggWithAnotherStreamAfterItsFirstPage(tone));
  named.push_back("other.ogg");
  writeSilentWav(dir + "bell.wav", 4410);
  named.push_back("bell.wav");
  const std::string text = stageSoundActions(named);
  auto doc = platform::Xml::parse(text);
  EXPECT_NO_THROW(GlurbLevel::check(ids, *doc->firstElement("level")));
  PmG::sound = pm::make<SoundFrontEnd>();
  TraceCapture t;
  build(text);
  auto& cache = platform::Assets::cache;
  for (int i = 0; i < 40; ++i) EXPECT_FALSE(cache.sounds.count(ids + named[size_t(i)])) << i;
  ASSERT_TRUE(cache.sounds.count(ids + "other.ogg"));
  EXPECT_EQ(cache.sounds[ids + "other.ogg"]->pcm()->frames(), size_t(3 * 44100));
  EXPECT_TRUE(cache.sounds.count(ids + "bell.wav"));
  EXPECT_EQ(t.lines(), std::vector<std::string>{"Stage file left out: " + ids +
                                                "lie0.ogg cannot be played (it decodes to more than the 4096 bytes "
                                                "its pages announce)"});
}

// A `sound` action finds its sound as the stage is built: a play looks nothing up (the file may
// even be gone), and a sound the stage left out plays nothing.
TEST_F(StageSounds, AnActionFindsItsSoundOnceAtTheBuild) {
  installFixture("meadow");
  const std::string dir = root + "/assets/levels/meadow/";
  writeSilentWav(dir + "bell.wav", 4410);
  writeSilentWav(dir + "huge.wav", 18000000);
  PmG::sound = pm::make<SoundFrontEnd>();
  auto s = build(R"(<level><sprite id="o"><event id="bell"><sound src="bell.wav"/></event>
      <event id="huge"><sound src="./huge.wav"/></event></sprite></level>)");
  const pm::Ref<platform::Sound> bell = platform::Assets::cache.sounds.at("assets/levels/meadow/bell.wav");
  std::filesystem::remove(dir + "bell.wav");
  auto* o = dynamic_cast<ILevelObject*>(s->named.at("o").get());
  auto playingOf = [](const platform::Sound* sound) {
    int n = 0;
    for (int32_t i = 0; PmG::sound->list && i < PmG::sound->list->length; ++i)
      if (auto* p = dynamic_cast<PmSound*>(PmG::sound->list->memberAt(i).get()))
        if (p->exists && p->_sound.get() == sound) ++n;
    return n;
  };
  for (int i = 0; i < 3; ++i) o->triggerEvent("bell");
  EXPECT_EQ(playingOf(bell.get()), 3);
  const int32_t pooled = PmG::sound->list ? PmG::sound->list->length : 0;
  o->triggerEvent("huge");
  EXPECT_EQ(PmG::sound->list ? PmG::sound->list->length : 0, pooled);
}

// The start-up check judges a stage's sounds as a match does, from their headers and without
// decoding them, in the order the stage names them: a stage whose sounds a match would refuse
// for a bound is not listed (the match, meeting them all the same, leaves them out with one line
// each, or one for all that a total of the stage leaves out); a damaged sound keeps the stage
// listed, and the match leaves it out.
TEST_F(StageSounds, TheCheckJudgesSoundsAsAMatchDoes) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;  // empty bytes: a silent WAV
    std::vector<std::string> named;
    const char* fault;        // the check's, null: listed
    std::vector<std::string> kept;  // by the match
    size_t lines;                   // the match's: one for each sound left out, one for each total
  };
  const std::vector<uint8_t> fourSetups = soundtest::chainOfLargeSetups(4);
  const std::vector<uint8_t> fiveSetups = soundtest::chainOfLargeSetups(5);
  const std::vector<uint8_t> tone = soundtest::oggTone(0.2, 22050, 1);
  const std::string ids = "assets/levels/meadow/";
  const Case cases[] = {
      {"sounds within every bound", {{"tone.ogg", tone}, {"bell.wav", {}}}, {"tone.ogg", "./tone.ogg", "bell.wav"},
       nullptr, {"tone.ogg", "./tone.ogg", "bell.wav"}, 0},
      {"one sound over a sound's bound", {{"huge.wav", {}}, {"bell.wav", {}}}, {"huge.wav", "bell.wav"},
       "huge.wav cannot be played (it would take 36000000 bytes decoded, more than 33554432)", {"bell.wav"}, 1},
      {"a damaged sound", {{"noise.ogg", std::vector<uint8_t>(3000, 'x')}, {"bell.wav", {}}},
       {"noise.ogg", "bell.wav"}, nullptr, {"bell.wav"}, 1},
      {"decoder tables over the stage's bound together (said once however many sounds it leaves out)",
       {{"four.ogg", fourSetups}, {"five.ogg", fiveSetups}, {"more.ogg", fiveSetups}, {"bell.wav", {}}},
       {"four.ogg", "./five.ogg", "more.ogg", "bell.wav"},
       "./five.ogg cannot be played (its decoder tables would bring those of the stage's sounds to 276 MB, more than "
       "the 256 MB they may take together)",
       {"four.ogg", "bell.wav"}, 1},
  };
  PmG::sound = pm::make<SoundFrontEnd>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    installFixture("meadow");
    const std::string dir = root + "/assets/levels/meadow/";
    for (const auto& [file, bytes] : c.files) {
      if (!bytes.empty()) writeStageSoundBytes(dir + file, bytes);
      else writeSilentWav(dir + file, file == "huge.wav" ? 18000000 : 4410);
    }
    const std::string text = stageSoundActions(c.named);
    auto doc = platform::Xml::parse(text);
    std::string fault;
    try {
      GlurbLevel::check(ids, *doc->firstElement("level"));
    } catch (const pm::Error& e) {
      fault = e.what();
    }
    EXPECT_EQ(fault, c.fault ? ids + c.fault : "");
    TraceCapture t;
    build(text);
    auto& cache = platform::Assets::cache;
    for (const std::string& named : c.named) {
      const bool kept = std::find(c.kept.begin(), c.kept.end(), named) != c.kept.end();
      EXPECT_EQ(cache.sounds.count(ids + named), kept ? 1u : 0u) << named;
    }
    // The check's fault among the match's lines.
    EXPECT_EQ(t.lines().size(), c.lines) << ::testing::PrintToString(t.lines());
    if (c.fault) {
      EXPECT_EQ(t.count("Stage file left out: " + ids + c.fault), 1) << ::testing::PrintToString(t.lines());
    }
    for (auto& s : built) s->destroy();
    built.clear();
    cache.clear();
    std::filesystem::remove_all(root + "/assets/levels/meadow");
  }
}
