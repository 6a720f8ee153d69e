#pragma once
// GameState: the screen on which a match is played, built from one GameSettings. It owns the
// stage, one glurb per active input, the groups through which every collision pass runs, the
// match clock and its display, the slow-motion time punch, and the pause and result overlays.
// The title screen's attract demo and the credits host one as a member of their own screen and
// call its `create` themselves.
//
// One step (`update`): the elapsed time is scaled (time punch, 0.1 while Caps Lock is held, the
// options' game speed), every member is updated with the scaled time, then the collision passes
// run in their fixed order (hazards, boxes, attacks, platforms, foot boxes, particles, triggers),
// then the MonoBattle reset and the win check, and last attacks against glurbs; a knock-out dealt
// there is seen by the next step's win check. A start press opens the pause overlay; a declared
// result opens the game-over overlay, under which the match keeps stepping.
//
// Two statics reach the running match: `MAINSTATE` (glurbs start time punches on it and dispatch
// its knock-out signal) and `LEVELTWEENMANAGER` (the stage's tween manager, stepped with the
// match's scaled time). Both are cleared when that match is destroyed; their users check them.
//
// A match hosted inside another screen may keep its timers to itself (`keepTimersToItself`): the
// timers started by its own code (the stage's delays among them) then run on a manager of its own,
// stepped with it and emptied when it is destroyed, so that the host can destroy it as soon as it
// ends (the global manager is emptied only at a state switch, and a pending delay would reach into
// a destroyed stage).
//
// Main thread only; the online handlers are called on the main thread before `update`.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "game/GameSettings.h"
#include "game/GlurbCharacter.h"
#include "game/glurbInput/PlayerInputSource.h"
#include "game/networking/NetworkEvent.h"
#include "game/networking/Session.h"
#include "game/glurbLevel/GlurbLevel.h"
#include "game/glurbLevel/LevelData.h"
#include "game/states/WinState.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/PmState.h"
#include "pebblemint/PmSubState.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/sound/PmSound.h"
#include "pebblemint/text/PmBitmapText.h"
#include "pebblemint/tweens/PmTweenManager.h"
#include "pebblemint/util/PmTimerManager.h"
#include "pebblemint/util/PmSignal.h"

class Hitbox;
class Networking;
class PmObject;
class PmPoint;

class GameState : public PmState {
  PM_CLASS(GameState)
 public:
  // The main camera shows this many world pixels beyond each edge of the screen (room for shakes).
  static constexpr double kCameraMargin = 10;
  // The match constructed last, until it is destroyed.
  static pm::Ref<GameState> MAINSTATE;
  // The running match's stage tween manager, until that match is destroyed.
  static pm::Ref<PmTweenManager> LEVELTWEENMANAGER;

  pm::Ref<PmSubState> pauseState;
  pm::Ref<LevelData> levelSelect;
  pm::Ref<GlurbLevel> level;
  std::vector<pm::Ref<GlurbCharacter>> charArray;
  pm::Ref<PmTypedGroup> characters;
  pm::Ref<PmTypedGroup> charFeet;
  pm::Ref<PmTypedGroup> attacks;
  pm::Ref<PmTypedGroup> text;
  pm::Ref<PmTypedGroup> bubbles;
  pm::Ref<PmTypedGroup> statusEffects;
  pm::Ref<PmTypedGroup> particles;
  pm::Ref<GameSettings> gameSettings;
  bool gameover = false;
  double postGameKillTimer = 3;
  bool postGameNetplaySync = false;
  double netplaySyncTimer = 3;
  // The match clock in seconds of scaled time.
  double gameTimer = 0;
  pm::Ref<PmSprite> timerBackground;
  pm::Ref<PmBitmapText> timeDisplay;
  double timePunchMax = 1;
  double timePunchTimer = 0;
  double timePunchFactor = 0.2;
  double timeScale = 1;
  // The unscaled elapsed time of the current step.
  double lastElapsed = 1;
  // Dispatched with every knocked-out glurb.
  pm::Ref<PmSignal1<GlurbCharacter*>> glurbKilled;
  // Set before `create`: the stage music does not start.
  bool muted = false;
  // The stage music `create` started (null when muted or without sound), until it is released.
  pm::Ref<PmSound> stageMusic;
  // The built stage's random spawn point (a new pooled point, the caller's); set by `create`
  // (tests and harnesses without a stage may set their own).
  std::function<PmPoint*()> getRandomSpawn;
  // The loop's clock in seconds, set by `create` to the running game's (`PmG::game->ticks`): real
  // time in a game with a window, the frame clock of a headless run. Unlike the match's own time it
  // runs on through slow frames, slow motion and the slow-down key, at the same rate on every
  // machine; remote glurbs measure their time in the match by it (the death rule,
  // GlurbCharacter_Remote). Unset (a match a test harness built without `create`, unless the test
  // sets one): they count the match's own time.
  std::function<double()> loopClock;

  // Without settings the match can hold glurbs but cannot be created (test harnesses).
  void construct(const pm::Ref<GameSettings>& settings = nullptr);
  void destroy() override;
  void update(double elapsed) override;
  void create() override;

  // The active inputs of the input manager (nothing is stored).
  std::vector<PlayerInputSource> get_inputArray() const;

  void makeLevel();
  // Ends what the match holds of its stage outside itself: a packed stage's own music is stopped
  // and destroyed (an ordinary stage's music is the shared music, which the next music replaces)
  // and the asset library forgets the stage's files. Done by `destroy`; a host that takes the
  // match off the screen earlier (the title's demo) may do it then.
  void releaseStage();
  // Call before `create`: from then on, while this match creates itself or steps, the timers made
  // go to `ownTimers` (stepped at the start of `update` with the unscaled time, as the global
  // manager is before the screen) instead of the global manager; `destroy` empties it.
  void keepTimersToItself();
  pm::Ref<PmTimerManager> ownTimers;
  // Starts a slow-motion punch of `duration` s with floor `factor`, replacing one in progress;
  // nothing while more than 6 glurbs are alive.
  void TimePunch(double duration, double factor);
  static double TimeEase(double t, double base);

  // Collision passes and their callbacks.
  void collisionPasses();
  // The trigger pass: each trigger of `triggers`, in group order, against `glurbs` and then
  // `attacks` (null: nothing to meet): every glurb it overlaps goes to its onCharOverlap, every
  // attack to its onAttackOverlap, and when it overlaps neither, onEmpty, also for a trigger that
  // does not exist, since it takes part in no overlap query. The match runs it after its other
  // collision passes; the stage viewer runs the same. Returns the glurb overlaps reported.
  static int32_t triggerPass(PmTypedGroup* triggers, PmBasic* glurbs, PmBasic* attacks);
  void attackPass();
  // Traces each glurb found far outside any stage (`lostInTheNumbers`).
  void reportLostGlurbs();
  void collideCharSolid(PmObject* glurb, PmObject* box);
  void collideAttack(PmObject* attack, PmObject* box);
  void collideSolidAttack(PmObject* attack, PmObject* other);
  void collideCharPlatform(PmObject* glurb, PmObject* platform);
  void collideAttackPlatform(PmObject* attack, PmObject* platform);
  void separatePlatform(PmObject* object, PmObject* platform);
  // A foot box counts as standing on what it overlaps when its top lies at most 1 pixel below
  // the object's top.
  static void checkHitboxOverlap(Hitbox* box, PmObject* object);
  void checkAttackHitboxOverlap(PmObject* box, PmObject* attack);
  void collideParticle(PmObject* particle, PmObject* object);
  void collideParticlePlatform(PmObject* particle, PmObject* platform);
  void notifyCharacterCollision(PmObject* glurb, PmObject* object);
  void killCharacters(PmObject* glurb, PmObject* attack);

  // Win rules and the result.
  void modeUpdate();
  void checkWin(double elapsed);
  void checkLocalWin();
  void checkNetplayWin(double elapsed);
  WinState checkStockWin();
  WinState checkTimeWin();
  std::vector<GlurbCharacter*> getScoreWinners();
  void startNetplaySync();
  void declareWin(const std::vector<GlurbCharacter*>& players);
  void declareTie();

  // Online play. Handlers registered with the transport in `create` (dropped at the next state
  // switch, or when the match is destroyed): a player action from another machine goes to the
  // glurb of its slot when that machine owns the slot (the slots each machine's players held when
  // the match started, `sessionSlots`); anything else is traced and dropped. A lost machine's
  // glurbs are killed (the win check then decides); a lost machine the match never knew ends the
  // match when one glurb or none is left. A lost machine's glurbs are out of the match for every
  // rule (`leftMatch`): a race (LeastStock) is not won by leaving, and once only one glurb is still
  // in it, that glurb wins; the score rules count a leaver's score as it stood.
  void processEvent(const NetworkEvent& event, SessionPtr from);
  void sendPlayerAction(int32_t player, const PlayerAction& action, double time);
  void onNetDisconnect(SessionPtr peer);
  struct SessionSlots {
    SessionPtr session;
    int32_t first = 0;
    int32_t count = 0;
  };
  std::vector<SessionSlots> sessionSlots;
  // Records the slots of each machine from the sessions in their order (`create` does it with the
  // transport's sessions; harnesses without `create` call it themselves).
  void recordSessionSlots(const std::vector<SessionPtr>& sessions);
  // Player actions dropped because the sending machine does not own the slot.
  int32_t rejectedActions = 0;
  // Glurbs found after a step at a position, or (a remote glurb) holding a reported position, that
  // is no finite number or lies farther than GlurbCharacter_Remote::kMaxCoordinate from the stage's
  // origin (each traced once: "Match: P2 at a position far outside any stage: (nan, nan)"); none
  // should ever be.
  std::vector<GlurbCharacter*> lostInTheNumbers;
  // The host's machine was lost during the match (a closed window says so at once, before its
  // session times out): the game-over overlay then goes offline.
  bool hostLost = false;

  // Hooks for hosts without the real overlays (tests): what opening the result overlay does.
  // Unset, the game-over overlay is opened as the match's substate.
  std::function<void(const std::string& title, const std::string& subtitle, int32_t portrait)> onResult;

 private:
  // The one-way test: the object's bottom one movement back lies above `edge`.
  bool cameFromAbove(PmObject* object, double edge) const;
  void openResult(const std::string& title, const std::string& subtitle, int32_t portrait);
  void endOfMatchPunch();
  const SessionSlots* slotsOf(const SessionPtr& session) const;
  // The glurbs whose machines have not left the match, in slot order.
  std::vector<GlurbCharacter*> inTheMatch() const;
  // Once a machine left: `Win` with the one glurb still in the match, `Tie` with none; `None`
  // while two or more are still in, or when no glurb left.
  WinState lastInTheMatch() const;
  void dropNetHandlers();
  // The transport the handlers were registered with.
  Networking* _net = nullptr;
  pm::Ref<PmSignal1<PmSprite*>> _stageKillSignal;
  // The stage of this match was refused when it was read (makeLevel).
  bool _stageRefused = false;
};
