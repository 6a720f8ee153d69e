/*
 * Runs the title screen from `update`, with `attractTimer`, `attractActive` and `attractState` as
 * the state its steps share. A time-out goes to `onAttract`, which adds a hidden match and starts
 * a fade whose black moment calls `demoStart`. A press or the end of the demo's music goes to
 * `offAttract`, whose own fade reaches `releaseDemo` through `demoEnd`. `attractActive` drops as
 * soon as the ending starts, while `attractState` lasts until black, so test `attractState` to
 * learn whether a match exists.
 */
#include "game/states/TitleState.h"

#include <memory>
#include <string>

#include "core/Trace.h"
#include "game/GameSettings.h"
#include "game/GlurbInteractable.h"
#include "game/GlurbSound.h"
#include "game/LifetimeStats.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbInput/InputBindDat.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/states/ControllerTestState.h"
#include "game/states/ControlsState.h"
#include "game/states/GameState.h"
#include "game/states/ScreenRoutes.h"
#include "pebblemint/PmG.h"
#include "pebblemint/input/PmInput.h"
#include "pebblemint/input/keyboard/PmKey.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"
#include "pebblemint/input/mouse/PmMouse.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/sound/PmSound.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "pebblemint/tweens/misc/VarTween.h"

PM_CLASS_DEF(TitleState, PmState, "states.TitleState")

namespace {
// Without a random generator the pause is 3.5 s, the middle of the range 2 to 5.
double drawShinePause() { return PmG::random ? PmG::random->float_(2, 5) : 3.5; }
PmSound* currentMusic() { return PmG::sound ? PmG::sound->music.get() : nullptr; }
}  // namespace

PmSound* TitleState::demoMusic() const {
  // A packed stage plays a music of its own; a muted match none (the title's faded music then).
  if (attractState && attractState->stageMusic) return attractState->stageMusic.get();
  return currentMusic();
}

TitleState::Logo TitleState::logoForLanguage() {
  const std::string language = LocalizationStrings::languageName();
  if (language == "Chinese (T)") return {LOGO_CHINESE_T, 209, 98, 55, 30, 0};
  if (language == "Chinese (S)") return {LOGO_CHINESE_S, 209, 98, 55, 30, 0};
  // The wide logo and the narrow ones share nearly the same centre: -2 + 324 / 2 = 160 and 55 +
  // 209 / 2 = 159.5.
  return {LOGO, 324, 84, -2, 46, 10};
}

void TitleState::loadLogo(PmSprite& sprite) {
  const Logo logo = logoForLanguage();
  sprite.loadGraphic(pm::Dynamic(std::string(logo.path)), true, logo.frameWidth, logo.frameHeight);
  std::vector<int32_t> shineFrames;
  // 30 frames at 30 per second last 1 s, less than the shortest pause of 2 s, so a shine is over
  // before the timer starts the next.
  for (int32_t f = 0; f < 30; ++f) shineFrames.push_back(f);
  sprite.animation->add("shine", shineFrames, 30, false);
  sprite.animation->set_frameIndex(0);
}

void TitleState::countMenuTime(double elapsed) {
  noStartTime += elapsed;
  // The total is never reset, so once it reaches 960 s each further call asks for the achievement
  // again.
  if (noStartTime >= ACHIEVEMENT_TIME) LifetimeStats::get_Instance()->achievementPop(ACHIEVEMENT);
}

void TitleState::create() {
  PmState::create();
  GlurbSound::stopAll();
  GlurbSound::playMusic(MUSIC);
  LifetimeStats::get_Instance();

  background = pm::make<PmSprite>(0, 0, pm::Dynamic(std::string(BACKGROUND)));
  add(background);
  const Logo logo = logoForLanguage();
  bigTitle = pm::make<PmSprite>(logo.x, logo.y);
  loadLogo(*bigTitle);
  bigTitle->animation->play(std::string("shine"));
  add(bigTitle);

  _shineTimer = pm::make<PmTimer>();
  // The timer runs for one loop; `shine` re-arms it with a newly drawn pause, which keeps the
  // intervals uneven.
  _shineTimer->start(drawShinePause(), pm::bind(this, &TitleState::shine), 1);

  copyright = pm::make<PmSprite>(170, 140, pm::Dynamic(std::string(NOTICE)));
  add(copyright);

  if (PmG::mouse) PmG::mouse->set_visible(false);
  PmG::timeScale = 1;
  for (const auto& input : GlurbInputManager::inputs) input->disableAttract();
  GlurbInteractable::setCursorMode(false);
  attractCounter = 0;
  attractActive = false;
  attractTimer = FIRST_ATTRACT_TIME;
  GlurbInputManager::detectDevices = true;
}

void TitleState::shine(PmTimer*) {
  if (bigTitle) bigTitle->animation->play(std::string("shine"), true);
  if (_shineTimer) _shineTimer->reset(drawShinePause());
}

void TitleState::update(double elapsed) {
  countMenuTime(elapsed);
  PmState::update(elapsed);
  // Set again after the members have updated, so a time scale changed during their update does not
  // last into the next step.
  PmG::timeScale = 1;

  // Every input that pressed in this step answers once (a second press may leave the demo's fade).
  const auto inputs = GlurbInputManager::inputs;
  for (const auto& input : inputs) {
    input->updateInputs();
    if (input->jumpPressed || input->swapPressed || input->startPressed) onPlay();
  }

  // The countdown stands still while a demo runs or fades in, and resumes in the step after
  // `offAttract` clears the flag.
  if (!attractActive && ALLOWATTRACTMODE) {
    attractTimer -= elapsed;
    if (attractTimer < 0) onAttract();
  }

  if (PmG::keys) {
    if (PmG::keys->checkStatus(PmKey::ESCAPE, PmInput::JUST_PRESSED) && PmG::get_fullscreen())
      PmG::set_fullscreen(false);
    if (PmG::keys->checkStatus(PmKey::C, PmInput::JUST_PRESSED) &&
        PmG::keys->checkStatus(PmKey::CONTROL, PmInput::PRESSED) &&
        PmG::keys->checkStatus(PmKey::SHIFT, PmInput::PRESSED))
      PmG::switchState(pm::make<ControllerTestState>());
  }
}

void TitleState::onPlay() {
  // The flag is set from the start of the demo's fade-in, so a press before the match is visible
  // also ends the demo instead of opening the main menu.
  if (attractActive) {
    offAttract();
    return;
  }
  GlurbInteractable::setInputs(GlurbInputManager::inputs);
  PmG::switchState(ScreenRoutes::mainMenu(false));
}

void TitleState::onControls() { PmG::switchState(pm::make<ControlsState>()); }

void TitleState::onAttract() {
  ++attractCounter;
  // With DEMOS_PER_TITLE at 2, counts 1 and 2 go on to a demo and count 3 opens the intro; a
  // time-out without stages counts too.
  if (attractCounter > DEMOS_PER_TITLE) {
    PmG::switchState(ScreenRoutes::intro());
    return;
  }
  const auto& stages = LevelDataMap::get_array();
  if (stages.empty()) {
    // Nothing to play on: this time-out only counts, and the next one comes as after a demo.
    PM_TRACE("No stages: no attract demo");
    attractTimer = NEXT_ATTRACT_TIME;
    return;
  }

  auto sources = std::make_shared<GlurbInputManager::SourceList>();
  for (int32_t i = 0; i < DEMO_PLAYERS; ++i) {
    auto input = pm::make<PlayerInputObject>();
    input->setMappingsID(InputBindDat::UnknownPad(), 0);
    input->activateAttract(PmG::random->float_(2, 3));
    sources->push_back(PlayerInputSource::Local(input));
  }
  GlurbInputManager::set_activeInputs(sources);

  auto settings = GameSettings::Shuffle(DEMO_PLAYERS, true);
  settings->level = PmG::random->getObject(stages);
  attractState = pm::make<GameState>(settings);
  // Its timers are its own, so that it can be destroyed as soon as it ends.
  attractState->keepTimersToItself();
  // The match joins the screen now but stays frozen and hidden until `demoStart` creates it at
  // black. It must be added before `tweenFade` adds its black sprite, or it would be drawn over
  // the fade.
  attractState->set_active(false);
  attractState->set_visible(false);
  add(attractState);
  tweenFade(pm::bind(this, &TitleState::demoStart));
  attractActive = true;
}

void TitleState::demoStart(PmTween*) {
  // A press may have ended the demo already; its fade then removes it one second after the press.
  if (!attractState) return;
  attractState->create();
  attractState->set_active(true);
  attractState->set_visible(true);
  // Looked up after `create()`, so that the callback lands on the music in place once the match is
  // set up.
  if (PmSound* music = demoMusic()) music->onComplete = pm::bind(this, &TitleState::offAttract);
}

void TitleState::tweenFade(const PmTweenCallback& atBlack) {
  auto fade = pm::make<PmSprite>(0, 0);
  fade->makeGraphic(PmG::width, PmG::height, PmColor(0xFF000000u));
  fade->set_alpha(0);
  add(fade);

  // `atBlack` runs when alpha reaches 1, after 1 s; the chained tween then clears the screen in
  // 0.25 s, so a whole fade takes 1.25 s. Each call has its own sprite, which lets two fades
  // overlap.
  auto fadeIn = PmTween::tween(fade.get(), VarTween::values({{"alpha", 1}}), FADE_IN_TIME);
  fadeIn->onComplete = atBlack;
  if (PmSound* music = currentMusic()) music->fadeOut(MUSIC_FADE_TIME, 0);
  auto fadeBack = PmTween::tween(fade.get(), VarTween::values({{"alpha", 0}}), FADE_BACK_TIME);
  PmSprite* faded = fade.get();
  fadeBack->onComplete = [this, faded](PmTween*) {
    // Holds a reference across `remove`, so the sprite is still alive when `destroy` is called on
    // it.
    pm::Ref<PmSprite> keep(faded);
    remove(keep, true);
    keep->destroy();
  };
  fadeIn->then(fadeBack);
}

void TitleState::offAttract() {
  // The demo ends once: its music can no longer end it again.
  if (PmSound* music = demoMusic()) music->onComplete = nullptr;
  tweenFade(pm::bind(this, &TitleState::demoEnd));
  // Cleared at once, not at black: a second press during the fade goes to the main menu. The 15 s
  // also start here, so they include the 1.25 s of the fade.
  attractActive = false;
  attractTimer = NEXT_ATTRACT_TIME;
}

void TitleState::demoEnd(PmTween*) { releaseDemo(); }

void TitleState::releaseDemo() {
  // Must come before `attractState` is cleared, because `demoMusic` finds a stage's own music
  // through the match. A callback left in place would call `offAttract` with no demo to end.
  if (PmSound* music = demoMusic()) music->onComplete = nullptr;
  if (attractState) {
    // The match goes with its music, its stage's files and its pending timers.
    pm::Ref<GameState> demo = attractState;
    attractState = nullptr;
    remove(demo, true);
    demo->destroy();
  }
  // Started after the match is destroyed, so that its teardown cannot affect the title music.
  GlurbSound::playMusic(MUSIC);
  GlurbInputManager::set_activeInputs(nullptr);
}

void TitleState::destroy() {
  // Leaving while a demo is still part of the screen: undo what the demo changed outside it.
  if (attractState) releaseDemo();
  if (_shineTimer) {
    _shineTimer->cancel();
    _shineTimer->destroy();
  }
  _shineTimer = nullptr;
  PmState::destroy();
  background = bigTitle = copyright = nullptr;
}
