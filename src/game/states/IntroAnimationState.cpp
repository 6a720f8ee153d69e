/*
 * Plays the intro as a queue of scenes, from create through update to destroy. create silences
 * other music, sets the clock and queues the opening scene; update takes successors from the front
 * scene and retires it when finished. An empty queue or a press leads to endIntro, which only
 * requests the title; the track is stopped in destroy.
 */
#include "game/states/IntroAnimationState.h"

#include "game/MenuMusic.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/states/ScreenRoutes.h"
#include "game/states/intro/PresentedBySequence.h"
#include "game/states/intro/SunSequence.h"
#include "pebblemint/PmG.h"
#include "pebblemint/input/mouse/PmMouse.h"
#include "pebblemint/sound/PmSound.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"

PM_CLASS_DEF(IntroAnimationState, PmState, "states.IntroAnimationState")

double IntroAnimationState::animTimer = 0;
bool IntroAnimationState::_skipPresented = false;
bool IntroAnimationState::_musicStarted = false;
std::function<pm::Ref<AnimSequence>(bool)> IntroAnimationState::makeOpeningScene;

void IntroAnimationState::resetClock() {
  animTimer = 0;
  _skipPresented = false;
  _musicStarted = false;
}

void IntroAnimationState::create() {
  _sequences.clear();
  PmG::fixedTimestep = false;
  if (PmG::mouse) PmG::mouse->set_visible(false);
  if (MenuMusic::active) {
    MenuMusic::stop();
  } else if (PmG::sound && PmG::sound->music && PmG::sound->music->get_playing()) {
    PmG::sound->music->stop();
  }
  // Read before the flag is set below, so only the first intro since the last resetClock gets the
  // presented-by opening.
  const bool presentedBy = !_skipPresented;
  animTimer = presentedBy ? -2.5 : 0.0;
  _skipPresented = true;
  _musicStarted = false;
  pm::Ref<AnimSequence> first;
  if (makeOpeningScene) {
    const auto make = makeOpeningScene;  // the hook may replace itself
    first = make(presentedBy);
  } else if (presentedBy) {
    first = pm::make<PresentedBySequence>();
  } else {
    first = pm::make<SunSequence>();
  }
  if (first) {
    _sequences.push_back(first);
    add(first);
  }
}

void IntroAnimationState::update(double elapsed) {
  PmState::update(elapsed);
  animTimer += elapsed;
  PmState::update(elapsed);
  if (_sequences.empty()) {
    // No scene (the chain was never started): the intro is over at once.
    endIntro();
  } else {
    pm::Ref<AnimSequence> first = _sequences.front();
    // The successor joins before the finished check, so a scene that sets both in one step doesn't
    // empty the queue. Clearing `next` keeps it from joining twice.
    if (first->next) {
      add(first->next);
      _sequences.push_back(first->next);
      first->next = nullptr;
    }
    if (first->finished) {
      // The local reference keeps the scene alive after the pop, for the remove and destroy below.
      _sequences.pop_front();
      if (_sequences.empty()) {
        endIntro();
      } else {
        remove(first);
        first->destroy();
        // Its pictures go unless a scene still alive shows them.
        if (PmG::bitmap) PmG::bitmap->clearCache();
      }
    }
  }
  for (const auto& input : GlurbInputManager::inputs) {
    input->updateInputs();
    if (input->jumpPressed || input->swapPressed || input->startPressed) endIntro();
  }
}

void IntroAnimationState::destroy() {
  // The intro track ends with the intro, also when a press cuts it short.
  if (_musicStarted && PmG::sound && PmG::sound->music && PmG::sound->music->get_playing())
    PmG::sound->music->stop();
  // Cleared so that a later intro doesn't stop a track its scenes haven't started.
  _musicStarted = false;
  _sequences.clear();
  PmState::destroy();
}

void IntroAnimationState::endIntro() {
  PmG::fixedTimestep = true;
  ScreenRoutes::goToTitle();
}
