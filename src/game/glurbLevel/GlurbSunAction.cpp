/*
 * Counts the knock-outs still remembered and picks the sprite's animation from that count.
 * trigger() hooks onKill() to the match's signal; each knock-out that gets a timer adds one, and
 * offKill() takes it away when the timer ends. The count is raised only when startMemory()
 * succeeds, since without a timer nothing would lower it again.
 */
#include "game/glurbLevel/GlurbSunAction.h"

#include <string>

#include "game/glurbLevel/ILevelObject.h"
#include "game/glurbLevel/InstanceRecord.h"
#include "game/glurbLevel/LevelMatchLink.h"
#include "game/glurbLevel/StageRunBudget.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/util/PmTimer.h"
#include "pebblemint/util/PmTimerManager.h"

PM_CLASS_DEF(GlurbSunAction, pm::Object, "glurbLevel.GlurbSunAction")

void GlurbSunAction::play(const char* name) {
  if (_sun && _sun->animation) _sun->animation->play(std::string(name));
}

bool GlurbSunAction::startMemory() {
  // A stage timer like any delay: it counts against the stage's bounds, and a knock-out it cannot
  // remember is not counted.
  return StageRunBudget::startDelay(KILL_MEMORY, pm::bind(this, &GlurbSunAction::offKill),
                                    "the sun's memory of a knock-out");
}

void GlurbSunAction::trigger(ILevelObject* parent) {
  _sun = parent->getSprite();
  if (!LevelMatchLink::matchRunning || !LevelMatchLink::glurbKilled) {
    play("mild");
    return;
  }
  auto listener = pm::Callback<void(PmSprite*)>(pm::bind(this, &GlurbSunAction::onKill));
  // A second trigger() must not add the listener again, or one knock-out would count twice.
  if (!LevelMatchLink::glurbKilled->has(listener)) {
    LevelMatchLink::glurbKilled->add(listener);
    // The listener holds the sun: it goes with the instance the sun was made for.
    pm::Ref<PmSignal1<PmSprite*>> signal = LevelMatchLink::glurbKilled;
    InstanceRecord::adopt([signal, listener] { signal->remove(listener); });
  }
  // With 3 players the sun is excited from 6 remembered knock-outs.
  _exciteKills = 2 * LevelMatchLink::playerCount;
  // Triggering counts as a knock-out itself, so in a quiet match the count falls to zero after
  // KILL_MEMORY seconds and the sun turns bored.
  if (startMemory()) _recentKills += 1;
}

void GlurbSunAction::onKill(PmSprite*) {
  if (!startMemory()) return;
  _recentKills += 1;
  // One means the count was zero before, so the sun is treated as waking.
  if (_recentKills == 1) {
    play("boredOut");
    pm::Ref<PmSprite> sun = _sun;
    // The callback sits in the sprite's own controller, so it holds a plain pointer: a Ref would
    // keep the sprite alive through itself.
    if (sun && sun->animation)
      sun->animation->finishCallback = PmAnimationController::FinishCallback(
          [s = sun.get()](const PmAnimationController::Name&) { s->animation->play(std::string("mild")); });
  } else if (_recentKills >= _exciteKills) {
    play("excited");
  }
}

void GlurbSunAction::offKill(PmTimer*) {
  _recentKills -= 1;
  if (_recentKills == 0) {
    play("boredIn");
    pm::Ref<PmSprite> sun = _sun;
    if (sun && sun->animation)
      sun->animation->finishCallback = PmAnimationController::FinishCallback(
          [s = sun.get()](const PmAnimationController::Name&) { s->animation->play(std::string("bored")); });
  } else if (_recentKills < _exciteKills) {
    play("mild");
  }
}
