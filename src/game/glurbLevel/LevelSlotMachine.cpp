/*
 * Builds a slot machine from its element and plays a round on it. Each reel is a column of
 * sprites, and its position is a fraction of a full turn. The result is drawn when spin starts;
 * update then only turns each reel until its chosen icon comes round, stops the reels from left to
 * right and fires one prize event. spin relies on the lists for each reel that parse fills.
 */
#include "game/glurbLevel/LevelSlotMachine.h"

#include <algorithm>
#include <cmath>

#include "core/Error.h"
#include "game/glurbLevel/GlurbLevel.h"
#include "game/glurbLevel/LevelUtil.h"
#include "game/glurbLevel/LevelXml.h"
#include "game/glurbLevel/SoundEffectAction.h"
#include "pebblemint/PmG.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "pebblemint/util/PmStringUtil.h"

PM_CLASS_DEF(LevelSlotMachine, LevelObjectGroup, "glurbLevel.LevelSlotMachine")

void LevelSlotMachine::parse(const platform::XmlNode& node, GlurbLevel& stage) {
  auto dec = [&](const char* n) { return LevelUtil::tryParseFloat(LevelXml::att(node, n)); };
  auto integer = [&](const char* n) { return LevelUtil::tryParseInt(LevelXml::att(node, n)); };
  reels = integer("reels");
  reelSpacing = dec("reelSpacing");
  iconSpacing = dec("iconSpacing");
  slotHeight = dec("height");
  icons = integer("icons");
  std::string sheet = LevelXml::att(node, "spritesheet");
  iconWidth = integer("iconWidth");
  iconHeight = integer("iconHeight");
  const std::string& pattern = LevelXml::att(node, "reelPattern");
  const std::string& chances = LevelXml::att(node, "iconChances");
  // The lists and the reel sprites are counted before any is made: each reel shows the whole
  // pattern, one sprite an entry.
  const int64_t patternLength = LevelUtil::countFrames(pattern);
  stage.spend(StageBudget::Kind::FrameEntries, patternLength + LevelUtil::countFrames(chances),
              "the slot machine's reel pattern and icon chances");
  // Widened to 64 bits before multiplying, so that large counts cannot overflow.
  if (reels > 0)
    stage.spend(StageBudget::Kind::Objects, int64_t(reels) * patternLength,
                "the slot machine's " + std::to_string(reels) + " reels of " + std::to_string(patternLength) + " icons");
  reelPattern = LevelUtil::parseFrames(pattern);
  matchChance = dec("matchChance");
  iconChances = LevelUtil::parseFrames(chances);
  // A sound over the stage's bound for sounds is left out (and a stage that has one is not listed).
  clickSound = stage.soundFile(LevelXml::att(node, "clickSound")).value_or("");
  stopSound = stage.soundFile(LevelXml::att(node, "stopSound")).value_or("");
  // Each prize (the event it fires) counts as an object, before the list is made.
  const std::string& prizes = LevelXml::att(node, "prizes");
  // Two commas mean three prizes; an attribute without a comma counts as one.
  const int64_t prizeCount = 1 + static_cast<int64_t>(std::count(prizes.begin(), prizes.end(), ','));
  stage.spend(StageBudget::Kind::Objects, prizeCount,
              "the slot machine's " + std::to_string(prizeCount) + " prizes");
  slotEvents = PmStringUtil::split(prizes, ',');
  // Checked before building, since spin writes to reel 0 and update divides by the pattern's
  // length.
  if (reels < 1) throw pm::Error("slotMachine needs at least one reel");
  if (reelPattern.empty()) throw pm::Error("slotMachine needs a reel pattern");

  reelSprites.clear();
  reelPositions.clear();
  reelClicks.clear();
  reelsStopped.clear();
  reelIconSelections.clear();
  spinTimer = 0;
  size_t n = reelPattern.size();
  for (int32_t r = 0; r < reels; ++r) {
    reelSprites.emplace_back();
    for (size_t j = 0; j < n; ++j) {
      auto s = pm::make<LevelObject>(this, 0, 0);
      stage.loadPicture(s.get(), sheet, true, iconWidth > 0 ? iconWidth : 0, iconHeight > 0 ? iconHeight : 0);
      if (s->animation) {
        // Each sprite keeps a single frame; the reel appears to turn because update moves the
        // sprites.
        s->animation->add("icon", std::vector<int32_t>{reelPattern[j]});
        s->animation->play(std::string("icon"));
      }
      stage.spendDrawn(s.get());
      reelSprites.back().push_back(s);
      add(pm::Ref<PmSprite>(s));
    }
    reelPositions.push_back(0);
    reelClicks.push_back(0);
    reelsStopped.push_back(false);
    reelIconSelections.push_back(0);
  }
  spin();
}

// Picks an index weighted by iconChances. With weights 1 and 3 the draw is from 1 to 4: a 1 gives
// index 0, and 2 to 4 give index 1. An empty list gives 0.
int32_t LevelSlotMachine::randomIcon() {
  int64_t total = 0;
  for (int32_t w : iconChances) total += w;
  int64_t v = PmG::random->int_(1, static_cast<int32_t>(total));
  for (size_t k = 0; k < iconChances.size(); ++k) {
    v -= iconChances[k];
    if (v < 1) return static_cast<int32_t>(k);
  }
  return 0;
}

void LevelSlotMachine::spin() {
  spinTimer = 0;
  for (int32_t i = 0; i < reels; ++i) {
    reelsStopped[static_cast<size_t>(i)] = false;
    // Spreads the clicks of the reels over one interval: three reels start at 0, 1/3 and 2/3 of
    // it.
    reelClicks[static_cast<size_t>(i)] = static_cast<double>(i) / reels * clickInterval;
  }
  reelIconSelections[0] = randomIcon();
  for (int32_t i = 1; i < reels; ++i) {
    // With a matchChance of 0.25, a draw of 0.6 picks a new icon and 0.2 copies the reel to the
    // left. A new pick can match as well, so matches come more often than matchChance alone
    // suggests.
    double u = PmG::random->float_();
    reelIconSelections[static_cast<size_t>(i)] =
        u > matchChance ? randomIcon() : reelIconSelections[static_cast<size_t>(i - 1)];
  }
  eventTriggered = false;
}

void LevelSlotMachine::playSound(const std::string& path) {
  if (GlurbLevel::offline || !PmG::sound || path.empty()) return;
  SoundEffectAction::play(path);
}

void LevelSlotMachine::update(double elapsed) {
  auto guard = pm::self(this);
  LevelObjectGroup::update(elapsed);
  if (reelSprites.empty()) return;
  spinTimer += elapsed;
  stopTimer -= elapsed;
  if (stopTimer < 0) stopTimer = 0;
  const double n = static_cast<double>(reelPattern.size());
  // The distance from one icon to the next; H is the height of the whole looped column, and top is
  // where sprites above the window are parked.
  const double step = iconHeight + iconSpacing;
  const double H = n * step;
  const double top = -slotHeight - step;
  for (int32_t i = 0; i < reels; ++i) {
    size_t ri = static_cast<size_t>(i);
    // The earliest stop time of the reel: with a spinTime of 2 and a stopDelay of 0.5, reel 2
    // turns for more than 3 seconds. It also waits for its icon, for the reel to its left and for
    // stopTimer, which keeps stops apart. The chosen icon must occur in reelPattern for the reel
    // to stop.
    if (spinTimer > spinTime + i * stopDelay && !reelsStopped[ri]) {
      size_t k = static_cast<size_t>(std::floor(std::fmod(reelPositions[ri] * n + 2, n)));
      if (k < reelPattern.size() && reelPattern[k] == reelIconSelections[ri] && stopTimer == 0 &&
          (i == 0 || reelsStopped[ri - 1])) {
        // Snaps the reel so that sprite k rests at step - slotHeight. For k = 1 of 4 the position
        // is 3/4, and 3 * step + top - step gives that height.
        reelPositions[ri] = std::fmod(static_cast<double>(k) + 2, n) / n;
        reelsStopped[ri] = true;
        playSound(stopSound);
        stopTimer = stopDelay;
      }
    }
    if (!reelsStopped[ri]) {
      reelPositions[ri] = std::fmod(reelPositions[ri] + elapsed * reelSpeed, 1.0);
      // Counted in turns, like the position; what exceeds the interval is carried into the next
      // click.
      reelClicks[ri] += elapsed * reelSpeed;
      if (reelClicks[ri] >= clickInterval) {
        reelClicks[ri] -= clickInterval;
        playSound(clickSound);
      }
    }
    for (size_t j = 0; j < reelSprites[ri].size(); ++j) {
      double y = reelPositions[ri] * H + top - static_cast<double>(j) * step;
      // A sprite too far up re-enters one column height lower. With slotHeight 30, step 20 and 4
      // icons, a y of -70 is below the limit of -50 and becomes 10.
      if (y < slotHeight - H) y += H;
      y = y < top ? top : std::min(y, slotHeight);
      LevelObject* s = reelSprites[ri][j].get();
      // Set after the group's update, which has just put each sprite at its start offset of 0.
      s->set_y(this->y + y);
      s->set_x(this->x + i * (iconWidth + reelSpacing));
    }
  }
  // A reel stops only after the one to its left, so the last one stopped means all have.
  if (reelsStopped.back() && !eventTriggered) {
    bool same = true;
    for (int32_t sel : reelIconSelections) same = same && sel == reelIconSelections[0];
    // Equal reels use their icon as the index, others the entry at `icons`. With 4 icons, all
    // reels on 2 fire entry 2 and a mixed result fires entry 4. An index outside the list fires
    // nothing, and the round still counts as done.
    int64_t index = same ? reelIconSelections[0] : icons;
    if (index >= 0 && index < static_cast<int64_t>(slotEvents.size())) _parts.fire(slotEvents[static_cast<size_t>(index)]);
    eventTriggered = true;
  }
}
