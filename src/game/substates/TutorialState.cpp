/*
 * Plays four jump demonstrations in rotation over a static picture until one of the overlay's
 * players presses a button. create builds the sprites and starts the first demonstration; update
 * advances a shared clock and turn counter, restarts the animations at each turn and moves the
 * current figure along the curve that figureY gives. Pictures and heights run separately, so the
 * frame lists and the curves have to keep the same timing.
 */
#include "game/substates/TutorialState.h"

#include "game/GlurbUtil.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbUI/GlurbBackground.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizedSprite.h"

PM_CLASS_DEF(TutorialState, PmSubState, "substates.TutorialState")

namespace {

// Resting heights in figureY's index order. They equal the y values create gives the four figures,
// so both places change together.
const double kRest[4] = {144, 140, 140, 133};

pm::Ref<PmSprite> figure(double x, double y, const char* image, int32_t w, int32_t h, const char* anim,
                         std::initializer_list<int32_t> frames, bool play) {
  auto s = pm::make<PmSprite>(x, y);
  s->loadGraphic(pm::Dynamic(std::string(image)), true, w, h);
  // At 6 frames a second, the 12-entry lists in create last 2 s, exactly one turn; a list of
  // another length would drift from the height curves.
  s->animation->add(anim, frames, 6, true);
  if (play) s->animation->play(std::string(anim));
  return s;
}

}  // namespace

void TutorialState::construct(const std::vector<PlayerInputSource>& sources) {
  inputs = GlurbUtil::getLocalInputs(sources);
  PmSubState::construct(0xff008000);
}

void TutorialState::destroy() {
  PmSubState::destroy();
  inputs.clear();
  normJump = hatJump = flutterJump = kingJump = nullptr;
  btn1 = btn2 = btn3 = btn4 = btn5 = btn6 = nullptr;
}

void TutorialState::create() {
  PmSubState::create();
  add(GlurbUI::getBackground(GlurbBgAnimation::Slide));
  add(pm::make<LocalizedSprite>(0, 0, std::string("tutorial.png")));
  auto prof = pm::make<PmSprite>(213, 38);
  prof->loadGraphic(pm::Dynamic(std::string("assets/ui/Tutorial/prof_glurb.png")), true, 103, 75);
  prof->animation->add("bounce", {0, 1, 0, 2}, 7, true);
  prof->animation->play(std::string("bounce"));
  add(prof);
  normJump = figure(22, 144, "assets/ui/Tutorial/normaljump.png", 10, 9, "jump", {0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}, true);
  hatJump = figure(51, 140, "assets/ui/Tutorial/hatjump.png", 13, 13, "jump", {0, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0}, false);
  flutterJump =
      figure(75, 140, "assets/ui/Tutorial/flutterjump.png", 23, 13, "jump", {0, 2, 2, 2, 1, 2, 1, 2, 1, 0, 0, 0}, false);
  kingJump = figure(109, 133, "assets/ui/Tutorial/kingjump.png", 26, 20, "jump", {0, 1, 1, 1, 2, 1, 1, 1, 0, 0, 0, 0}, false);
  const char* jumpBtn = "assets/ui/Tutorial/buttonjump.png";
  btn1 = figure(17, 152, jumpBtn, 18, 15, "press", {0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, true);
  // The hat jump takes two presses: btn2's entries 1 and 2 cover about 0.17 to 0.5 s, and btn3's
  // entry 4 covers about 0.67 to 0.83 s, ending as the second arc in figureY starts.
  btn2 = figure(40, 152, jumpBtn, 18, 15, "press", {0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false);
  btn3 = figure(55, 152, jumpBtn, 18, 15, "press", {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, false);
  btn4 = figure(78, 152, jumpBtn, 18, 15, "press", {0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0}, false);
  btn5 = figure(101, 152, jumpBtn, 18, 15, "press", {0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, false);
  btn6 = figure(116, 152, "assets/ui/Tutorial/buttonattack.png", 18, 15, "press", {0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0},
                false);
  for (auto* s : {&normJump, &hatJump, &flutterJump, &kingJump, &btn1, &btn2, &btn3, &btn4, &btn5, &btn6}) add(*s);
}

double TutorialState::figureY(int32_t figure, double t, double currentY) {
  // Roughly one animation frame is spent at rest before a curve starts. Screen y grows downwards,
  // so a smaller result stands higher.
  if (t <= 0.1666) return kRest[figure];
  double u = (t - 0.1666) / 0.8333, v = (t - 0.1666) / 0.3333;
  switch (figure) {
    // u runs from 0 to 1 between 0.1666 and 1 s, and u * u - u is lowest at -0.25, so the peak is
    // 144 - 10 = 134 near 0.58 s.
    case 0: return t <= 1 ? 40 * (u * u - u) + 144 : 144;
    case 1:
      if (t <= 0.5) return 140 - 7 * v;
      if (t <= 0.8333) return 133 + 7 * (t - 0.5) / 0.3333;
      if (t <= 1.8333) {
        double w = t - 0.8333;
        return 50 * (w * w - w) + 140;
      }
      return currentY;
    case 2:
      // A quick rise to about 132.8, a slow climb from 132 to 125 over one second, then an
      // accelerating drop back to 140 at 2 s.
      if (t < 0.5) return 30 * (u * u - u) + 140;
      if (t < 1.5) return 132 - 7 * (t - 0.5);
      {
        double w = 2 * (t - 1.5);
        return 15 * w * w + 125;
      }
    case 3:
      if (t <= 0.5) return 5 * (v * v - 2 * v) + 133;
      if (t <= 1) return 128 - 10 * (t - 0.5);
      if (t <= 1.5) {
        double w = 2 * (t - 1);
        return 10 * w * w + 123;
      }
      return 133;
  }
  return currentY;
}

void TutorialState::update(double elapsed) {
  auto guard = pm::self(this);
  for (const auto& in : inputs) in->updateInputs();
  delayTimer -= elapsed;
  if (delayTimer < 0) {
    for (const auto& in : inputs)
      if (in->startPressed || in->jumpPressed || in->attackPressed) {
        close();
        break;
      }
  }
  jumpTimer += elapsed;
  if (jumpTimer >= 2) {
    // Subtracting keeps the overshoot: 2.01 becomes 0.01, so late updates don't stretch the
    // rotation.
    jumpTimer -= 2;
    jumpCounter = (jumpCounter + 1) % 4;
    for (auto* s : {&normJump, &hatJump, &flutterJump, &kingJump, &btn1, &btn2, &btn3, &btn4, &btn5, &btn6})
      (*s)->animation->stop();
    auto play = [](const pm::Ref<PmSprite>& s, const char* name) { s->animation->play(std::string(name)); };
    switch (jumpCounter) {
      case 0: play(normJump, "jump"); play(btn1, "press"); break;
      case 1: play(hatJump, "jump"); play(btn2, "press"); play(btn3, "press"); break;
      case 2: play(flutterJump, "jump"); play(btn4, "press"); break;
      case 3: play(kingJump, "jump"); play(btn5, "press"); play(btn6, "press"); break;
    }
  }
  PmSprite* figures[4] = {normJump.get(), hatJump.get(), flutterJump.get(), kingJump.get()};
  for (int32_t f = 0; f < 4; ++f) {
    // Early in a turn all four figures are set to rest, which also settles the one whose turn just
    // ended; afterwards only the current one moves.
    if (jumpTimer <= 0.1666) figures[f]->set_y(kRest[f]);
    else if (f == jumpCounter) figures[f]->set_y(figureY(f, jumpTimer, figures[f]->y));
  }
  PmSubState::update(elapsed);
}

void TutorialState::onSwitchUpdate() {
  if (_parentState) _parentState->persistentUpdate = !_parentState->persistentUpdate;
}
