#pragma once
// StageRunBudget: what a stage's events may do while the stage runs, beside what it may build
// (StageBudget). Each frame its events may do StageLimits::kMaxFrameWork things (an event fired,
// an action run, a repetition of `multi` or `randommulti`, a delay started, an object a template
// instance makes), and at most StageLimits::kMaxPendingDelays of their delays wait at once. An
// event chain that would do more (events that fire each other through waits of 0 and double each
// frame, a `multi` of a hundred million repetitions, a repeater spawning templates each frame)
// stops there: while stages are checked (GlurbLevel::offline) the stage is refused with a
// pm::Error naming what passed the bound; in a match the rest of that frame's work is left undone
// and the stage traces one line ("Stage events cut: …") the first time each bound is passed.
//
// Every timer a stage starts goes through `startDelay` (the delays of `wait`, `multi`,
// `randomwait`, `cooldown`, the sun's memory of a knock-out), so each one counts against both
// bounds where it is made. A delay runs when it is due, whatever became of the object whose event
// started it; only the state switch drops it.
//
// Events have no handle on their stage, so the counts are the process's (one stage runs at a
// time): the stage starts them afresh when it is built (`beginStage`) and each frame
// (`beginFrame`).
#include <cstdint>
#include <memory>
#include <string>

#include "pebblemint/util/PmTimer.h"
#include "pebblemint/util/PmTimerManager.h"

class StageRunBudget {
 public:
  StageRunBudget() = delete;

  // A stage is being built: the frame's work starts at 0 and the next cut is traced again.
  static void beginStage();
  // A new frame of the running stage.
  static void beginFrame();
  // Spends `amount` of this frame's work for `what` ("a multi action"). True when it fits; false
  // when the frame's work is used up (the caller does no more, traced once a stage). While stages
  // are checked, raises pm::Error ("its events would do more than 1024 things in one frame with
  // a multi action") instead.
  static bool work(int64_t amount, const char* what);
  // Starts a timer of the stage on the global timer manager: `seconds`, then `completion` once.
  // It spends one of the frame's work for `what` ("a delay", "the sun's memory of a knock-out")
  // and holds one of the delays waiting until the timer has run and let its completion go (a
  // timer whose time never comes, NaN, holds it until the state switch). False (nothing
  // started, the cut traced once a stage) when either bound is reached.
  static bool startDelay(double seconds, const PmTimer::Listener& completion, const char* what);
  // A token a delay holds while it waits (its release counts the delay done), or null when
  // kMaxPendingDelays delays wait already: the delay is not started (traced once a stage).
  static std::shared_ptr<void> delayToken();
  // The bound a cut passes: each is traced once a stage.
  enum class Cut { Work, Delays, Build, Motions };
  // Traces the line of a cut, once a stage for each bound.
  static void traceCut(const std::string& fault, Cut bound);

  static int64_t frameWork() { return _frameWork; }
  // Puts the frame's work back to `work` (the check trying each choice of a picker from the same
  // work).
  static void setFrameWork(int64_t work) { _frameWork = work; }
  static int64_t pendingDelays() { return *_pending; }
  // The most work a frame has taken since the stage was built (the shipped stages' figures).
  static int64_t mostFrameWork() { return _mostFrameWork; }

 private:
  static int64_t _frameWork;
  static int64_t _mostFrameWork;
  static bool _traced[4];
  // Shared with the tokens, which may outlive a stage (a timer manager dropped later).
  static std::shared_ptr<int64_t> _pending;
};
