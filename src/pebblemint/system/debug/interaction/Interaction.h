#pragma once
// Interaction: the debugger overlay's "Tools" window, from which a developer picks objects of the
// running state with the mouse, drags them and deletes them. It owns the tools (Pointer, Mover,
// Eraser, whose buttons sit in its toolbar), the selection (a group), a hot spot that follows the
// stage mouse in world coordinates, the pointer flags and the held/released key tables fed by the
// stage's events, and the tool cursors (sprites in the debugger's container).
//
// The window is active while the engine debugger is shown (PmG::debugger->visible) and the window
// itself is visible; only then do its update (called by its owner once per engine step), its
// drawing after each engine draw and its hover tracking of the debugger act. The stage listeners
// run always, so an edge recorded while inactive is seen by the first active update.
//
// Key timing: keyJustPressed(code) is true during exactly one active update, the second one after
// the key's release (the window counts active updates from 2).
//
// Marks (the selection in red, the pointer's rubber band) are drawn after each draw on the default
// camera's canvas, the surface the camera's draw batches go to, which the next draw clears.
//
// The tooltip registry's container (Tooltip::init) must be set before the window is made: the tool
// buttons register their tooltips while it is built.
#include <map>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "pebblemint/PmBasic.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/input/PmPointer.h"
#include "pebblemint/system/debug/Window.h"
#include "pebblemint/system/debug/interaction/tools/Tool.h"
#include "pebblemint/system/frontEnds/DebuggerFrontEnd.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "platform/display/Graphics.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

class PmState;

class Interaction : public Window {
  PM_CLASS(Interaction)
 public:
  pm::Ref<Tool> activeTool;
  pm::Ref<PmTypedGroup> selectedItems;
  // World position of the tools' hot spot.
  platform::Point pebblemintPointer;
  bool pointerJustPressed = false;
  bool pointerJustReleased = false;
  bool pointerPressed = false;
  // The debugger's display container (it holds the window; not owned).
  platform::Sprite* _container = nullptr;
  pm::Ref<platform::Sprite> _customCursor;
  std::vector<pm::Ref<Tool>> _tools;
  int32_t _turn = 2;
  std::map<int32_t, bool> _keysDown;
  std::map<int32_t, int32_t> _keysUp;
  bool _wasMouseVisible = false;
  bool _wasUsingSystemCursor = false;
  bool _debuggerInteraction = false;
  pm::Ref<PmPointer> _pebblemintPointer;
  // What the window listens to, kept for destroy (the stage outlives the window's use of it).
  platform::Stage* _stage = nullptr;
  pm::Ref<DebuggerFrontEnd> _debugger;
  pm::Ref<SignalFrontEnd> _signals;

  // `container` must not be null.
  void construct(platform::Sprite* container = nullptr);

  void addTool(const pm::Ref<Tool>& tool);
  void setActiveTool(Tool* tool);
  // The first tool that is an instance of the class, or null.
  Tool* getTool(const pm::ClassInfo& cls) const;
  bool isActive() const;
  void update() override;
  void postDraw();
  // The surface for marks (the default camera's canvas graphics), or null without one.
  platform::Graphics* getDebugGraphics();
  void drawItemsSelection();
  void clearSelection();
  bool keyPressed(int32_t keyCode) const;
  bool keyJustPressed(int32_t keyCode) const;
  void findItemsWithinState(std::vector<pm::Ref<PmBasic>>& items, PmState* state, const platform::Rectangle& area);
  void findItemsWithinArea(std::vector<pm::Ref<PmBasic>>& items, const PmMemberListPtr& members,
                           const platform::Rectangle& area);
  void registerCustomCursor(const std::string& name, const pm::Ref<platform::BitmapData>& image);
  void updateCustomCursors();
  void setSystemCursorVisibility(bool value);
  void setToolsCursorVisibility(bool value);
  void saveSystemCursorInfo();
  void restoreSystemCursor();
  void toggleVisible() override;
  void destroy() override;

  void updateMouse(platform::Event& event);
  void handleMouseClick(platform::Event& event);
  void handleKeyEvent(platform::Event& event);
  void handleMouseInDebugger(platform::Event& event);
  void handleDebuggerVisibilityChanged();
  // True when the object or one of its ancestors is a PmDebugger.
  static bool belongsToDebugger(const platform::DisplayObject* object);
};
