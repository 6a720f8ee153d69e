#pragma once
// PlayerPanel: one player's card along the bottom edge of the character select: a plate in the
// player's colour with "P" and the player's number, and a tiny icon for every glurb picked. It
// holds the player's picks (roster indices in pick order) and the picking rules: it refuses a
// pick when full or, with draft picking, when it does not hold the turn, and passes the draft turn
// on in snake order (first to last, then last to first, the player at either end picking twice).
//
// The panels of a screen form a row linked through `left` and `right`. Without draft every panel
// starts raised (y 147) and sinks (y 153) when full; with draft every panel starts lowered and the
// one holding the turn is raised. A removed panel gives up the turn; the turn passes over panels
// that are already full, and is dropped when no panel can take it.
//
// `_state` is the screen that made the panel; it outlives its panels (raw pointer). `sess` is the
// peer whose player this is (null for this machine's players).
#include <cstdint>
#include <vector>

#include "core/Ref.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/networking/Session.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"
#include "pebblemint/text/PmText.h"

class CharacterSelectState;

class PlayerPanel : public PmTypedSpriteGroup {
  PM_CLASS(PlayerPanel)
 public:
  static constexpr const char* PLATE = "assets/ui/Character Select/player_panel.png";
  static constexpr const char* ICONS = "assets/ui/Character Select/icons.png";
  static constexpr const char* FONT = "assets/Gelatinous.ttf";
  static constexpr double RAISED_Y = 147;
  static constexpr double LOWERED_Y = 153;
  static constexpr int32_t SPACING = 40;

  // The icon sheet (6 x 6 tiles, tile = roster index), loaded once for the run.
  static inline pm::Ref<PmGraphic> iconSheet;
  // The direction of the draft turn, shared by the panels: false towards `right`.
  static inline bool _movingLeft = false;

  pm::Ref<PmSprite> _bg;
  pm::Ref<PmText> _text;
  // "P1", "P2" ...: the panel's label, from its place when it was made.
  std::string _label;
  std::vector<pm::Ref<PmSprite>> _icons;
  std::vector<int32_t> picks;
  // The panel's place when the screen was made (every machine makes the same list): the number a
  // pick for it names, whichever panels were removed since.
  int32_t slot = 0;
  int32_t _targetX = 0;
  bool _active = false;
  CharacterSelectState* _state = nullptr;
  pm::Ref<PlayerInputObject> input;
  SessionPtr sess;
  pm::Ref<PlayerPanel> left;
  pm::Ref<PlayerPanel> right;

  void construct(int32_t position = 0, CharacterSelectState* state = nullptr,
                 const pm::Ref<PlayerInputObject>& input = nullptr, SessionPtr sess = nullptr);
  void destroy() override;

  // Offers a pick; returns whether the panel took it.
  bool selectChar(int32_t character);
  void draftNext();
  void addIcon(int32_t character);
  void up();
  void down();
  void setActive(bool restart = false);
  void scroll(int32_t distance);
  void removePlayer();
  void fadeOff(double delay = 0);

  bool isFull() const;
  static void resetStatics();

 private:
  // Moves the turn one panel in the current direction, turning at the ends; the panel it reaches
  // (or null when there is none on either side).
  PlayerPanel* neighbourInTurn();
  // Hands the turn to `next`: it rises and takes the input; this panel sinks.
  void passTo(PlayerPanel* next);
  bool draft() const;
  int32_t maxSlots() const;
};
