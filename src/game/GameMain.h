#pragma once
// GameMain: the game's root object, the engine game object the program runs. Main creates exactly
// one. Its construction is the game's start-up, in this order:
//
//  1. the quit handler goes on the platform stage (saves the options files, then closes);
//  2. the stored video options give the window size, 320 × 180 times the resolution factor (an
//     unreadable, 0 or negative factor is 3, as without a file), and the start in fullscreen;
//  3. the engine starts with the 320 × 180 logical screen, the intro as first state, the factor as
//     zoom, 60 steps and 60 draws per second, the engine splash first;
//  4. the global data: the translation table, the options file, the input manager (binding sets,
//     players, pad polling), the stage list and the roster (checked against the attack scripts and
//     the attack file);
//  5. the engine's master volume and mute hot keys are switched off;
//  6. after every game reset (the first during the engine's start) the menu music is loaded and
//     auto-pause is switched off, so the game keeps running without window focus.
//
// A loader's error is not caught: it ends the program with "Error : <message>". The quit handler
// always closes: the options writer traces its own errors.
#include <cstdint>

#include "core/Callback.h"
#include "pebblemint/PmGame.h"

class GameMain : public PmGame {
  PM_CLASS(GameMain)
 public:
  static constexpr int32_t WIDTH = 320;
  static constexpr int32_t HEIGHT = 180;
  static constexpr int32_t FRAMERATE = 60;

  void construct();

  // Installed as the platform stage's quit handler: saves the options files, then closes.
  static void onQuit();
  // Listens to the engine's post-reset signal: loads the menu music, switches auto-pause off.
  static void onPostReset();
  // The listener value under which onPostReset is added (and can be removed).
  static const pm::Callback<void()>& postResetHook();
};
