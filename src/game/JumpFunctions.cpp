/*
 * Each step runs the one script that matches the glurb's jump name. A script launches the glurb on
 * the step the jump starts, then adds its own behaviour from the hold time, the releases and the
 * air time. Flutter and hover share the held phase and keep their sound in `playedSounds` under
 * the script's name, where `stop` finds it.
 */
#include "game/JumpFunctions.h"

#include "game/GlurbCharacter.h"
#include "game/GlurbSound.h"
#include "game/GlurbStats.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/sound/PmSound.h"

namespace {

// The key must be present, as the entry found is read at once.
double argFloat(GlurbCharacter* g, const char* key) { return g->jumpArguments->at(key)->float_; }
int32_t argInt(GlurbCharacter* g, const char* key) { return g->jumpArguments->at(key)->int_; }

// Credits the roster glurb being played now, so jumps after a change of glurb count for the new
// one.
void countJump(GlurbCharacter* g) { g->statsOf(g->currentChar)->timesJumped += 1; }

// The held-button phase shared by flutter and hover: boost, then the window in which `inWindow`
// acts. Answers whether the window was open (the script ends there for this step).
template <class Act>
bool heldPhase(GlurbCharacter* g, double start, double end, Act inWindow) {
  // One release ends the phase for the rest of the jump.
  if (g->jumpReleases != 0) return false;
  // Boost and window are tested separately: if they overlap, the boost sets the velocity first and
  // the window acts on that.
  if (argFloat(g, "boostTime") > g->jumpHoldingTime) g->velocity->set_y(argFloat(g, "jumpPower"));
  if (start <= g->jumpHoldingTime && g->jumpHoldingTime <= end) {
    inWindow();
    return true;
  }
  return false;
}

}  // namespace

void JumpFunctions::jump(GlurbCharacter* g, double elapsed) {
  const std::string& name = g->jumpFunction;
  if (name == "jump") glurb(g, elapsed);
  else if (name == "bounce") bounce(g, elapsed);
  else if (name == "flutter") flutter(g, elapsed);
  else if (name == "hover") hover(g, elapsed);
}

void JumpFunctions::stop(GlurbCharacter* g, double) {
  const std::string& name = g->jumpFunction;
  if (name != "flutter" && name != "hover") return;
  auto it = g->playedSounds.find(name);
  if (it == g->playedSounds.end()) return;
  // This reference keeps the sound alive after its entry is erased, so it can still be cleaned up.
  pm::Ref<PmSound> sound = it->second;
  g->playedSounds.erase(it);
  if (sound) sound->cleanup(sound->autoDestroy, true);
}

void JumpFunctions::glurb(GlurbCharacter* g, double) {
  double power = argFloat(g, "jumpPower");
  int32_t extra = argInt(g, "extraJumps");
  if (g->justJumped) {
    g->velocity->set_y(power);
    countJump(g);
  }
  if (g->justJumpPressed && g->jumpReleases < extra) {
    g->velocity->set_y(power);
    GlurbSound::play(g->jumpSecondSound);
    countJump(g);
  }
  // Setting the full power again on each boosted step makes a longer press jump higher.
  if (g->jumpReleases <= extra && argFloat(g, "boostTime") >= g->jumpHoldingTime) g->velocity->set_y(power);
}

void JumpFunctions::bounce(GlurbCharacter* g, double) {
  if (g->justJumped) {
    g->velocity->set_y(argFloat(g, "jumpPower"));
    countJump(g);
  }
  // The dive needs a second press after exactly one release and a minimum time in the air; it
  // isn't counted as a jump.
  if (g->justJumpPressed && g->jumpReleases == 1 && g->airTime >= argFloat(g, "bounceMinTime")) {
    g->velocity->set_y(argFloat(g, "bouncePower"));
    GlurbSound::play(g->jumpSecondSound);
  }
}

void JumpFunctions::flutter(GlurbCharacter* g, double elapsed) {
  if (g->justJumped) {
    g->velocity->set_y(argFloat(g, "jumpPower"));
    countJump(g);
  }
  bool held = heldPhase(g, argFloat(g, "flutterStart"), argFloat(g, "flutterEnd"), [&] {
    // Scaled by the step's length, so the push per second doesn't depend on the step rate.
    g->velocity->set_y(g->velocity->y + argFloat(g, "flutterPower") * elapsed);
    if (!g->playedSounds.count("flutter")) g->playedSounds["flutter"] = GlurbSound::play(g->jumpSecondSound);
  });
  // Past the window, the sound runs on until the hold time is back at 0.
  if (!held && g->jumpHoldingTime == 0) stop(g, elapsed);
}

void JumpFunctions::hover(GlurbCharacter* g, double elapsed) {
  if (g->justJumped) {
    g->velocity->set_y(argFloat(g, "jumpPower"));
    countJump(g);
  }
  bool held = heldPhase(g, argFloat(g, "hoverStart"), argFloat(g, "hoverEnd"), [&] {
    g->velocity->set_y(0);
    auto it = g->playedSounds.find("hover");
    // A sound that has lost its channel is started again, whereas flutter starts its sound once
    // until `stop` removes the entry.
    if (it == g->playedSounds.end() || !it->second || !it->second->_channel)
      g->playedSounds["hover"] = GlurbSound::play(g->jumpSecondSound);
  });
  if (!held && g->jumpHoldingTime == 0) stop(g, elapsed);
}
