#pragma once
// GlurbInteractable: the base of every selectable menu widget, and the selection machinery of the
// menus.
//
// A widget is a sprite group (subclasses add their sprites and texts as members) with four press
// callbacks, one per menu button (jump, attack, swap, start), a signal dispatched at the end of every
// select and one at the end of every deselect, and four neighbour links (up, right, down, left).
//
// Two regimes, switched by the static CursorMode:
// - Directional navigation (CursorMode false): one widget in the program is current (_selected).
//   In its own update it reads the just-pressed edges of the listened inputs (_inputs): a button runs
//   the matching callback, a direction selects the neighbour that way (and points the neighbour's
//   opposite link back at this widget, so going back returns where the player came from). One action
//   per step: after an action, the widget current then skips its next update.
// - Cursor mode (CursorMode true): no widget is current; each keeps its own selected flag and the
//   players' menu cursors select, deselect and press widgets through the CursorButton operations.
//
// A last-in first-out stack (push/pop) lets an overlay take the selection over and give it back.
//
// Neighbour links hold their widget; destroy() clears the destroyed widget's own links (so a grid of
// destroyed widgets frees itself) and takes it out of the static selection (current widget and select
// stack), so no static keeps a destroyed widget. Main thread only; the static state is not locked.
#include <optional>
#include <vector>

#include "core/Callback.h"
#include "core/Ref.h"
#include "game/CursorButton.h"
#include "game/glurbInput/InputButtons.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"
#include "pebblemint/util/PmSignal.h"

class GlurbInteractable : public PmTypedSpriteGroup, public CursorButton {
  PM_CLASS(GlurbInteractable)
 public:
  using Action = pm::Callback<void()>;
  using InputList = std::vector<pm::Ref<PlayerInputObject>>;

  Action _onJump;
  Action _onAttack;
  Action _onSwap;
  Action _onStart;
  pm::Ref<PmSignal0> _onSelect;
  pm::Ref<PmSignal0> _onDeselect;
  pm::Ref<GlurbInteractable> up;
  pm::Ref<GlurbInteractable> right;
  pm::Ref<GlurbInteractable> down;
  pm::Ref<GlurbInteractable> left;
  bool _localSelected = false;

  // The current widget of directional navigation.
  static inline pm::Ref<GlurbInteractable> _selected;
  // Widgets saved by push, restored by pop.
  static inline std::vector<pm::Ref<GlurbInteractable>> _selectStack;
  // The inputs whose presses drive directional navigation; nothing navigates while nullopt.
  static inline std::optional<InputList> _inputs;
  // Set after a move or a press callback: the next update of the current widget skips its step.
  static inline bool _justMoved = false;
  static inline bool CursorMode = false;
  // The input that pressed a button last.
  static inline pm::Ref<PlayerInputObject> ActiveInput;

  void construct(Action onJump = nullptr, Action onAttack = nullptr, Action onSwap = nullptr,
                 Action onStart = nullptr);

  // Adds a listener of the select / deselect signal and returns it.
  Action set_onSelect(Action listener);
  Action set_onDeselect(Action listener);

  void select() override;
  void deselect() override;
  // Runs the callback of the button (an empty callback does nothing).
  void press(InputButtons button = InputButtons::JumpButton) override;
  // Cursor mode: the widget's own flag; otherwise whether it is the current widget.
  bool get_selected() override;

  void update(double elapsed) override;
  void destroy() override;

  // CursorButton, answered by the sprite group.
  double set_x(double value) override { return PmTypedSpriteGroup::set_x(value); }
  double set_y(double value) override { return PmTypedSpriteGroup::set_y(value); }
  double get_width() override { return PmTypedSpriteGroup::get_width(); }
  double set_width(double value) override { return PmTypedSpriteGroup::set_width(value); }
  double get_height() override { return PmTypedSpriteGroup::get_height(); }
  double set_height(double value) override { return PmTypedSpriteGroup::set_height(value); }
  double get_x() override { return x; }
  double get_y() override { return y; }

  static void setCursorMode(bool mode);
  // Directional mode: the inputs that navigate (ignored in cursor mode).
  static void setInputs(const std::optional<InputList>& inputs);
  // Directional mode: only this input navigates (none when null). In both modes registers
  // disconnectListener with the input manager's disconnect signal.
  static void setInput(const pm::Ref<PlayerInputObject>& input);
  // Removes a disconnected input from _inputs.
  static void disconnectListener(pm::Ref<PlayerInputObject> input);
  static void push();
  static void pop();
  // Clears the current widget without deselecting it (its look stays; nothing reacts to input).
  static void deselectOverride();
  // Links widgets laid out row by row, `columns` to a row, as neighbours (nothing wraps, nothing is
  // cleared).
  static void linkGrid(const std::vector<pm::Ref<GlurbInteractable>>& items, int columns);
  // Forgets every static selection state (tests, and a full reset of the menus).
  static void resetStatics();

 private:
  // The single listener value registered with the disconnect signal.
  static const pm::Callback<void(pm::Ref<PlayerInputObject>)>& disconnectCallback();
};
