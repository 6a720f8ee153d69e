#pragma once
// LevelSlotMachine: a stage group showing a row of reels of icon sprites. A spin decides its
// outcome at once (one icon per reel drawn by weight, each further reel copying the one before
// with `matchChance`); the reels turn, stop one after another on their icons (click sound while
// turning, stop sound at each stop) and, once the last stands, the machine fires one of its own
// events as the prize: the event named for the icon when all reels match, else the no-match one
// (entry `icons` of the prize list). A prize without an event fires nothing. A machine without
// reels or without a pattern is refused when the stage is read. The first spin starts when the
// machine is built.
#include <cstdint>
#include <string>
#include <vector>

#include "game/glurbLevel/LevelObject.h"
#include "game/glurbLevel/LevelObjectGroup.h"
#include "platform/xml/XmlNode.h"

class GlurbLevel;

class LevelSlotMachine : public LevelObjectGroup {
  PM_CLASS(LevelSlotMachine)
 public:
  int32_t reels = 0;
  double reelSpacing = 0;
  double iconSpacing = 0;
  double slotHeight = 0;
  int32_t icons = 0;
  int32_t iconWidth = 0;
  int32_t iconHeight = 0;
  std::vector<int32_t> reelPattern;
  double matchChance = 0;
  std::vector<int32_t> iconChances;
  std::vector<std::string> slotEvents;
  double reelSpeed = 1;
  double spinTime = 1;
  double stopDelay = 0.5;
  std::vector<std::vector<pm::Ref<LevelObject>>> reelSprites;
  std::vector<double> reelPositions;
  std::vector<bool> reelsStopped;
  std::vector<int32_t> reelIconSelections;
  double spinTimer = 0;
  double stopTimer = 0;
  bool eventTriggered = false;
  std::string clickSound;
  std::string stopSound;
  double clickInterval = 0.4;
  std::vector<double> reelClicks;

  void construct(LevelObjectGroup* parent = nullptr) { LevelObjectGroup::construct(parent); }
  // Reads the attributes, builds the reels and starts the first spin. Its pictures and sounds are
  // the stage's files, within its limits (a sound over them is left out and never played).
  void parse(const platform::XmlNode& node, GlurbLevel& stage);
  void spin();
  int32_t randomIcon();
  void update(double elapsed) override;

 private:
  void playSound(const std::string& path);
};
