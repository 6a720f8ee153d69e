// PmSound on the mixer's fixed clock: its eight states, playing, pausing and time writes, loops
// with an end time, completion, fades, proximity, focus, and sound groups.
#include <functional>
#include <string>
#include <vector>

#include "SoundTestSupport.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/tweens/PmTween.h"
#include "platform/assets/Assets.h"

using namespace soundtest;

namespace {

class PmSoundTests : public SoundTest {};

struct StateCase {
  std::string state;
  std::function<void(PmSound&, pm::Ref<platform::Sound>&)> enter;
  bool exists, active, playing, paused, alive, hasTransform;
};

}  // namespace

TEST_F(PmSoundTests, TheEightStatesAndHowTheyAreEntered) {
  std::vector<pm::Ref<platform::SoundChannel>> held;  // voices taken by other sounds
  const StateCase cases[] = {
      {"empty (new)", [](PmSound&, auto&) {}, false, false, false, false, true, true},
      {"empty (reset)",
       [](PmSound& s, auto& t) {
         s.loadEmbedded(t)->play();
         s.reset();
       },
       false, false, false, false, true, true},
      {"loaded", [](PmSound& s, auto& t) { s.loadEmbedded(t); }, true, false, false, false, true, true},
      {"playing", [](PmSound& s, auto& t) { s.loadEmbedded(t)->play(); }, true, true, true, false, true,
       true},
      {"paused",
       [](PmSound& s, auto& t) {
         s.loadEmbedded(t)->play();
         tick(&s, 3);
         s.pause();
       },
       true, false, false, true, true, true},
      {"stopped",
       [](PmSound& s, auto& t) {
         s.loadEmbedded(t)->play();
         tick(&s, 3);
         s.stop();
       },
       true, false, false, false, true, true},
      {"stopped (end)",
       [](PmSound& s, auto& t) {
         s.loadEmbedded(t)->play();
         tick(&s, 80);
       },
       true, false, false, false, true, true},
      {"empty (stop, auto-destroy)",
       [](PmSound& s, auto& t) {
         s.loadEmbedded(t, false, true)->play();
         s.stop();
       },
       false, false, false, false, true, true},
      {"empty (end, auto-destroy)",
       [](PmSound& s, auto& t) {
         s.loadEmbedded(t, false, true)->play();
         tick(&s, 80);
       },
       false, false, false, false, true, true},
      {"killed",
       [](PmSound& s, auto& t) {
         s.loadEmbedded(t)->play();
         tick(&s, 3);
         s.kill();
       },
       false, false, false, false, false, true},
      {"destroyed",
       [](PmSound& s, auto& t) {
         s.loadEmbedded(t)->play();
         s.destroy();
       },
       false, false, false, false, true, false},
      {"refused",
       [&held](PmSound& s, auto& t) {
         while (static_cast<int>(held.size()) < platform::SoundMixer::MAX_VOICES) held.push_back(t->play());
         s.loadEmbedded(t)->play();
       },
       false, false, false, false, true, true},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.state);
    auto t = tone(1000);
    auto s = pm::make<PmSound>();
    c.enter(*s, t);
    EXPECT_EQ(s->exists, c.exists);
    EXPECT_EQ(s->active, c.active);
    EXPECT_EQ(s->get_playing(), c.playing);
    EXPECT_EQ(s->_paused, c.paused);
    EXPECT_EQ(s->alive, c.alive);
    EXPECT_EQ(s->_transform.has_value(), c.hasTransform);
    EXPECT_FALSE(s->visible);
    if (!c.paused) {
      EXPECT_EQ(s->get_time(), 0);
    }
    EXPECT_EQ(mixer().voicesInUse(), static_cast<int>(held.size()) + (c.playing ? 1 : 0));
    s->destroy();
  }
  for (auto& h : held) h->stop();
}

TEST_F(PmSoundTests, KilledAndRefusedSoundsPlayAgainOnceRevived) {
  auto s = pm::make<PmSound>();
  s->loadEmbedded(tone(1000))->play();
  s->kill();
  s->play();
  EXPECT_FALSE(s->get_playing());  // does not exist
  s->revive();
  s->play();
  EXPECT_TRUE(s->get_playing());
  EXPECT_TRUE(s->active);
  s->destroy();
}

TEST_F(PmSoundTests, PlayPauseResumeAndTimeWrites) {
  auto s = pm::make<PmSound>();
  // A new sound does not exist: play does nothing.
  s->play();
  EXPECT_FALSE(s->get_playing());
  EXPECT_EQ(mixer().voicesInUse(), 0);

  s->loadEmbedded(tone(2000));
  EXPECT_DOUBLE_EQ(s->get_length(), 2000);
  EXPECT_EQ(s->endTime, 2000.0);  // loading sets the end to the length
  s->play(false, 100, 900.0);
  EXPECT_DOUBLE_EQ(s->_channel->get_position(), 100);
  tick(s.get(), 6);
  EXPECT_NEAR(s->get_time(), 100 + 5 * MS_PER_FRAME, 1e-6);  // update reads before the mixer's frame
  // Playing already: play without force changes nothing, not even the end time.
  auto channel = s->_channel;
  s->play(false, 0, 500.0);
  EXPECT_EQ(s->_channel, channel);
  EXPECT_EQ(s->endTime, 900.0);

  // Pause keeps the position; play without force resumes there, ignores the start time and takes
  // the end time given (none: null).
  s->pause();
  double pausedAt = s->get_time();
  EXPECT_NEAR(pausedAt, 100 + 6 * MS_PER_FRAME, 1e-6);
  EXPECT_TRUE(s->_paused);
  EXPECT_EQ(mixer().voicesInUse(), 0);
  s->play(false, 0);
  EXPECT_DOUBLE_EQ(s->_channel->get_position(), pausedAt);
  EXPECT_EQ(s->endTime, std::nullopt);

  // Play with force on a paused sound starts at the start time given.
  s->pause();
  s->play(true, 250);
  EXPECT_DOUBLE_EQ(s->_channel->get_position(), 250);

  // Writing time while playing restarts the channel there.
  s->set_time(700);
  EXPECT_DOUBLE_EQ(s->_channel->get_position(), 700);
  EXPECT_EQ(mixer().voicesInUse(), 1);

  // Writing time on a sound that does not play only records it: play starts at 0, resume of a
  // paused sound at the recorded value.
  s->stop();
  s->set_time(300);
  s->play();
  EXPECT_DOUBLE_EQ(s->_channel->get_position(), 0);
  s->pause();
  s->set_time(400);
  s->resume();
  EXPECT_DOUBLE_EQ(s->_channel->get_position(), 400);

  // Pause on a sound that does not play does nothing, so resume does nothing either.
  s->stop();
  s->pause();
  EXPECT_FALSE(s->_paused);
  s->resume();
  EXPECT_FALSE(s->get_playing());

  // Pitch reaches the channel and every new one.
  s->set_pitch(2);
  s->play();
  EXPECT_DOUBLE_EQ(s->_channel->get_pitch(), 2);
  s->destroy();
  EXPECT_DOUBLE_EQ(s->get_pitch(), 2);  // kept through destroy and reset
}

TEST_F(PmSoundTests, VolumeIsClampedAndTheAssignmentYieldsTheValueGiven) {
  auto s = pm::make<PmSound>();
  s->loadEmbedded(tone(1000))->play();
  struct Case {
    double write, stored;
  } cases[] = {{1.5, 1}, {-1, 0}, {0.25, 0.25}, {1, 1}, {0, 0}};
  for (auto c : cases) {
    EXPECT_EQ(s->set_volume(c.write), c.write);
    EXPECT_EQ(s->get_volume(), c.stored);
    EXPECT_DOUBLE_EQ(channelVolume(s.get()), c.stored);
  }
  s->setProperty("volume", 0.5);
  EXPECT_EQ(s->getProperty("volume").asFloat(), 0.5);
  s->destroy();
}

TEST_F(PmSoundTests, EffectiveVolumeMultipliesMasterMuteGroupOwnAndProximity) {
  auto group = pm::make<PmSoundGroup>(0.5);
  auto s = pm::make<PmSound>();
  s->loadEmbedded(tone(1000))->play();
  s->set_group(group);
  s->set_volume(0.8);
  PmG::sound->set_volume(0.5);
  EXPECT_DOUBLE_EQ(channelVolume(s.get()), 0.8 * 0.5);  // the master change is not seen yet
  s->update(0);
  EXPECT_DOUBLE_EQ(channelVolume(s.get()), 0.5 * 0.5 * 0.8);
  PmG::sound->muted = true;
  s->update(0);
  EXPECT_DOUBLE_EQ(channelVolume(s.get()), 0);
  EXPECT_DOUBLE_EQ(s->getActualVolume(), 0.8);
  // A group volume of 2 is stored as given and doubles what reaches the channel (the mixer clamps).
  PmG::sound->muted = false;
  PmG::sound->set_volume(1);
  group->set_volume(2);
  EXPECT_EQ(group->get_volume(), 2);
  EXPECT_DOUBLE_EQ(channelVolume(s.get()), 1.6);
  s->destroy();
}

TEST_F(PmSoundTests, AmplitudesFollowThePeaksDividedByTheEffectiveVolume) {
  auto s = pm::make<PmSound>();
  s->loadEmbedded(tone(1000, 0.5f))->play();
  s->set_volume(0.5);
  tick(s.get(), 2);
  s->update(0);
  EXPECT_NEAR(s->amplitudeLeft, 0.5, 1e-6);
  EXPECT_NEAR(s->amplitudeRight, 0.5, 1e-6);
  EXPECT_NEAR(s->amplitude, 0.5, 1e-6);
  // A paused sound is not updated: the amplitudes keep their values.
  s->pause();
  s->update(0);
  EXPECT_NEAR(s->amplitude, 0.5, 1e-6);
  s->destroy();
}

TEST_F(PmSoundTests, LoopsRestartAtTheLoopTimeWhenTheEndTimeIsReached) {
  int completions = 0;
  auto s = pm::make<PmSound>();
  s->loadEmbedded(tone(1000), true, false, [&] { ++completions; });
  s->loopTime = 20;
  s->play(false, 0, 100.0);
  // 100 ms is reached at the update after the sixth mixer frame (6 × 16.67 ms).
  tick(s.get(), 6);
  EXPECT_EQ(completions, 0);
  s->update(1.0 / 60);
  EXPECT_EQ(completions, 1);
  ASSERT_TRUE(s->get_playing());
  EXPECT_DOUBLE_EQ(s->_channel->get_position(), 20);
  EXPECT_EQ(s->endTime, 100.0);  // in force for every later loop
  mixer().frame();
  // (100 − 20) ms take five frames more.
  tick(s.get(), 4);
  EXPECT_EQ(completions, 1);
  s->update(1.0 / 60);
  EXPECT_EQ(completions, 2);
  EXPECT_DOUBLE_EQ(s->_channel->get_position(), 20);
  s->destroy();
}

TEST_F(PmSoundTests, WithoutAnEndTimeOnlyTheNaturalEndRestartsALoop) {
  int completions = 0;
  auto s = pm::make<PmSound>();
  s->loadEmbedded(tone(100), true, false, [&] { ++completions; });
  s->play();
  EXPECT_EQ(s->endTime, std::nullopt);
  tick(s.get(), 5);
  EXPECT_EQ(completions, 0);
  tick(s.get(), 1);  // the sixth frame plays the last sample and reports the end
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(s->get_playing());
  tick(s.get(), 6);
  EXPECT_EQ(completions, 2);
  s->destroy();
}

TEST_F(PmSoundTests, CompletionIsCalledOnceWhilePlayingIsStillTrue) {
  struct Case {
    std::string what;
    std::optional<double> end;
  } cases[] = {{"natural end", std::nullopt}, {"end time at the length", 100.0}, {"end time inside", 50.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int completions = 0;
    bool playingInside = false;
    auto s = pm::make<PmSound>();
    PmSound* raw = s.get();
    s->loadEmbedded(tone(100), false, false, [&] {
      ++completions;
      playingInside = raw->get_playing();
    });
    s->play(false, 0, c.end);
    tick(s.get(), 20);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(playingInside);
    EXPECT_TRUE(s->exists);
    EXPECT_FALSE(s->get_playing());
    EXPECT_EQ(mixer().voicesInUse(), 0);
    s->destroy();
  }
}

TEST_F(PmSoundTests, StopWithAutoDestroyDropsCallbackSoundAndTarget) {
  auto target = pm::make<PmObject>(10, 10);
  auto s = pm::make<PmSound>();
  s->loadEmbedded(tone(1000), false, true, [] {});
  s->proximity(0, 0, target, 100);
  s->play();
  s->stop();
  EXPECT_FALSE(s->exists);
  EXPECT_FALSE(s->onComplete);
  EXPECT_EQ(s->_sound, nullptr);
  EXPECT_EQ(s->_target, nullptr);
  EXPECT_EQ(s->endTime, 0.0);
}

TEST_F(PmSoundTests, FadesAreNumberTweensOfTheVolume) {
  auto s = pm::make<PmSound>();
  s->loadEmbedded(tone(5000));
  // Fade in on a sound that does not play starts it.
  int fadedIn = 0;
  s->fadeIn(0.5, 0, 1, [&](PmTween*) { ++fadedIn; });
  EXPECT_TRUE(s->get_playing());
  gameFrame(15);
  EXPECT_NEAR(s->get_volume(), 0.5, 1e-9);
  EXPECT_NEAR(channelVolume(s.get()), 0.5, 1e-9);
  gameFrame(16);
  EXPECT_DOUBLE_EQ(s->get_volume(), 1);
  EXPECT_EQ(fadedIn, 1);
  // A second fade cancels the first; the sound keeps playing at the end of a fade out.
  int fadedOut = 0;
  s->fadeOut(1, 0.2);
  auto first = s->fadeTween;
  gameFrame(30);
  EXPECT_NEAR(s->get_volume(), 0.6, 1e-9);
  s->fadeOut(0.5, 0, [&](PmTween*) { ++fadedOut; });
  EXPECT_TRUE(first->finished);
  gameFrame(40);
  EXPECT_EQ(s->get_volume(), 0);
  EXPECT_EQ(fadedOut, 1);
  EXPECT_TRUE(s->get_playing());
  // A fade that reaches a destroyed sound does no harm.
  s->fadeIn(1, 0, 1);
  s->destroy();
  gameFrame(5);
  EXPECT_FALSE(s->_transform);
  EXPECT_EQ(s->get_pan(), 0);
  s->set_pan(0.5);
  EXPECT_EQ(s->get_pan(), 0);
}

TEST_F(PmSoundTests, ProximityAttenuatesAndPansByDistanceToTheTarget) {
  auto target = pm::make<PmObject>(100, 50);
  struct Case {
    double x, y, radius;
    bool pan;
    double volume, expectPan;
  } cases[] = {
      {100, 50, 200, true, 1, 0},        // at the target
      {150, 50, 200, true, 0.75, 0.25},  // right of it: panned right
      {0, 50, 200, true, 0.5, -0.5},     // left
      {400, 50, 200, true, 0, 1},        // beyond the radius: silent
      {100, 250, 200, true, 0, 0},       // at the radius
      {150, 50, 200, false, 0.75, 0},    // no proximity pan
      {150, 50, 0, true, 1, 0},          // radius 0: no attenuation
      {150, 50, -5, true, 1, 0},         // negative radius: the same
  };
  int pooled = -1;
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " r " << c.radius);
    auto s = pm::make<PmSound>();
    s->loadEmbedded(tone(1000, 0.5f))->play();
    s->proximity(c.x, c.y, target, c.radius, c.pan);
    tick(s.get(), 2);
    s->update(0);
    EXPECT_DOUBLE_EQ(s->_volumeAdjust, c.volume);
    EXPECT_DOUBLE_EQ(channelVolume(s.get()), c.volume);
    EXPECT_DOUBLE_EQ(s->get_pan(), c.expectPan);
    if (c.volume == 0) {
      EXPECT_EQ(s->amplitude, 0);
    }
    s->destroy();
    if (pooled < 0) pooled = PmPoint::get_pool().length();
  }
  EXPECT_EQ(PmPoint::get_pool().length(), pooled);  // both points go back at every update
}

TEST_F(PmSoundTests, FocusLossPausesAndFocusResumesOnlyWhatWasPlaying) {
  auto playing = pm::make<PmSound>();
  auto paused = pm::make<PmSound>();
  playing->loadEmbedded(tone(1000))->play();
  paused->loadEmbedded(tone(1000))->play();
  tick(nullptr, 3);
  paused->pause();
  for (auto* s : {playing.get(), paused.get()}) s->onFocusLost();
  EXPECT_FALSE(playing->get_playing());
  EXPECT_TRUE(playing->_paused);
  for (auto* s : {playing.get(), paused.get()}) s->onFocus();
  EXPECT_TRUE(playing->get_playing());
  EXPECT_NEAR(playing->_channel->get_position(), 3 * MS_PER_FRAME, 1e-6);
  EXPECT_FALSE(paused->get_playing());
  EXPECT_TRUE(paused->_paused);
  playing->destroy();
  paused->destroy();
}

TEST_F(PmSoundTests, SourcesAreSoundsClassesOrAssetIds) {
  auto s = pm::make<PmSound>();
  // An asset id (a SOUND asset; every sound file is a MUSIC asset too).
  s->loadEmbedded("pebblemint/sounds/beep.ogg");
  EXPECT_TRUE(s->exists);
  EXPECT_GT(s->get_length(), 0);
  EXPECT_EQ(s->_sound, platform::Assets::getSound("pebblemint/sounds/beep.ogg"));  // the library's cached one
  // A class whose instances are platform sounds.
  s->loadEmbedded(&platform::Sound::staticClass());
  EXPECT_TRUE(s->exists);
  EXPECT_TRUE(s->_sound);
  EXPECT_EQ(s->get_length(), 0);
  // An id that is no sound: loaded without audio, and play gives nothing.
  s->loadEmbedded("pebblemint/fonts/pebblepixel.ttf");
  EXPECT_TRUE(s->exists);
  EXPECT_EQ(s->_sound, nullptr);
  s->play();
  EXPECT_FALSE(s->get_playing());
  EXPECT_TRUE(s->exists);
  EXPECT_EQ(mixer().voicesInUse(), 0);
  // A null source resets the sound: nothing of the earlier audio is kept.
  s->loadEmbedded(tone(1000))->play();
  s->stop();
  s->loadEmbedded(nullptr);
  EXPECT_FALSE(s->exists);
  EXPECT_EQ(s->_sound, nullptr);
  s->revive();
  s->play();
  EXPECT_FALSE(s->get_playing());
  EXPECT_EQ(mixer().voicesInUse(), 0);
}

TEST_F(PmSoundTests, DebugTextAndProperties) {
  auto s = pm::make<PmSound>();
  s->loadEmbedded(tone(1500));
  s->set_volume(0.12345);
  EXPECT_EQ(s->toString(), "(playing: false | time: 0 | length: 1500 | volume: 0.123)");
  s->setProperty("pitch", 1.5);
  s->setProperty("looped", true);
  EXPECT_EQ(s->get_pitch(), 1.5);
  EXPECT_TRUE(s->looped);
  EXPECT_FALSE(s->getProperty("playing").asBool());
}

TEST_F(PmSoundTests, GroupMembershipFollowsTheSoundsGroup) {
  auto a = pm::make<PmSoundGroup>();
  auto b = pm::make<PmSoundGroup>(0.5);
  auto s1 = pm::make<PmSound>();
  auto s2 = pm::make<PmSound>();
  auto listed = [](PmSoundGroup& g) {
    std::vector<PmSound*> v(g.sounds.begin(), g.sounds.end());
    return v;
  };
  EXPECT_TRUE(a->add(s1.get()));
  EXPECT_FALSE(a->add(s1.get()));  // already a member
  EXPECT_EQ(s1->group, a);
  s2->set_group(a);
  EXPECT_EQ(listed(*a), (std::vector<PmSound*>{s1.get(), s2.get()}));
  // Moving by the setter, by add and by name.
  s1->set_group(b);
  EXPECT_EQ(listed(*a), (std::vector<PmSound*>{s2.get()}));
  EXPECT_EQ(listed(*b), (std::vector<PmSound*>{s1.get()}));
  EXPECT_TRUE(b->add(s2.get()));
  EXPECT_TRUE(a->sounds.empty());
  EXPECT_EQ(listed(*b), (std::vector<PmSound*>{s1.get(), s2.get()}));
  s1->setProperty("group", pm::Dynamic(pm::Ref<pm::Object>(a)));
  EXPECT_EQ(listed(*a), (std::vector<PmSound*>{s1.get()}));
  EXPECT_EQ(listed(*b), (std::vector<PmSound*>{s2.get()}));
  // Removing.
  EXPECT_FALSE(b->remove(s1.get()));
  EXPECT_TRUE(b->remove(s2.get()));
  EXPECT_EQ(s2->group, nullptr);
  EXPECT_TRUE(b->sounds.empty());
  // Writing the group a sound already has does not refresh its transform.
  s1->loadEmbedded(tone(1000))->play();
  s1->_transform->volume = 0.123;
  s1->set_group(a);
  EXPECT_EQ(s1->_transform->volume, 0.123);
  // A sound taken out of the list directly keeps its group; writing the same group does not list
  // it again, adding it does.
  a->sounds.clear();
  s1->set_group(a);
  EXPECT_TRUE(a->sounds.empty());
  EXPECT_TRUE(a->add(s1.get()));
  EXPECT_EQ(listed(*a), (std::vector<PmSound*>{s1.get()}));
  // Destroying keeps a sound listed; a sound that goes away leaves the list.
  s1->destroy();
  EXPECT_EQ(a->sounds.size(), 1u);
  s1 = nullptr;
  EXPECT_TRUE(a->sounds.empty());
  // A group volume change leaves destroyed members alone.
  s2->set_group(a);
  s2->destroy();
  a->set_volume(0.3);
  EXPECT_FALSE(s2->_transform);
}

TEST_F(PmSoundTests, GroupsPauseAndResumeTheirMembers) {
  auto g = pm::make<PmSoundGroup>();
  auto s1 = pm::make<PmSound>();
  auto s2 = pm::make<PmSound>();
  s1->loadEmbedded(tone(1000))->play();
  s2->loadEmbedded(tone(1000));
  g->add(s1.get());
  g->add(s2.get());
  tick(nullptr, 2);
  g->pause();
  EXPECT_TRUE(s1->_paused);
  EXPECT_FALSE(s2->_paused);
  g->resume();
  EXPECT_TRUE(s1->get_playing());
  EXPECT_FALSE(s2->get_playing());
  s1->destroy();
}

TEST_F(PmSoundTests, ASoundThatGoesAwayStopsItsChannel) {
  {
    auto s = pm::make<PmSound>();
    s->loadEmbedded(tone(1000))->play();
    s->fadeOut(1);
    EXPECT_EQ(mixer().voicesInUse(), 1);
  }
  EXPECT_EQ(mixer().voicesInUse(), 0);
  gameFrame(3);  // the fade finds no sound and does nothing
}
