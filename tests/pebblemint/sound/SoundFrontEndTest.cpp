// The sound front end (PmG::sound) on the mixer's fixed clock: the pool, music, the master volume
// and mute with the saved preferences and hot keys, pausing, focus and clean-up at state switches
// and resets.
#include <string>
#include <vector>

#include "SoundTestSupport.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"
#include "pebblemint/util/PmSave.h"
#include "platform/events/Event.h"
#include "platform/storage/SharedObject.h"

using namespace soundtest;

namespace {

constexpr const char* JINGLE = "pebblemint/sounds/pebblemint.ogg";
constexpr const char* BEEP = "pebblemint/sounds/beep.ogg";

class SoundFrontEndTests : public SoundTest {
 protected:
  SoundFrontEnd& front() { return *PmG::sound; }
  int pooled() { return front().list->length; }
  void release(std::vector<int32_t> codes) {
    for (int32_t c : codes) {
      platform::KeyboardEvent down(platform::KeyboardEvent::KEY_DOWN, c, 0);
      PmG::keys->onKeyDown(down);
    }
    gameFrame();
    for (int32_t c : codes) {
      platform::KeyboardEvent up(platform::KeyboardEvent::KEY_UP, c, 0);
      PmG::keys->onKeyUp(up);
    }
    gameFrame();
  }
};

}  // namespace

TEST_F(SoundFrontEndTests, StartsWithItsDefaults) {
  EXPECT_EQ(front().get_volume(), 1);
  EXPECT_FALSE(front().muted);
  EXPECT_TRUE(front().soundTrayEnabled);
  EXPECT_EQ(front().music, nullptr);
  EXPECT_EQ(pooled(), 0);
  EXPECT_EQ(front().list->maxSize, 0);
  ASSERT_TRUE(front().defaultSoundGroup && front().defaultMusicGroup);
  EXPECT_NE(front().defaultSoundGroup, front().defaultMusicGroup);
  EXPECT_EQ(front().defaultSoundGroup->get_volume(), 1);
  EXPECT_EQ(front().volumeUpKeys, (std::vector<int32_t>{187, 107}));
  EXPECT_EQ(front().volumeDownKeys, (std::vector<int32_t>{189, 109}));
  EXPECT_EQ(front().muteKeys, (std::vector<int32_t>{48, 96}));
}

TEST_F(SoundFrontEndTests, PlayHandsOutPooledSoundsThatNoLongerExist) {
  int completions = 0;
  auto a = front().play(BEEP, 0.5, false, nullptr, true, [&] { ++completions; });
  EXPECT_TRUE(a->get_playing());
  EXPECT_TRUE(a->autoDestroy);
  EXPECT_EQ(a->group, front().defaultSoundGroup);
  EXPECT_EQ(a->get_volume(), 0.5);
  auto b = front().play(BEEP);
  EXPECT_NE(a, b);
  EXPECT_EQ(pooled(), 2);
  // The front end's update follows them; at the end they reset themselves and go back to the pool.
  int frames = 0;
  while (a->exists && frames < 600) {
    gameFrame();
    ++frames;
  }
  EXPECT_NEAR(frames * MS_PER_FRAME, a->get_length() > 0 ? platform::Assets::getSound(BEEP)->get_length() : 0,
              2 * MS_PER_FRAME);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(b->exists);
  auto c = front().play(BEEP);
  EXPECT_EQ(c, a);  // the first pooled sound that does not exist
  EXPECT_TRUE(c->get_playing());
  EXPECT_EQ(pooled(), 2);
  gameFrame(5);
  EXPECT_EQ(completions, 1);  // the old callback went with the reset
}

TEST_F(SoundFrontEndTests, AnIdThatIsNoSoundNeverReplaysAPooledSoundsOldAudio) {
  auto a = front().play(JINGLE, 1, false, nullptr, false);
  gameFrame(3);
  a->kill();  // killed: free for the pool, its audio still loaded
  auto again = front().play("pebblemint/sounds/missing.ogg");
  EXPECT_EQ(again, a);
  EXPECT_FALSE(again->get_playing());
  EXPECT_EQ(again->_sound, nullptr);
  EXPECT_EQ(mixer().voicesInUse(), 0);
  // A refused sound is handed out again the same way.
  std::vector<pm::Ref<platform::SoundChannel>> held;
  auto tone1 = tone(1000);
  while (static_cast<int>(held.size()) < platform::SoundMixer::MAX_VOICES - 1) held.push_back(tone1->play());
  auto p = front().play(JINGLE);
  EXPECT_TRUE(p->get_playing());
  auto refused = front().play(JINGLE);
  EXPECT_FALSE(refused->exists);
  EXPECT_FALSE(refused->get_playing());
  for (auto& h : held) h->stop();
  p->stop();
  auto silent = front().play("no/such/id");
  EXPECT_TRUE(silent == refused || silent == p);
  EXPECT_FALSE(silent->get_playing());
  EXPECT_EQ(mixer().voicesInUse(), 0);
}

TEST_F(SoundFrontEndTests, LoadWithoutPlayingAndItsNullCases) {
  EXPECT_EQ(front().load(), nullptr);
  EXPECT_EQ(front().stream(std::nullopt), nullptr);
  EXPECT_EQ(pooled(), 0);
  auto g = pm::make<PmSoundGroup>(0.5);
  auto s = front().load(JINGLE, 0.8, true, g);
  EXPECT_TRUE(s->exists);
  EXPECT_FALSE(s->get_playing());
  EXPECT_FALSE(s->autoDestroy);
  EXPECT_TRUE(s->looped);
  EXPECT_EQ(s->group, g);
  EXPECT_EQ(s->endTime, s->get_length());
  s->play();
  EXPECT_DOUBLE_EQ(channelVolume(s.get()), 0.4);
  // Auto-play starts it before the group is set.
  auto t = front().load(BEEP, 1, false, nullptr, false, true);
  EXPECT_TRUE(t->get_playing());
  EXPECT_EQ(t->group, front().defaultSoundGroup);
  // A stream from an address that is not http or https fetches nothing (no worker starts): it
  // plays no audio, fails at the next frame and goes back to the pool (the streams that do fetch
  // are tested in threads/SoundStreamTest.cpp).
  auto u = front().stream(std::string("file:///none.ogg"));
  ASSERT_TRUE(u);
  EXPECT_EQ(u->get_length(), 0);
  EXPECT_EQ(pooled(), 3);
  gameFrame();
  EXPECT_FALSE(u->exists);
}

TEST_F(SoundFrontEndTests, MusicReplacesItselfInOneObjectAndPersists) {
  front().playMusic(JINGLE, 0.5);
  pm::Ref<PmSound> music = front().music;
  ASSERT_TRUE(music);
  EXPECT_TRUE(music->get_playing());
  EXPECT_TRUE(music->looped);
  EXPECT_TRUE(music->persist);
  EXPECT_FALSE(music->autoDestroy);
  EXPECT_EQ(music->group, front().defaultMusicGroup);
  EXPECT_EQ(pooled(), 0);  // not a member of the pool
  gameFrame(10);
  EXPECT_NEAR(music->get_time(), 9 * MS_PER_FRAME, 1e-6);
  auto g = pm::make<PmSoundGroup>();
  front().playMusic(BEEP, 1, false, g);
  EXPECT_EQ(front().music, music);
  EXPECT_EQ(mixer().voicesInUse(), 1);
  EXPECT_DOUBLE_EQ(music->_channel->get_position(), 0);
  EXPECT_FALSE(music->looped);
  EXPECT_EQ(music->group, g);
  EXPECT_TRUE(front().defaultMusicGroup->sounds.empty());
  // A null source leaves the music reset and silent.
  front().playMusic(nullptr);
  EXPECT_FALSE(music->get_playing());
  EXPECT_EQ(mixer().voicesInUse(), 0);
}

TEST_F(SoundFrontEndTests, StateSwitchesDestroyWhatDoesNotPersistAndResetsDestroyAll) {
  front().playMusic(JINGLE);
  auto kept = front().play(JINGLE);
  kept->persist = true;
  auto dropped = front().play(JINGLE);
  auto music = front().music;
  PmG::switchState(pm::make<enginetest::LoggingState>("next"));
  gameFrame();
  EXPECT_EQ(count("next.create"), 1);
  EXPECT_TRUE(music->get_playing());
  EXPECT_EQ(front().music, music);
  EXPECT_TRUE(kept->get_playing());
  EXPECT_FALSE(dropped->exists);
  EXPECT_FALSE(dropped->_transform);
  EXPECT_EQ(dropped->group, front().defaultSoundGroup);  // destroyed sounds stay listed
  EXPECT_EQ(pooled(), 2);
  // The next play reuses the destroyed one.
  EXPECT_EQ(front().play(BEEP), dropped);
  // A game reset destroys everything and empties the music slot.
  PmG::resetGame();
  gameFrame();
  EXPECT_EQ(front().music, nullptr);
  EXPECT_FALSE(music->exists);
  EXPECT_FALSE(kept->exists);
  EXPECT_EQ(mixer().voicesInUse(), 0);
  front().playMusic(BEEP);
  EXPECT_NE(front().music, music);
}

TEST_F(SoundFrontEndTests, MasterVolumeAndMuteReachPlayingSoundsAtTheirNextUpdate) {
  auto s = front().play(JINGLE, 0.5);
  std::vector<double> heard;
  front().volumeHandler = [&](double v) { heard.push_back(v); };
  struct Case {
    double write, stored;
  } cases[] = {{1.7, 1}, {-0.2, 0}, {0.6, 0.6}};
  for (auto c : cases) {
    EXPECT_EQ(front().set_volume(c.write), c.stored);
    EXPECT_EQ(front().get_volume(), c.stored);
  }
  EXPECT_EQ(heard, (std::vector<double>{1, 0, 0.6}));
  EXPECT_DOUBLE_EQ(channelVolume(s.get()), 0.5);  // not refreshed yet
  gameFrame();
  EXPECT_DOUBLE_EQ(channelVolume(s.get()), 0.3);
  front().toggleMuted();
  EXPECT_EQ(heard.back(), 0);
  front().set_volume(0.8);  // muted: the handler hears 0, the volume is stored
  EXPECT_EQ(heard.back(), 0);
  EXPECT_EQ(front().get_volume(), 0.8);
  gameFrame();
  EXPECT_DOUBLE_EQ(channelVolume(s.get()), 0);
  front().changeVolume(-0.3);  // unmutes
  EXPECT_FALSE(front().muted);
  EXPECT_DOUBLE_EQ(front().get_volume(), 0.5);
  gameFrame();
  EXPECT_DOUBLE_EQ(channelVolume(s.get()), 0.25);
}

TEST_F(SoundFrontEndTests, SavedVolumeAndMuteAreReadFromTheEngineSave) {
  // The engine save "pebblemint" is bound by the engine's start; a new front end reads it once.
  auto store = platform::SharedObject::getLocal("pebblemint");
  store->dataObject()->set("volume", 0.4);
  store->dataObject()->set("mute", true);
  PmG::save->bind("pebblemint");
  std::vector<double> heard;
  PmG::sound = pm::make<SoundFrontEnd>();
  EXPECT_EQ(front().get_volume(), 0.4);
  EXPECT_TRUE(front().muted);
  auto s = front().play(JINGLE);
  EXPECT_DOUBLE_EQ(channelVolume(s.get()), 0);
  front().toggleMuted();
  gameFrame();
  EXPECT_DOUBLE_EQ(channelVolume(s.get()), 0.4);
  // Never written back.
  front().set_volume(0.9);
  EXPECT_EQ(store->dataObject()->get("volume").asFloat(), 0.4);
  // A failed bind leaves no record: the defaults stay.
  PmG::save->destroy();
  PmG::sound = pm::make<SoundFrontEnd>();
  EXPECT_EQ(front().get_volume(), 1);
  EXPECT_FALSE(front().muted);
}

TEST_F(SoundFrontEndTests, HotKeysActWhenReleasedOneActionAStep) {
  front().set_volume(0.5);
  release({48});
  EXPECT_TRUE(front().muted);
  release({48, 187});  // mute and volume up in the same step: only the mute
  EXPECT_FALSE(front().muted);
  EXPECT_EQ(front().get_volume(), 0.5);
  release({107});
  EXPECT_DOUBLE_EQ(front().get_volume(), 0.6);
  release({109});
  release({189});
  EXPECT_DOUBLE_EQ(front().get_volume(), 0.4);
  // Volume up at 1 keeps 1 but unmutes.
  front().set_volume(1);
  front().muted = true;
  release({187});
  EXPECT_FALSE(front().muted);
  EXPECT_EQ(front().get_volume(), 1);
  // Pressing alone does nothing.
  platform::KeyboardEvent down(platform::KeyboardEvent::KEY_DOWN, 96, 0);
  PmG::keys->onKeyDown(down);
  gameFrame(2);
  EXPECT_FALSE(front().muted);
  platform::KeyboardEvent up(platform::KeyboardEvent::KEY_UP, 96, 0);
  PmG::keys->onKeyUp(up);
  gameFrame();
  EXPECT_TRUE(front().muted);
  // Null lists switch the hot keys off.
  front().muteKeys = std::nullopt;
  front().volumeUpKeys = std::nullopt;
  front().volumeDownKeys = std::nullopt;
  release({48, 187, 189});
  EXPECT_TRUE(front().muted);
  EXPECT_EQ(front().get_volume(), 1);
}

TEST_F(SoundFrontEndTests, PauseResumeAndFocus) {
  front().playMusic(JINGLE);
  auto a = front().play(JINGLE);
  auto b = front().play(JINGLE);
  gameFrame(2);
  b->pause();
  front().pause();
  EXPECT_TRUE(front().music->_paused);
  EXPECT_TRUE(a->_paused);
  EXPECT_EQ(mixer().voicesInUse(), 0);
  front().resume();
  EXPECT_TRUE(front().music->get_playing());
  EXPECT_TRUE(a->get_playing());
  EXPECT_TRUE(b->get_playing());  // resume resumes every paused sound
  // Focus: what played comes back, what was paused stays paused.
  b->pause();
  front().onFocusLost();
  EXPECT_EQ(mixer().voicesInUse(), 0);
  front().onFocus();
  EXPECT_TRUE(front().music->get_playing());
  EXPECT_TRUE(a->get_playing());
  EXPECT_FALSE(b->get_playing());
}

TEST_F(SoundFrontEndTests, CacheLoadsSoundsIntoTheLibrarysCache) {
  EXPECT_EQ(front().cache(BEEP), platform::Assets::getSound(BEEP));
  EXPECT_EQ(front().cache("pebblemint/fonts/pebblepixel.ttf"), nullptr);
  EXPECT_EQ(front().cache("../outside.ogg"), nullptr);
  front().cacheAll();
  for (const std::string& id : platform::Assets::list(platform::AssetType::SOUND))
    EXPECT_TRUE(platform::Assets::cache.sounds.count(id)) << id;
}
