/*
 * Polls the local players' inputs on every update and turns them into one of two outcomes: closing
 * the overlay, or leaving the match once a shared hold timer fills. The inputs are gathered at
 * construction, create lays out the text, and holdTimer carries the quit progress from one update
 * to the next.
 */
#include "game/substates/PauseState.h"

#include "game/GlurbCharacter.h"
#include "game/GlurbUtil.h"
#include "game/LifetimeStats.h"
#include "game/enums/GlurbInputButton.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/networking/Networking.h"
#include "game/states/GameState.h"
#include "game/states/ScreenRoutes.h"
#include "pebblemint/text/PmTextBorderStyle.h"

PM_CLASS_DEF(PauseState, PmSubState, "substates.PauseState")

void PauseState::construct(const std::vector<PlayerInputSource>& sources) {
  inputs = GlurbUtil::getLocalInputs(sources);
  PmSubState::construct(0x80000000);
}

void PauseState::create() {
  PmSubState::create();
  auto tl = [](const std::string& key) { return LocalizationStrings::getTranslation(key); };
  auto style = [](const pm::Ref<LocalizedText>& t) {
    t->set_alignment("center");
    t->set_textColor(0xffffffff);
    t->setBorderStyle(PmTextBorderStyle::OUTLINE, 0xff000000, 1, 1);
    return t;
  };
  add(style(GlurbUI::makeLocTextLarge(0, 50, 320, "Paused")));
  const std::string start = tl(glurbInputButtonNameKey(GlurbInputButton::Start));
  add(style(GlurbUI::makeLocTextSmall(0, 100, 320, tl("Play") + ": " + start, true)));
  add(style(GlurbUI::makeLocTextSmall(0, 140, 320, tl("Quit") + ": " + tl("Jump") + " + " + tl("Attack"), true)));
}

void PauseState::update(double elapsed) {
  auto guard = pm::self(this);
  double before = holdTimer;
  delayTimer -= elapsed;
  for (const auto& in : inputs) in->updateInputs();
  if (delayTimer < 0) {
    for (const auto& in : inputs) {
      // Start wins over the quit hold for a player pressing all three buttons.
      if (in->startPressed) close();
      else if (in->jumpDown && in->attackDown) holdTimer += elapsed;
    }
  }
  if (holdTimer >= 0.5) {
    if (auto* match = dynamic_cast<GameState*>(_parentState)) {
      // The break makes one glurb at health 1 report the achievement once, however many share that
      // state.
      for (const auto& g : match->charArray)
        if (g->health == 1) {
          LifetimeStats::get_Instance()->achievementPop("1_25");
          break;
        }
    }
    // Online, leaving the match leaves online play too.
    if (Networking::get().isNetworked()) Networking::get().disconnect();
    ScreenRoutes::goToTitle();
  }
  // The loop above can only raise holdTimer, so an unchanged value means nobody held both buttons
  // this time. With 0.4 s gathered, a single update without the pair drops it to 0.
  if (holdTimer == before) holdTimer = 0;
  PmSubState::update(elapsed);
}
