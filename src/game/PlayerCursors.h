#pragma once
// PlayerCursors: the players' menu cursors on the local set-up screens. Each player steers a
// cursor of their own with their directions (CURSORSPEED pixels a second, kept whole on the
// 320 x 180 screen: its point stays HALF_SIZE pixels inside every edge, also where a screen
// gathers the cursors) and presses the widget under it with jump, attack, swap or start. A widget any cursor is
// over is selected; one no cursor is over any more is deselected.
//
// One group is shared by the set-up screens that follow each other (`Cursors`): each screen hands
// it its widgets (setButtons, or reset, which gathers the cursors on a circle with a tween and
// locks them until it ends) and adds it to its own state. Its destroy does nothing, so a screen
// destroying its members leaves it alive; truDestroy (or destroyCursors for the shared one) is
// the real destruction. Making a new shared group takes the previous group's cursor removal off
// the input manager's disconnect signal. A player whose pad is unplugged loses their cursor.
//
// Members, in drawing order: each cursor's body then eyes, the group's own tween manager, then the
// sparkle bubbles of a reset.
#include <vector>

#include "core/Ref.h"
#include "game/CursorButton.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/tweens/PmTweenManager.h"

class PlayerCursors : public PmTypedGroup {
  PM_CLASS(PlayerCursors)
 public:
  struct Cursor {
    int index = 0;
    pm::Ref<PlayerInputObject> input;
    pm::Ref<PmPoint> position;
    pm::Ref<PmSprite> bubble;
    pm::Ref<PmSprite> body;
    pm::Ref<PmSprite> eyes;
  };
  using InputList = std::vector<pm::Ref<PlayerInputObject>>;
  using ButtonList = std::vector<pm::Ref<CursorButton>>;
  using PointList = std::vector<pm::Ref<PmPoint>>;

  static constexpr double CURSORSPEED = 150;
  // Half the cursor's 16-pixel body: how far its point stays inside the screen's edges.
  static constexpr double HALF_SIZE = 8;
  // Moves a cursor point inside the screen so that the whole body shows.
  static void keepWhole(PmPoint& position);
  static constexpr const char* BODIES = "assets/ui/cursors.png";
  static constexpr const char* EYES = "assets/ui/cursor_eyes.png";
  static constexpr const char* BUBBLE = "assets/misc/bubble_medium.png";
  // The shared group, or null.
  static pm::Ref<PlayerCursors> Cursors;

  std::vector<std::shared_ptr<Cursor>> _cursors;
  ButtonList _buttons;
  bool _locked = false;
  std::shared_ptr<Cursor> _activeCursor;
  pm::Ref<PmPoint> _cursorStart;
  pm::Ref<PmTweenManager> _localTweenManager;

  // With no input list: an empty group that does not become `Cursors`.
  void construct(const InputList* inputs = nullptr, const ButtonList& buttons = {}, PmPoint* start = nullptr,
                 const PointList* positions = nullptr);

  void update(double elapsed) override;
  void updateCursor(Cursor& cursor, double elapsed);
  // `stillSelected` holds one flag per widget (grown when shorter).
  void checkOverlap(PmPoint& point, std::vector<bool>& stillSelected, PlayerInputObject* input);
  void reset(PmPoint* start = nullptr, const ButtonList* buttons = nullptr, double duration = 0.75);
  void setStart(PmPoint* point);
  void setButtons(const ButtonList& buttons) { _buttons = buttons; }
  void setOneActive(const pm::Ref<PlayerInputObject>& input);
  void setAllActive();
  void removeCursor(pm::Ref<PlayerInputObject> input);
  // Does nothing: the group outlives the screens that hold it.
  void destroy() override {}
  void truDestroy();
  static void destroyCursors();

 private:
  void placeSprites(Cursor& cursor, double dx, double dy);
};
