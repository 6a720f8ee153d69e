/*
 * Runs one match from its stage to its result. create() builds the stage, then one glurb for each
 * active input and the groups the collision passes work on. A step in update() works out the
 * game's speed, steps the members, runs the collision passes, applies the mode's rule and the win
 * check, and lets attacks hit last. The input list, charArray and the session slots share one
 * order, so a player index in a network event picks its glurb directly. MAINSTATE,
 * LEVELTWEENMANAGER and LevelMatchLink are shared with code outside the match, and destroy()
 * clears them only while they still belong to this match.
 */
#include "game/states/GameState.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "core/Error.h"
#include "core/Numbers.h"
#include "core/Trace.h"
#include "game/Attack.h"
#include "game/GlurbCharacter.h"
#include "game/GlurbCharacter_Local.h"
#include "game/GlurbCharacter_Remote.h"
#include "game/GlurbParticle.h"
#include "game/GlurbUtil.h"
#include "game/Hitbox.h"
#include "game/LifetimeStats.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbInput/InputBindDat.h"
#include "game/glurbLevel/GlurbLevel.h"
#include "game/states/ScreenRoutes.h"
#include "game/glurbLevel/LevelData.h"
#include "game/glurbLevel/LevelHazardObject.h"
#include "game/glurbLevel/LevelMatchLink.h"
#include "game/glurbLevel/LevelTriggerObject.h"
#include "game/glurbUI/GlurbPopoverOptions.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/networking/Networking.h"
#include "game/substates/GameOverState.h"
#include "game/substates/PauseState.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/input/PmInput.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"
#include "pebblemint/input/mouse/PmMouse.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/system/frontEnds/CameraFrontEnd.h"
#include "pebblemint/text/PmBitmapText.h"
#include "pebblemint/tweens/PmTweenManager.h"
#include "pebblemint/util/PmTimer.h"

PM_CLASS_DEF(GameState, PmState, "states.GameState")

pm::Ref<GameState> GameState::MAINSTATE;
pm::Ref<PmTweenManager> GameState::LEVELTWEENMANAGER;

namespace {
constexpr int32_t kCapsLock = 20;

// The binding-set names of unusual controllers that earn "1_17" when they match exactly.
const char* const kOddControllers[] = {"Cyborg Graphite",      "DJ Turntable", "Guitar Hero",  "DC Fishing Rod",
                                       "Genesis Arcade Stick", "DK Bongos",    "RC Flight Sim"};
// ... or when the lower-cased name contains one of these.
const char* const kOddControllerWords[] = {"stick", "dance", "ddr", "motion", "glove", "midi"};

// The names in the first list must match exactly, including case. The second list is searched
// inside the lower-cased name, so "My MIDI Pad" counts because it contains "midi".
bool oddController(const std::string& name) {
  for (const char* n : kOddControllers)
    if (name == n) return true;
  std::string lower = name;
  // The character is taken as unsigned because tolower is undefined for negative values, which a
  // plain char can hold for letters outside ASCII.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* w : kOddControllerWords)
    if (lower.find(w) != std::string::npos) return true;
  return false;
}

void achievement(const std::string& id) { LifetimeStats::get_Instance()->achievementPop(id); }


}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and lifetime

void GameState::construct(const pm::Ref<GameSettings>& settings) {
  // Set at construction, not in create(): a new match takes this place while an older one may
  // still exist. destroy() therefore compares before it clears the pointer.
  MAINSTATE = pm::Ref<GameState>(this);
  glurbKilled = pm::make<PmSignal1<GlurbCharacter*>>();
  // Harnesses without settings get the groups at once (they add glurbs themselves).
  characters = pm::make<PmTypedGroup>();
  if (settings) {
    // Held for as long as it is read: online the list is made anew for each call.
    const auto active = GlurbInputManager::get_activeInputs();
    const auto& inputs = *active;
    // One remote player, one source without an input or one attract input is enough to make this
    // false, so demos and online matches earn nothing below.
    bool allLocalPeople = std::all_of(inputs.begin(), inputs.end(), [](const PlayerInputSource& s) {
      return s.isLocal() && s.input && !s.input->isAttract();
    });
    size_t n = inputs.size();
    // The steps are 4, 8, 12, 16 and 32 players, and they are nested so that a larger match earns
    // the smaller ones too: 16 players get "1_12" to "1_15" but not "1_16".
    if (allLocalPeople && n > 3) {
      achievement("1_12");
      if (n > 7) {
        achievement("1_13");
        if (n > 11) {
          achievement("1_14");
          if (n > 15) {
            achievement("1_15");
            if (n > 31) achievement("1_16");
          }
        }
      }
    }
  }
  gameSettings = settings;
  if (settings) levelSelect = settings->level;
  charArray.clear();
  lostInTheNumbers.clear();
  PmState::construct();
}

void GameState::releaseStage() {
  // The music is released through its raw pointer first, so the reference must be dropped after
  // the call, not before.
  if (stageMusic) LevelData::releasePackedMusic(stageMusic.get());
  stageMusic = nullptr;
  if (levelSelect) levelSelect->releaseCachedAssets();
}

// Gives the match a timer manager of its own, which create() and update() make the global one
// while they run. Call it before create() if the timers started there are to belong to it; calling
// it again keeps the existing manager.
void GameState::keepTimersToItself() {
  if (!ownTimers) ownTimers = pm::make<PmTimerManager>();
}

// Takes the match apart in a fixed order: network handlers first so that no event reaches a
// half-dismantled match, then timers, then the members, and the stage's cached assets only after
// the members that may use them. The stored functions are cleared at the end because they can hold
// references, as getRandomSpawn does to the stage.
void GameState::destroy() {
  dropNetHandlers();
  // Its pending timers go first: they hold on to the stage's objects.
  if (ownTimers) ownTimers->destroy();
  ownTimers = nullptr;
  PmState::destroy();
  releaseStage();
  if (MAINSTATE.get() == this) {
    // A newer match may already have filled the link with its own signal. Comparing the signals
    // keeps this teardown from clearing the newer match's values.
    if (LevelMatchLink::glurbKilled == _stageKillSignal) LevelMatchLink::clear();
    LEVELTWEENMANAGER = nullptr;
    MAINSTATE = nullptr;
  }
  if (_stageKillSignal) _stageKillSignal->removeAll();
  _stageKillSignal = nullptr;
  charArray.clear();
  lostInTheNumbers.clear();
  if (characters) characters->destroy();
  if (glurbKilled) glurbKilled->removeAll();
  attacks = nullptr;
  characters = nullptr;
  charFeet = text = bubbles = statusEffects = particles = nullptr;
  level = nullptr;
  pauseState = nullptr;
  timerBackground = nullptr;
  timeDisplay = nullptr;
  getRandomSpawn = nullptr;
  loopClock = nullptr;
  onResult = nullptr;
}

// Returns a copy, so a caller can loop over it without holding the shared list, which online is
// made anew for each call.
std::vector<PlayerInputSource> GameState::get_inputArray() const { return *GlurbInputManager::get_activeInputs(); }

void GameState::create() {
  if (!gameSettings) throw pm::Error("a match needs its settings");
  if (!levelSelect) throw pm::Error("a match needs its stage");
  // While this scope lives, timers started by the code below go to the match's own manager.
  // Without an own manager the scope stays empty and the usual global one is used.
  std::optional<PmTimer::GlobalScope> timers;
  if (ownTimers) timers.emplace(ownTimers);
  PmState::create();
  auto& net = Networking::get();
  _net = &net;
  // dropNetHandlers() later removes these by building equal bindings, so both places must name the
  // same object and methods.
  net.setStateHandlers(pm::bind(this, &GameState::processEvent), pm::bind(this, &GameState::onNetDisconnect));
  net.setFastSend(true);
  loopClock = [] { return PmG::game ? PmG::game->ticks / 1000.0 : 0.0; };
  LifetimeStats::get_Instance()->newMatch();
  GlurbInputManager::detectDevices = false;

  if (PmG::cameras) PmG::cameras->set_bgColor(0xff08203b);
  if (PmG::mouse) PmG::mouse->set_visible(false);
  if (PmG::camera) {
    // The camera is larger than the window by one margin on each side and is moved back by one
    // margin, so the extra strip lies outside the window. Its position is scaled by the zoom while
    // its scroll is not, and the scroll of minus one margin puts world point (0, 0) back at the
    // window's corner.
    PmG::camera->set_width(PmG::width + 2 * kCameraMargin);
    PmG::camera->set_height(PmG::height + 2 * kCameraMargin);
    PmG::camera->set_x(-kCameraMargin * PmG::initialZoom);
    PmG::camera->set_y(-kCameraMargin * PmG::initialZoom);
    PmG::camera->scroll->set(-kCameraMargin, -kCameraMargin);
  }

  auto inputs = get_inputArray();
  int32_t n = static_cast<int32_t>(inputs.size());
  attacks = pm::make<PmTypedGroup>();
  characters = pm::make<PmTypedGroup>();
  charFeet = pm::make<PmTypedGroup>();
  text = pm::make<PmTypedGroup>();
  bubbles = pm::make<PmTypedGroup>();
  statusEffects = pm::make<PmTypedGroup>();
  particles = pm::make<PmTypedGroup>();
  if (!gameSettings->joinInProgress) {
    for (auto* g : {characters.get(), charFeet.get(), bubbles.get(), statusEffects.get(), particles.get()})
      g->set_maxSize(n);
    // Four text members for each glurb: its text box and up to three score pieces. With 4 glurbs
    // that is 16. A game that can be joined while it runs gets no such limits.
    text->set_maxSize(4 * n);
  }

  // The stage must exist before the loop below, which asks it for spawn points, and before its
  // foreground is added between the glurb groups.
  makeLevel();
  add(level);

  for (int32_t i = 0; i < n; ++i) {
    // Each glurb takes the middle of its share of the range 0 to 1: with 4 glurbs the arguments
    // are 0.125, 0.375, 0.625 and 0.875. The coordinates are copied out before put() gives the
    // point back.
    PmPoint* spawn = level->getSpacedSpawn((i + 0.5) / n);
    double sx = spawn->x, sy = spawn->y;
    spawn->put();
    const auto& source = inputs[static_cast<size_t>(i)];
    pm::Ref<GlurbCharacter> g;
    if (source.isLocal()) g = pm::make<GlurbCharacter_Local>(sx, sy, i, source.input, gameSettings, this);
    else g = pm::make<GlurbCharacter_Remote>(sx, sy, i, gameSettings, this);
    charArray.push_back(g);
    characters->add(g);
    charFeet->add(g->footBox);
    attacks->add(g->attackGroup);
    text->add(g->textBox);
    // The score pieces do not scroll: they are drawn where they stand in the camera, whose view
    // starts a margin before the window's corner; moved by the margin, they sit where they are laid
    // out on the screen, in line with the clock.
    for (PmObject* piece : {static_cast<PmObject*>(g->scoreLabel.get()), static_cast<PmObject*>(g->secondaryLabel.get()),
                            static_cast<PmObject*>(g->scoreIcon.get())}) {
      if (!piece) continue;
      piece->set_x(piece->x + kCameraMargin);
      piece->set_y(piece->y + kCameraMargin);
      text->add(piece);
    }
    bubbles->add(g->invincibilityBubble);
    statusEffects->add(g->stunEffect);
    particles->add(g->particles);
  }
  add(particles);
  add(characters);
  add(bubbles);
  add(statusEffects);
  add(attacks);
  add(level->foreground);
  add(charFeet);
  add(text);

  gameTimer = 0;
  if (gameSettings->get_displayTime()) {
    double cx = 135, cy = 16;
    // The clock's place follows the label size of the first glurb, which stands for all of them.
    // The digits are set relative to the background: for Small, the background is at (130, 7) and
    // the text at (144, 10).
    if (!charArray.empty()) {
      switch (charArray.front()->labelSize) {
        case LabelSize::Big: cx = 135; cy = 16; break;
        case LabelSize::Small: cx = 130; cy = 7; break;
        case LabelSize::Tiny: cx = 133; cy = 1; break;
      }
    }
    timerBackground = pm::make<PmSprite>(cx, cy);
    timerBackground->loadGraphic(pm::Dynamic("assets/ui/timer_bg.png"));
    timeDisplay = pm::make<PmBitmapText>(GlurbUI::get_numericMonospaceFont());
    timeDisplay->set_x(cx + 14);
    timeDisplay->set_y(cy + 3);
    timeDisplay->set_autoSize(false);
    timeDisplay->set_fieldWidth(21);
    timeDisplay->set_letterSpacing(1);
    timeDisplay->set_alignment("right");
    timeDisplay->set_color(PmColor(0xff4c7f9a));
    timeDisplay->set_text(GlurbUtil::displayTime(gameSettings->options->Time));
    add(timerBackground);
    add(timeDisplay);
  }
  if (net.isNetworked()) {
    // Recorded once, at the start: later events and disconnects are matched against these slots,
    // even after sessions have left the transport's list.
    recordSessionSlots(net.getSessions());
    // Which glurbs this machine plays, to read a session's log (and compare the machines') later.
    std::string here;
    for (const auto& g : charArray)
      if (dynamic_cast<GlurbCharacter_Local*>(g.get())) here += (here.empty() ? "" : ", ") + g->tag();
    PM_TRACE("Online match of " + std::to_string(charArray.size()) + " glurbs; this machine plays " +
             (here.empty() ? std::string("none") : here));
  }
  // A stage refused when the match began: a local match that is the running screen goes back to
  // the stage select to pick another (a title demo or credits vignette, or an online match, plays
  // on the bare stage).
  if (_stageRefused && PmG::get_state() == this && !net.isNetworked())
    PmG::switchState(ScreenRoutes::stageSelect(gameSettings));
}

// Makes the stage and connects it to the match. The tween manager is created and added before the
// stage is built. LevelMatchLink is filled only after that, so it holds this match's values from
// then on, not while levelSelect->makeLevel() runs.
void GameState::makeLevel() {
  LEVELTWEENMANAGER = pm::make<PmTweenManager>();
  add(LEVELTWEENMANAGER);
  _stageRefused = false;
  try {
    level = levelSelect->makeLevel();
  } catch (const std::exception& e) {
    // Its files changed since the stage list checked them and it no longer passes: the match
    // stands on a bare stage until create() leaves it (a local match goes back to the stage select).
    PM_TRACE(std::string("Stage refused: ") + e.what());
    _stageRefused = true;
    level = pm::make<GlurbLevel>(levelSelect->folder, nullptr);
  }
  if (!muted && !_stageRefused) stageMusic = levelSelect->playMusic();
  // The function holds its own reference to the stage and does not read `level`, so it stays
  // usable for as long as somebody keeps it.
  pm::Ref<GlurbLevel> stage = level;
  getRandomSpawn = [stage] { return stage->getRandomSpawn(); };
  // What the stage's objects need of the running match.
  LevelMatchLink::clear();
  LevelMatchLink::matchRunning = true;
  LevelMatchLink::tweenManager = LEVELTWEENMANAGER;
  // Stage objects listen for a PmSprite while the match reports a GlurbCharacter, so a second
  // signal passes each kill on. It also marks the link as this match's own, which destroy()
  // checks.
  _stageKillSignal = pm::make<PmSignal1<PmSprite*>>();
  LevelMatchLink::glurbKilled = _stageKillSignal;
  pm::Ref<PmSignal1<PmSprite*>> forward = _stageKillSignal;
  glurbKilled->add([forward](GlurbCharacter* g) { forward->dispatch(g); });
  LevelMatchLink::playerCount = static_cast<int32_t>(get_inputArray().size());
  LevelMatchLink::achievementPop = [](const std::string& id) { achievement(id); };
}

// ---------------------------------------------------------------------------------------------
// The step

double GameState::TimeEase(double t, double base) { return std::pow(2.0, 10 * (t - 1)) + base; }

// Slows the game down and lets it speed up again over `duration` real seconds. It is ignored with
// more than six living glurbs; otherwise it replaces a slowdown already running. A duration of 0
// or less has no effect, since update() then sets the scale to 1 and never divides by it.
void GameState::TimePunch(double duration, double factor) {
  if (characters && characters->countLiving() > 6) return;
  timePunchMax = duration;
  timePunchTimer = duration;
  timePunchFactor = factor;
}

void GameState::update(double elapsed) {
  // Something called during the step may drop the last outside reference to this state, for
  // example by switching screens. This one keeps it alive until the method returns.
  auto guard = pm::self(this);
  std::optional<PmTimer::GlobalScope> timers;
  if (ownTimers) {
    timers.emplace(ownTimers);
    // The match's own timers get real time: neither slow motion nor the Speed option changes how
    // long they take.
    ownTimers->update(elapsed);
  }
  lastElapsed = elapsed;
  if (timePunchTimer <= 0) {
    timeScale = 1;
  } else {
    // The scale is 2^(10(t-1)) plus the factor, with t going from 0 to 1. With factor 0.01 it
    // starts at about 0.011, is about 0.041 halfway and comes close to 1.01 at the end, after
    // which the branch above sets it to exactly 1. Most of the speed thus returns late.
    timeScale = TimeEase(1 - timePunchTimer / timePunchMax, timePunchFactor);
    // Counted in real seconds. Counting in scaled time would make the slowdown stretch itself.
    timePunchTimer -= elapsed;
  }
  // While Caps Lock is down the match runs at a tenth of its speed, whatever slowdown is active.
  if (PmG::keys && (PmG::keys->checkStatus(kCapsLock, PmInput::PRESSED) ||
                    PmG::keys->checkStatus(kCapsLock, PmInput::JUST_PRESSED)))
    timeScale = 0.1;
  // Game time for this step: 0.02 real seconds at scale 0.1 and Speed 2 give 0.004.
  // cameFromAbove() builds the same product again, so the two must change together.
  double dt = timeScale * elapsed * gameSettings->options->Speed;
  PmState::update(dt);
  // The match clock counts game seconds, so slow motion delays the time limit as well. It stops
  // once the result is declared.
  if (!gameover) gameTimer += dt;
  if (timeDisplay) {
    double remaining = gameSettings->options->Time - gameTimer;
    timeDisplay->set_text(GlurbUtil::displayTime(pm::toInt32(remaining)));
  }
  if (!gameover) {
    for (const auto& source : get_inputArray()) {
      // Only a source on this machine that has an input can open the pause menu; remote players
      // are passed over.
      if (!source.isLocal() || !source.input || !source.input->startPressed) continue;
      pauseState = pm::make<PauseState>(get_inputArray());
      openSubState(pauseState);
    }
  }
  if (gameover) {
    // Real seconds again, so the slow motion at the end of the match does not delay the clearing
    // of glurbs, particles and attacks.
    postGameKillTimer -= elapsed;
    if (postGameKillTimer < 0) {
      characters->kill();
      particles->kill();
      attacks->kill();
    }
  }
  // Runs after the members have moved, so the passes see this step's positions. The mode rule and
  // the win check follow, and attacks hit only after them: a deciding hit is therefore noticed by
  // the win check of the next step.
  collisionPasses();
  // The glurbs of machines that left take the reports those sent before leaving as their turns
  // come (dead, they are not updated).
  for (const auto& g : charArray)
    if (g->leftMatch) g->settleAfterLeave(dt);
  modeUpdate();
  checkWin(elapsed);
  attackPass();
  reportLostGlurbs();
}

// Only traces and corrects nothing. A glurb is reported once per match: lostInTheNumbers remembers
// its pointer, which is used for comparison alone.
void GameState::reportLostGlurbs() {
  // The test for finite values is needed on its own, because any comparison with NaN is false and
  // NaN would otherwise pass as a normal coordinate.
  auto far = [](double v) { return !std::isfinite(v) || std::abs(v) > GlurbCharacter_Remote::kMaxCoordinate; };
  for (const auto& g : charArray) {
    std::string where;
    if (far(g->get_x()) || far(g->get_y())) {
      where = "at a position far outside any stage: (" + pm::formatFloat(g->get_x()) + ", " + pm::formatFloat(g->get_y()) + ")";
    } else if (auto* r = dynamic_cast<GlurbCharacter_Remote*>(g.get())) {
      // The reports a remote glurb holds are where it is placed next.
      for (const auto* m : {&r->latestMovement, &r->lastMovement})
        if (far(m->x) || far(m->y))
          where = "holding a reported position far outside any stage: (" + pm::formatFloat(m->x) + ", " + pm::formatFloat(m->y) + ")";
    }
    if (where.empty()) continue;
    if (std::find(lostInTheNumbers.begin(), lostInTheNumbers.end(), g.get()) != lostInTheNumbers.end()) continue;
    lostInTheNumbers.push_back(g.get());
    PM_TRACE("Match: " + g->tag() + " " + where);
  }
}

// ---------------------------------------------------------------------------------------------
// Collision passes

void GameState::collisionPasses() {
  // The order of the passes matters. Bodies are pushed out of boxes before platforms are tried,
  // and the feet are tested only after both, at the corrected positions.
  if (!level) return;
  auto cb = [this](void (GameState::*m)(PmObject*, PmObject*)) {
    GameState* self = this;
    return pm::Callback<void(PmObject*, PmObject*)>([self, m](PmObject* a, PmObject* b) { (self->*m)(a, b); });
  };
  // 1. Glurbs against hazards.
  PmG::overlap(characters.get(), level->hazards.get(), [](PmObject* g, PmObject* h) {
    auto* glurb = dynamic_cast<GlurbCharacter*>(g);
    auto* hazard = dynamic_cast<LevelHazardObject*>(h);
    if (glurb && hazard) hazard->applyHazard(*glurb);
  });
  PmG::overlap(characters.get(), level->boxes.get(), cb(&GameState::collideCharSolid));
  PmG::overlap(attacks.get(), level->boxes.get(), cb(&GameState::collideAttack));
  // The group is tested against itself; collideSolidAttack() sorts out pairs with the same owner
  // and pairs whose second attack is not solid.
  PmG::overlap(attacks.get(), attacks.get(), cb(&GameState::collideSolidAttack));
  PmG::overlap(characters.get(), level->platforms.get(), cb(&GameState::collideCharPlatform));
  PmG::overlap(attacks.get(), level->platforms.get(), cb(&GameState::collideAttackPlatform));
  // The feet flags are cleared just before the three feet passes report this step's contacts.
  // Without this, a flag set in an earlier step would stay after the glurb left the ground.
  charFeet->forEach([](PmBasic* m) {
    if (auto* box = dynamic_cast<Hitbox*>(m)) box->isColliding = false;
  });
  auto feet = [](PmObject* box, PmObject* object) {
    if (auto* hitbox = dynamic_cast<Hitbox*>(box)) checkHitboxOverlap(hitbox, object);
  };
  PmG::overlap(charFeet.get(), level->boxes.get(), feet);
  PmG::overlap(charFeet.get(), level->platforms.get(), feet);
  PmG::overlap(charFeet.get(), attacks.get(), cb(&GameState::checkAttackHitboxOverlap));
  PmG::overlap(particles.get(), level->boxes.get(), cb(&GameState::collideParticle));
  PmG::overlap(particles.get(), level->platforms.get(), cb(&GameState::collideParticlePlatform));
  // 13. Triggers, each against the glurbs and then the attacks.
  triggerPass(level->triggers.get(), characters.get(), attacks.get());
}

// Reports overlaps to the triggers and returns how many glurb reports were made: one glurb
// standing in two triggers counts as 2. Attacks are reported but not counted. A trigger touched by
// neither gets onEmpty(). A null group of glurbs or attacks counts as no overlap.
int32_t GameState::triggerPass(PmTypedGroup* triggers, PmBasic* glurbs, PmBasic* attacks) {
  if (!triggers) return 0;
  // The triggers are first copied into a list of references, so a handler that changes the group
  // or drops a trigger cannot disturb the loop.
  std::vector<pm::Ref<LevelTriggerObject>> each;
  triggers->forEach([&](PmBasic* m) {
    if (auto* t = dynamic_cast<LevelTriggerObject*>(m)) each.emplace_back(t);
  });
  int32_t reported = 0;
  for (const auto& trigger : each) {
    LevelTriggerObject* t = trigger.get();
    bool anyGlurb = glurbs && PmG::overlap(t, glurbs, [t, &reported](PmObject*, PmObject* g) {
      if (auto* glurb = dynamic_cast<GlurbCharacter*>(g)) {
        ++reported;
        t->onCharOverlap(*glurb);
      }
    });
    bool anyAttack = attacks && PmG::overlap(t, attacks, [t](PmObject*, PmObject* a) {
      if (auto* attack = dynamic_cast<Attack*>(a)) t->onAttackOverlap(*attack);
    });
    if (!anyGlurb && !anyAttack) t->onEmpty();
  }
  return reported;
}

void GameState::attackPass() {
  if (!characters || !attacks) return;
  GameState* self = this;
  PmG::overlap(characters.get(), attacks.get(), [self](PmObject* g, PmObject* a) { self->killCharacters(g, a); });
}

void GameState::collideCharSolid(PmObject* glurb, PmObject* box) {
  // The glurb is pushed out first, so checkSquish() judges the position that is left after the
  // separation.
  PmObject::separate(glurb, box);
  if (auto* g = dynamic_cast<GlurbCharacter*>(glurb)) g->checkSquish(box);
}

void GameState::collideAttack(PmObject* attack, PmObject* box) {
  auto* a = dynamic_cast<Attack*>(attack);
  if (!a) return;
  // An attack that both slides and collides is moved out of the box before collideKill() runs, so
  // it ends at the corrected position.
  if (a->slides) PmObject::separate(box, a);
  if (a->collides) a->collideKill();
}

void GameState::collideSolidAttack(PmObject* attack, PmObject* other) {
  auto* a = dynamic_cast<Attack*>(attack);
  auto* o = dynamic_cast<Attack*>(other);
  if (!a || !o || !o->isSolid) return;
  // An attack without a character gets owner -1. Two such attacks therefore count as having the
  // same owner and pass through each other, while one of them still meets a glurb's solid attack.
  int32_t ownerA = a->character ? a->character->ID : -1;
  int32_t ownerO = o->character ? o->character->ID : -1;
  if (ownerA == ownerO) return;
  if (a->slides) {
    bool wasImmovable = o->immovable;
    // The solid attack is fixed for the moment so that the separation moves only the sliding one;
    // its own setting is put back afterwards.
    o->set_immovable(true);
    PmObject::separate(a, o);
    o->set_immovable(wasImmovable);
  }
  if (a->collides) a->collideKill();
}

// Tells whether the object's bottom was above `edge` before this step's movement. An object with
// its bottom at 100 that falls at 120 for 0.02 seconds of game time moved 2.4, so it was at 97.6:
// an edge of 99 gives true, an edge of 97 gives false.
bool GameState::cameFromAbove(PmObject* object, double edge) const {
  // One movement back, at the game speed the step really used.
  double moved = object->velocity->y * lastElapsed * timeScale * gameSettings->options->Speed;
  return edge > object->y + object->height - moved;
}

void GameState::collideCharPlatform(PmObject* glurb, PmObject* platform) {
  auto* g = dynamic_cast<GlurbCharacter*>(glurb);
  if (!g || g->velocity->y <= 0 || g->fallThru) return;
  if (cameFromAbove(g, platform->y + platform->height)) {
    separatePlatform(g, platform);
    g->checkSquish(platform);
  }
}

void GameState::collideAttackPlatform(PmObject* attack, PmObject* platform) {
  auto* a = dynamic_cast<Attack*>(attack);
  if (!a || !(a->slides || a->collides) || a->velocity->y <= 0) return;
  if (cameFromAbove(a, platform->y + 2)) {
    separatePlatform(a, platform);
    if (a->collides) a->collideKill();
  }
}

// Separates sideways first and vertically only if the two still overlap. An object not rising
// clearly faster than the platform then takes the platform's downward speed: on one sinking at 30
// it gets 30 and stays with it, on one rising at 40 it gets 0.
void GameState::separatePlatform(PmObject* object, PmObject* platform) {
  PmObject::separateX(object, platform);
  if (object->overlaps(platform)) {
    PmObject::separateY(object, platform);
    if (object->velocity->y > platform->velocity->y - 5)
      object->velocity->set_y(std::max(0.0, platform->velocity->y));
  }
}

void GameState::checkHitboxOverlap(Hitbox* box, PmObject* object) { box->touch(object); }

void GameState::checkAttackHitboxOverlap(PmObject* box, PmObject* attack) {
  auto* h = dynamic_cast<Hitbox*>(box);
  auto* a = dynamic_cast<Attack*>(attack);
  // Only solid attacks count as something to stand on; others leave the feet untouched.
  if (h && a && a->isSolid) checkHitboxOverlap(h, a);
}

void GameState::collideParticle(PmObject* particle, PmObject* object) {
  auto* p = dynamic_cast<GlurbParticle*>(particle);
  // A particle that has just spawned ignores the stage until its counter runs out, so one created
  // inside a wall is not pushed out at once.
  if (!p || p->justSpawned > 0) return;
  PmObject::separate(p, object);
  // A particle slower than 5 in either vertical direction is brought to rest, and its acceleration
  // is cleared so that gravity does not start it bouncing again.
  if (p->velocity->y > -5 && p->velocity->y < 5) {
    p->acceleration->set_y(0);
    p->velocity->set_y(0);
  }
}

void GameState::collideParticlePlatform(PmObject* particle, PmObject* platform) {
  if (particle->velocity->y > 0 && cameFromAbove(particle, platform->y + 2)) collideParticle(particle, platform);
}

void GameState::notifyCharacterCollision(PmObject* glurb, PmObject* object) {
  if (auto* g = dynamic_cast<GlurbCharacter*>(glurb)) g->checkSquish(object);
}

void GameState::killCharacters(PmObject* glurb, PmObject* attack) {
  auto* g = dynamic_cast<GlurbCharacter*>(glurb);
  auto* a = dynamic_cast<Attack*>(attack);
  if (g && a) a->killChararacter(g, lastElapsed);
}

// ---------------------------------------------------------------------------------------------
// Win rules and the result

void GameState::modeUpdate() {
  // A MonoBattle round ends when at most one glurb stands. That last one scores a point and is
  // then hit itself, and everyone's wait is lifted so that a new round can start. If the last ones
  // fell together, nobody scores. While all are still respawning the count is 0, which repeats the
  // release without giving points.
  if (gameover || gameSettings->gameMode != GameMode::MonoBattle) return;
  std::vector<GlurbCharacter*> standing;
  for (const auto& g : charArray)
    if (g->alive && !g->waitToRespawn && !g->isRespawning) standing.push_back(g.get());
  if (standing.size() > 1) return;
  if (standing.size() == 1) {
    GlurbCharacter* last = standing.front();
    last->set_score(last->score + 1);
    last->hit(-1);
  }
  for (const auto& g : charArray) {
    g->waitToRespawn = false;
    g->textBox->set_visible(true);
  }
}

void GameState::checkWin(double elapsed) {
  // Once a result stands nothing below runs again, so the achievements and endMatch() come only on
  // the step in which this check turns gameover on.
  if (gameover) return;
  if (Networking::get().isNetworked()) checkNetplayWin(elapsed);
  else checkLocalWin();
  if (!gameover) return;
  for (const auto& source : get_inputArray()) {
    if (!source.isLocal()) {
      achievement("1_20");
      continue;
    }
    if (!source.input || !source.input->binding) continue;
    if (oddController(source.input->binding->name)) achievement("1_17");
    if (source.input->binding->allButtons) achievement("1_18");
  }
  LifetimeStats::get_Instance()->endMatch();
}

void GameState::checkLocalWin() {
  WinState result = gameSettings->options->Match == MatchType::Stock ? checkStockWin() : checkTimeWin();
  if (result.kind == WinStateKind::Tie) declareTie();
  else if (result.kind == WinStateKind::Win) declareWin(result.winners);
}

// Online a result is not declared when first seen. The first sight starts a wait in real seconds,
// and after it the rule is read again, so reports that arrived meanwhile can still change the
// winner. If the second reading finds no result, play goes on, and the next one is declared at
// once because the timer has already run out.
void GameState::checkNetplayWin(double elapsed) {
  bool ready = false;
  if (postGameNetplaySync) {
    netplaySyncTimer -= elapsed;
    if (netplaySyncTimer > 0) return;
    ready = true;
  }
  WinState result = gameSettings->options->Match == MatchType::Stock ? checkStockWin() : checkTimeWin();
  if (result.kind == WinStateKind::Tie) {
    if (ready) declareTie();
    else startNetplaySync();
  } else if (result.kind == WinStateKind::Win) {
    if (ready) declareWin(result.winners);
    else startNetplaySync();
  }
}

// Decides a stock match by its rule. MostStock: the last one alive wins, and none alive is a tie.
// LeastStock: whoever reached 0 wins, otherwise the last one whose machine has not left. A rule
// not handled here never ends the match.
WinState GameState::checkStockWin() {
  auto rule = gameSettings->winConditions.stockWin;
  if (rule == WinCondition::MostStock) {
    std::vector<GlurbCharacter*> alive;
    for (const auto& g : charArray)
      if (g->alive) alive.push_back(g.get());
    if (alive.size() == 1) return WinState::Win(alive);
    if (alive.empty()) return WinState::Tie();
    return WinState::None();
  }
  if (rule == WinCondition::LeastStock) {
    // The glurbs that went through their whole list win together. A glurb whose machine left has
    // stock 0 from the leave's kill: it went through only when it got to 0 before it left (its
    // result may still be pending, online), or by a hand-over sent before it left that this
    // machine took only after (`stockAtLeave`).
    std::vector<GlurbCharacter*> through;
    for (const auto& g : charArray)
      if (g->leftMatch ? g->stockAtLeave == 0 : g->health == 0) through.push_back(g.get());
    if (!through.empty()) return WinState::Win(through);
    return lastInTheMatch();
  }
  if (rule == WinCondition::ScoreBattles) {
    int32_t alive = 0;
    for (const auto& g : charArray) alive += g->alive ? 1 : 0;
    if (alive > 1) return WinState::None();
    if (charArray.empty()) return WinState::Tie();
    // Falling out does not lose the match: with scores of 5 and 3, the glurb with 5 wins even when
    // the one with 3 is the survivor.
    return WinState::Win(getScoreWinners());
  }
  return WinState::None();
}

WinState GameState::checkTimeWin() {
  auto rule = gameSettings->winConditions.timeWin;
  // A race that only one glurb still runs is over before the clock.
  if (rule == WinCondition::LeastStock) {
    WinState alone = lastInTheMatch();
    if (alone.kind != WinStateKind::None) return alone;
  }
  // The limit must be passed, not just reached. Only the LeastStock race above can end a timed
  // match earlier.
  if (!(gameTimer > gameSettings->options->Time)) return WinState::None();
  if (charArray.empty()) return WinState::Tie();
  if (rule == WinCondition::ScoreBattles) return WinState::Win(getScoreWinners());
  if (rule != WinCondition::MostStock && rule != WinCondition::LeastStock) return WinState::None();
  // By stock, among the glurbs still in the match: a leaver's stock is what the leave's kill set.
  std::vector<GlurbCharacter*> in = inTheMatch();
  if (in.empty()) return WinState::Tie();
  // One pass finds all glurbs sharing the best stock. For MostStock with stocks 2, 3 and 3, the
  // list goes from the first glurb to the second alone, then to the second and third, who win
  // together.
  bool most = rule == WinCondition::MostStock;
  double best = in.front()->health;
  std::vector<GlurbCharacter*> list;
  for (GlurbCharacter* g : in) {
    if (g->health == best) {
      list.push_back(g);
    } else if (most ? g->health > best : g->health < best) {
      list.assign(1, g);
      best = g->health;
    }
  }
  return WinState::Win(list);
}

std::vector<GlurbCharacter*> GameState::inTheMatch() const {
  std::vector<GlurbCharacter*> in;
  for (const auto& g : charArray)
    if (!g->leftMatch) in.push_back(g.get());
  return in;
}

WinState GameState::lastInTheMatch() const {
  // Run by the win check every step: counts without making a list.
  GlurbCharacter* last = nullptr;
  size_t in = 0;
  for (const auto& g : charArray)
    if (!g->leftMatch && ++in == 1) last = g.get();
  // No result while everyone is still here, so a match begun with a single glurb does not end at
  // once. With 4 glurbs, the fourth wins after three have left; if all four leave it is a tie.
  if (in == charArray.size() || in > 1) return WinState::None();
  if (in == 0) return WinState::Tie();
  return WinState::Win({last});
}

// Returns every glurb with the highest score, so equal scores share the win. An empty match gives
// an empty list.
std::vector<GlurbCharacter*> GameState::getScoreWinners() {
  std::vector<GlurbCharacter*> list;
  if (charArray.empty()) return list;
  int32_t best = charArray.front()->score;
  for (const auto& g : charArray) {
    if (g->score == best) {
      list.push_back(g.get());
    } else if (g->score > best) {
      list.assign(1, g.get());
      best = g->score;
    }
  }
  // Needs a single winner with at least 32 points and 0 for everybody else; one point for any
  // other glurb is enough to miss it.
  if (best >= 32 && list.size() == 1) {
    bool othersZero = true;
    for (const auto& g : charArray)
      if (g.get() != list.front() && g->score != 0) othersZero = false;
    if (othersZero) achievement("1_21");
  }
  return list;
}

void GameState::endOfMatchPunch() {
  if (characters && characters->countLiving() <= 6) {
    timePunchMax = 5;
    timePunchTimer = 5;
    timePunchFactor = 0.01;
  }
}

// Starts the wait that checkNetplayWin() counts down. Each glurb gets twice the wait as
// invincibility: for a wait of 1 second, a timer of 2. This must be read here, while the sync
// timer still has its full value.
void GameState::startNetplaySync() {
  endOfMatchPunch();
  postGameNetplaySync = true;
  for (const auto& g : charArray) g->invincibilityTimer = 2 * netplaySyncTimer;
}

// Ends the match for one or more winners. IDs start at 0 and names at 1, so winners 0 and 2 read
// "P1 & P3 win!" in English. A single winner's character becomes the portrait; shared wins pass 0
// and a tie passes -1.
void GameState::declareWin(const std::vector<GlurbCharacter*>& players) {
  endOfMatchPunch();
  gameover = true;
  std::string title, subtitle;
  int32_t portrait = 0;
  if (players.size() == 1) {
    GlurbCharacter* w = players.front();
    title = GlurbUtil::replaceAll(LocalizationStrings::getTranslation("Player @ Wins!"), "@", std::to_string(w->ID + 1));
    if (gameSettings->get_winCondition() == WinCondition::ScoreBattles) subtitle = "KO " + std::to_string(w->score);
    portrait = w->currentChar;
  } else if (!players.empty()) {
    title = "P" + std::to_string(players.front()->ID + 1);
    for (size_t i = 1; i < players.size(); ++i)
      title += LocalizationStrings::getTranslation(" & ") + "P" + std::to_string(players[i]->ID + 1);
    title += LocalizationStrings::getTranslation(" win!");
  }
  for (GlurbCharacter* w : players) {
    // Falls are added up over all the characters the winner played. A winner without any stats
    // counts as never having fallen.
    int32_t falls = 0;
    for (const auto& s : w->stats) falls += s->falls;
    if (w->stats.empty() || falls == 0) achievement("1_22");
  }
  openResult(title, subtitle, portrait);
}

void GameState::declareTie() {
  endOfMatchPunch();
  gameover = true;
  openResult(LocalizationStrings::getTranslation("Draw!"), "", -1);
}

void GameState::openResult(const std::string& title, const std::string& subtitle, int32_t portrait) {
  // When a handler is set it receives the result in place of the usual result screen, and no
  // substate is opened.
  if (onResult) {
    onResult(title, subtitle, portrait);
    return;
  }
  openSubState(pm::make<GameOverState>(this, title, subtitle, portrait));
}

// ---------------------------------------------------------------------------------------------
// Online play

void GameState::recordSessionSlots(const std::vector<SessionPtr>& sessions) {
  // Slots are given out one after another: sessions with 2, 1 and 2 inputs start at 0, 2 and 3.
  sessionSlots.clear();
  // The slots follow the sessions in their order, as the list of inputs the match was made from.
  int32_t first = 0;
  for (const auto& session : sessions) {
    int32_t count = static_cast<int32_t>(session->getInputs().size());
    sessionSlots.push_back({session, first, count});
    first += count;
  }
}

// Returns null for a session that had no place when the match began. The pointer refers into
// sessionSlots and is valid only until that list is rebuilt.
const GameState::SessionSlots* GameState::slotsOf(const SessionPtr& session) const {
  for (const auto& s : sessionSlots)
    if (s.session == session) return &s;
  return nullptr;
}

// Can be called more than once: the first call clears _net and later ones return at once. That
// matters because onNetDisconnect() may already have called it before destroy() does.
void GameState::dropNetHandlers() {
  if (!_net) return;
  // A transport without a state-switch signal (tests) keeps the handlers until they are removed.
  Networking::EventHandler onEvent = pm::bind(this, &GameState::processEvent);
  Networking::SessionHandler onLost = pm::bind(this, &GameState::onNetDisconnect);
  _net->onEvent->remove(onEvent);
  _net->onDisconnect->remove(onLost);
  _net = nullptr;
}

void GameState::processEvent(const NetworkEvent& event, SessionPtr from) {
  if (event.kind != NetworkEventKind::PlayerAct) {
    (_net ? *_net : Networking::get()).traceRefused(from, "Got a message that wasn't a menu action");
    return;
  }
  // Only the machine a player sits at drives that player's glurb.
  const SessionSlots* owned = from ? slotsOf(from) : nullptr;
  // The range is half open: a session with first 2 and count 2 may move slots 2 and 3, not 4. An
  // event without a known session is refused as well.
  if (!owned || event.player < owned->first || event.player >= owned->first + owned->count) {
    ++rejectedActions;
    (_net ? *_net : Networking::get())
        .traceRefused(from, "Dropped a player action for slot " + std::to_string(event.player) +
                                " from a machine that does not own it (" + std::to_string(rejectedActions) + " so far)");
    return;
  }
  sendPlayerAction(event.player, event.playerAction, event.time);
}

void GameState::sendPlayerAction(int32_t player, const PlayerAction& action, double time) {
  // The negative test must come first, since a negative index cast to size_t would become a huge
  // number.
  if (player < 0 || static_cast<size_t>(player) >= charArray.size()) return;
  charArray[static_cast<size_t>(player)]->recieveAction(action, time);
}

void GameState::onNetDisconnect(SessionPtr peer) {
  // Session 0 is the host. Its loss is always noted, but it ends the match here only when the
  // transport names a machine that cannot be reached and no result stands yet.
  if (peer && peer->index == 0) {
    hostLost = true;
    // The host took this machine out of the game (it cannot reach another machine): the match ends
    // here for its players with the word that names that machine, as on the set-up screens. A
    // result on screen already has its own way out (GameOverState).
    Networking& n = _net ? *_net : Networking::get();
    // Copied before disconnect(), as the text is still needed afterwards for the message.
    const std::string unreachable = n.unreachablePeer();
    if (!unreachable.empty() && !gameover && n.isNetworked()) {
      PM_TRACE("The match ends here: this machine cannot reach " + unreachable);
      // The handlers go before the disconnect, so that closing the sessions does not call back
      // into this method.
      dropNetHandlers();
      n.disconnect();
      openSubState(GlurbPopoverOptions::gameLost("Lost connection to server", unreachable,
                                                 [] { PmG::switchState(ScreenRoutes::onlineMenu()); }));
      return;
    }
  }
  // The leaver's glurbs are taken out and nothing is decided here: the win check of the next step
  // sees them as gone and applies the match's rule.
  if (const SessionSlots* owned = peer ? slotsOf(peer) : nullptr) {
    // The slots that machine's players held when the match started, wherever the other machines
    // stand now.
    for (int32_t slot = owned->first; slot < owned->first + owned->count; ++slot)
      if (slot >= 0 && static_cast<size_t>(slot) < charArray.size())
        charArray[static_cast<size_t>(slot)]->leaveMatch();
    return;
  }
  // Reached only by a session that held no slots at the start. If the transport still lists it,
  // nothing happens; otherwise the match ends at once when one glurb or none is alive, and goes on
  // with two or more.
  bool known = false;
  if (_net)
    for (const auto& s : _net->getSessions()) known = known || s == peer;
  if (known || gameover) return;
  std::vector<GlurbCharacter*> alive;
  if (characters)
    characters->forEach([&](PmBasic* m) {
      if (auto* g = dynamic_cast<GlurbCharacter*>(m); g && g->alive && g->exists) alive.push_back(g);
    });
  if (alive.size() == 1) declareWin({alive.front()});
  else if (alive.empty()) declareTie();
}
