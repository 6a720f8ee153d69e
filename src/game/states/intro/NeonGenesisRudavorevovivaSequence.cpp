/*
 * Flashes a pile of pictures by the clock: construct adds them hidden, and update reveals them in
 * the order they were added. _segmentCounter is both the count of stills shown and the index of
 * the next one, in the member list and in the stamp table alike, so the add order and the stamps
 * must stay in step.
 */
#include "game/states/intro/NeonGenesisRudavorevovivaSequence.h"

#include "game/states/intro/IntroAssetPaths.h"
#include "game/states/intro/WingWaveSequence.h"

PM_CLASS_DEF(NeonGenesisRudavorevovivaSequence, AnimSequence, "states.NeonGenesisRudavorevovivaSequence")

void NeonGenesisRudavorevovivaSequence::construct() {
  AnimSequence::construct();
  for (const std::string* path :
       {&IntroAssetPaths::vov_glurbs__png, &IntroAssetPaths::vov_glurb_diagram__png,
        &IntroAssetPaths::vov_zandrel__png, &IntroAssetPaths::vov_zandrel_portrait__png,
        &IntroAssetPaths::vov_planet_rivid__png, &IntroAssetPaths::vov_rivid__png,
        &IntroAssetPaths::vov_vpx__png})
    add(image(0, 0, *path));
  for (int32_t i = 0; i < length; ++i)
    if (auto member = memberAt(i)) member->set_visible(false);
  set_visible(true);
  next = pm::make<WingWaveSequence>();
  // Seven reveal times, then the end time at index STILLS.
  _stamps = {timeStampToTime(31, 31), timeStampToTime(31, 37), timeStampToTime(31, 48),
             timeStampToTime(31, 54), timeStampToTime(32, 7),  timeStampToTime(32, 15),
             timeStampToTime(32, 28), timeStampToTime(32, 38)};
}

void NeonGenesisRudavorevovivaSequence::update(double elapsed) {
  AnimSequence::update(elapsed);
  const double t = _internalTimer;
  // Tested first, so a clock already past the end finishes the scene without showing the stills
  // that are left.
  if (t > _stamps[STILLS]) {
    finished = true;
    return;
  }
  const int32_t c = _segmentCounter;
  if (c < STILLS && t >= _stamps[static_cast<size_t>(c)]) {
    if (auto member = memberAt(c)) member->set_visible(true);
    ++_segmentCounter;
  }
}
