#pragma once
// IntroAnimationState: the screen that plays the intro, a chain of animated scenes (AnimSequence)
// on one shared clock. It is the engine's first state after the splash, and the title's attract
// mode opens it again. The intro ends, with a switch to a new title screen, when the last scene of
// the chain has finished (the queue runs empty) or as soon as any player just pressed jump, swap or
// start.
//
// The clock `animTimer` starts at -2.5 s on the first intro of a run (which opens with the
// presented-by scene) and at 0 s on every later one (which opens with the sun scene). While the
// intro runs the engine's fixed time step is off, so the clock follows real time.
//
// Each step: the scenes are updated, the clock advances, the scenes are updated again (so every
// sprite animation and motion in the intro runs at twice its given rate); then only the first
// scene of the queue is examined: its successor (`next`) joins the queue and the members, and if it
// has finished it leaves the queue and its member slot is emptied without closing the gap (the last
// one stays a member, and drawn, until the state is left). Members therefore alternate between the
// two slots along the chain. A scene that leaves is destroyed at once and the pictures that no
// other scene shows are dropped from the graphics cache, so the intro holds only the pictures of
// the two or three scenes alive at a time. Last, every player's input object is refreshed.
//
// The chain: presented-by (first intro only), sun, jungle, comic, king and knight, elemental,
// jump, teleport, angel and devil, yee-haw, wizard, second jump, rainbow, beam and bop, bomb, neon
// genesis, wing and wave, thief, arena; each scene creates its successor. When the intro is left
// (at its end or on a press), the intro track is stopped and every intro picture is released at
// the switch.
#include <functional>
#include <list>

#include "core/Ref.h"
#include "game/states/AnimSequence.h"
#include "pebblemint/PmState.h"

class IntroAnimationState : public PmState {
  PM_CLASS(IntroAnimationState)
 public:
  // The intro clock in seconds, read by every scene after its members' update.
  static double animTimer;
  // True once an intro has begun: later intros skip the presented-by scene.
  static bool _skipPresented;
  // True once a scene of this intro has started the intro track (stopped when the intro is left).
  static bool _musicStarted;
  // Replaces the opening scene (tests): called with true on the first intro of a run, false on
  // later ones; a null result means no scene. Unset: the presented-by or the sun scene.
  static std::function<pm::Ref<AnimSequence>(bool presentedBy)> makeOpeningScene;

  // The running scenes, oldest first; only the first is examined.
  std::list<pm::Ref<AnimSequence>> _sequences;

  void construct(int32_t maxSize = 0) { PmState::construct(maxSize); }
  void create() override;
  void update(double elapsed) override;
  void destroy() override;
  // Turns the fixed time step back on and requests a new title screen (a later call in the same
  // step replaces the request, so several calls still lead to one switch).
  void endIntro();

  // Program start values of the clock and the presented-by flag (tests).
  static void resetClock();
};
