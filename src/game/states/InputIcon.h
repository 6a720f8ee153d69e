#pragma once
// InputIcon: one input (a keyboard binding set or a pad) on the player join screen: the
// controller's picture with the binding set's name under it. Its player steers it with the
// directions (100 pixels a second per axis, kept inside the screen); below the cauldron line
// (y > 100) it turns into a small cursor creature labelled "P1", "P2", ... in the order of arrival
// and counts as ready; back above the line it is a controller again and the later players move up.
// A pad that no binding set maps cannot be steered: its icon fidgets while its buttons are held
// and never becomes ready. In the screen's configuration mode the icons stand still and any button
// of a pad moves that pad to its next matching binding set.
//
// The icon's position is the centre of the controller picture. The statics are shared with the
// join screen: the ready icons in order of arrival (ReadyList), the configuration mode, and two
// flags the screen clears at the start of each step: some player did something (AnyActive, the
// screen's idle timer) and some mapped input pressed start (ControllerEnter).
#include <cstdint>
#include <vector>

#include "core/Ref.h"
#include "game/JigglySprite.h"
#include "game/glurbInput/InputBindDat.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbUI/LocalizedText.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"

class InputIcon : public PmTypedSpriteGroup {
  PM_CLASS(InputIcon)
 public:
  static constexpr const char* CONTROL_ICONS = "assets/ui/controlicons.png";
  static constexpr double SPEED = 100;
  static constexpr double FIDGET = 100;
  // The cauldron's rim: below it (greater y) an icon is ready.
  static constexpr double CAULDRON_LINE = 100;
  // The binding set's name under the controller picture: at most two lines of LABEL_WIDTH pixels (a
  // longer name is cut short with "..."). Icons stand 40 pixels apart, so every other icon (odd
  // index) puts its name one band (two lines) lower, and the names of neighbours never print over
  // each other.
  static constexpr double LABEL_WIDTH = 80;
  static constexpr double LABEL_TOP = 12;
  static constexpr double LABEL_BAND = 28;
  // A ready player's label stands beside the creature (on its right, or on its left where the
  // right side would leave the screen), READY_LABEL_GAP from its 16-pixel body, level with its eyes
  // but never higher than READY_LABEL_TOP (the "Become glurb!" banner over the cauldron ends above
  // it) nor lower than READY_LABEL_BOTTOM (the front of the cauldron starts below it), so it stays
  // in sight while the creature sinks. Icons stand 40 pixels apart: a label fits between two.
  static constexpr double READY_LABEL_TOP = 99;
  static constexpr double READY_LABEL_BOTTOM = 116;
  static constexpr double READY_LABEL_GAP = 2;
  // The lowest a ready creature goes: its 16-pixel body stays whole above the cauldron's front
  // (under its label), however long its player holds down.
  static constexpr double READY_LOWEST = 113;
  static constexpr uint32_t LABEL_OUTLINE = 0xFF4D1B51u;
  // The icons one row of the screen holds: with more, the names of the rows would print over each
  // other, so the screen shows only the name of the icon its player used last (showName).
  static constexpr int ROW = 6;

  pm::Ref<PlayerInputObject> _input;
  pm::Ref<JigglySprite> _icon;
  pm::Ref<LocalizedText> _text;
  pm::Ref<PmSprite> _body;
  pm::Ref<PmSprite> _eyes;
  bool _ready = false;
  bool _starting = false;
  // 0: the name sits right under the picture; 1: one band lower (odd indices).
  int _band = 0;
  // Whether the binding set's name shows while the icon is not ready (the screen decides).
  bool _nameShown = true;
  // When its player last used it (a value of ActivityCount; 0: never).
  uint64_t _usedAt = 0;

  static inline std::vector<pm::Ref<InputIcon>> ReadyList;
  static inline bool ConfigMode = false;
  static inline bool AnyActive = true;
  static inline bool ControllerEnter = false;
  // Counts the uses of all icons, so that the icon used last has the highest `_usedAt`.
  static inline uint64_t ActivityCount = 0;

  // index: the number of icons the screen already shows (it decides the place).
  void construct(const pm::Ref<PlayerInputObject>& input = nullptr, int index = 0);

  void update(double elapsed) override;
  void move();
  void fidget();
  void makeReady();
  void unReady();
  // The join screen starts: a ready icon hides (a menu cursor takes its place), the others slide out.
  void onStart();
  // Shows the picture and name of the input's binding set (the UNMAPPED set when it has none).
  void resetGamepadGraphic();
  const pm::Ref<PlayerInputObject>& getInput() const { return _input; }
  // Draws the label with `layer` instead of with the icon (the join screen puts its labels in front
  // of the cauldron); the icon keeps placing it.
  void moveLabelTo(PmTypedGroup* layer);
  // Shows or hides the binding set's name (a ready player's label always shows until the start).
  void showName(bool shown);
  // Marks the icon as the one used last.
  void markUsed() { _usedAt = ++ActivityCount; }
  uint64_t usedAt() const { return _usedAt; }
  bool isReady() const { return _ready; }

  // The place of the icon made with this index (its centre).
  static double placeX(int index);
  static double placeY(int index);
  // Gives the icon the look of player place `index` (label, tint, creature frames).
  static InputIcon* setReadyColText(int index, InputIcon* icon);
  // Renumbers the ready icons after one has left.
  static void regenReadyList();

 private:
  pm::Ref<InputBindDat> bindingSet() const;
  // One step of steering, fidgeting or configuration (the body of update).
  void step();
  // The label in a player's colour with the outline that makes it read.
  void colorLabel(uint32_t color);
  // Puts the label under the picture (its band) or, when ready, over the creature.
  void placeLabel();
  // The label fitted to its text (a ready player's), or the name's two-line field.
  void fitLabel(bool fitted);
  // Shows the binding set's name, cut short to fit two lines.
  void showBindingName();
};
