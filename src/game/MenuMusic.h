#pragma once
// MenuMusic: the menus' music as three layered tracks that always play together from one start;
// a menu chooses how many are audible (its level, 1 to 3), and each layer fades in or out over
// 0.25 s on the global tween manager, so the music grows fuller as the players near a match and
// never restarts while it runs. `start` from stopped restarts every layer at once (no fade);
// `start` while running only fades to the level; `stop` stops and rewinds them. The tracks are
// loaded at every game reset (`initialize`) and kept across screens; they stay encoded and are
// decoded as they play (the samples of a whole decode), so loading them before the splash costs
// reading three files, not decoding them.
#include <vector>

#include "core/Ref.h"
#include "pebblemint/sound/PmSound.h"

class MenuMusic {
 public:
  MenuMusic() = delete;

  static constexpr double fadeTime = 0.25;
  static const char* const FILES[3];

  static std::vector<pm::Ref<PmSound>> tracks;
  static std::vector<bool> tracksActive;
  static bool active;

  static void initialize();
  static void start(int level);
  static void setLevel(int level);
  static void fadeTrack(int index, bool fadeOut = false);
  static void fadeAll(bool fadeOut = false);
  static void stop();
  // Forgets the tracks (the program's end and tests).
  static void clear();
};
