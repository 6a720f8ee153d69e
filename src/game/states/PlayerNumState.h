#pragma once
// PlayerNumState: the player join screen of a local game. Every input the game knows (each
// keyboard binding set and each connected pad) shows as an InputIcon in the upper part; a player
// steers their icon into the bubbling cauldron below to be ready, labelled P1, P2, ... in order of
// arrival. With two or more ready players a start press on any mapped input, or ENTER, starts: the
// ready inputs become the players in that order, each with a menu cursor at its icon, and the screen
// slides down into the game mode select. ESCAPE goes back to the title; so does a long idle time
// (10 s with no activity at all, 60 s after the last active step). BACKSPACE while nobody is ready
// toggles a configuration mode in which any pad button moves that pad to its next binding set.
//
// Pads plugged in or out while the screen shows get or lose their icon (the input manager's connect
// and disconnect signals, listened to until the next state switch). Menu music: one layer, two
// from two ready players on. Main thread only.
#include <vector>

#include "core/Ref.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbUI/LocalizedSprite.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/states/InputIcon.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/PmState.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"

class PlayerNumState : public PmState {
  PM_CLASS(PlayerNumState)
 public:
  static constexpr const char* CAULDRON_BACK = "assets/ui/Controller Setup/cauldron_back.png";
  static constexpr const char* CAULDRON_FRONT = "assets/ui/Controller Setup/cauldron_front.png";
  static constexpr const char* BUBBLE_SMALL = "assets/ui/Controller Setup/bubble_small_spritesheet.png";
  static constexpr const char* BUBBLE_BIG = "assets/ui/Controller Setup/bubble_big_spritesheet.png";
  // Idle limits in seconds: before any activity, and after the last active step.
  static constexpr double FIRST_IDLE = 10;
  static constexpr double IDLE = 60;
  // Players may join a running Shuffle match (read when its settings are built).
  static constexpr bool DEMOMODE = true;
  // The top of the configuration mode's message: centred on the banner's line, which it replaces.
  static constexpr double CONFIG_MESSAGE_Y = 81;

  pm::Ref<PmSprite> cauldronBack;
  pm::Ref<PmTypedSpriteGroup> cauldronFront;
  pm::Ref<LocalizedSprite> becomeGlurb;
  pm::Ref<LocalizedText> waitForEnter;
  pm::Ref<LocalizedText> explainControls;
  pm::Ref<LocalizedText> configMessage;
  pm::Ref<PmTypedGroup> inputIcons;
  // The icons' labels, drawn in front of the cauldron so that a ready player's label never hides
  // behind it (the icons themselves sink into it).
  pm::Ref<PmTypedGroup> iconLabels;
  double quitTimer = FIRST_IDLE;
  pm::Ref<PmSprite> escapeIcon;
  // The bubbles bursting in the cauldron now.
  std::vector<pm::Ref<PmSprite>> _bubbles;
  // The game mode select made by the last start, switched to when the slide ends.
  pm::Ref<PmState> _next;

  void construct(int32_t maxSize = 0);
  void create() override;
  void update(double elapsed) override;
  void destroy() override;

  void addInputIcon(pm::Ref<PlayerInputObject> input);
  void removeInputIcon(pm::Ref<PlayerInputObject> input);
  // The icons in group order.
  std::vector<pm::Ref<InputIcon>> icons() const;
  void onStart();
  void onBack();

 private:
  void addBubble(const char* sheet, int size, int maxX, double y);
  void removeSignalListeners();
  // Every name shows while the icons fit one row; with more, only the name of the icon used last.
  void showNames();
  bool _listening = false;
  bool _shown = false;  // the icons of the inputs known at the start are made
};
