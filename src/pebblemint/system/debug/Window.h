#pragma once
// Window: the base of every window of the engine's debugger overlay. A titled panel on the platform
// display list (not an engine sprite) that is dragged by its 15-pixel header, resized from its
// lower-right handle when resizable, closed by its close button when closable, shown and hidden.
//
// Size: a resize takes the absolute values truncated toward zero, then clamps them to
// [minSize, maxSize] (lower limit first, so a maximum below the minimum wins); maxSize is the
// bounds' size, or unlimited without bounds. The body, header and shadow are one-pixel bitmaps
// stretched by their scale, so resizing redraws nothing. A window made 0 by 0 keeps its pieces
// unscaled until its first resize. Position: reposition keeps the window inside the bounds (left
// and top first, so a window larger than its bounds ends past their left or top edge).
//
// Saved visibility: every window that is not closable takes the next number of the process
// (WINDOW_AMOUNT, creation order, never given back) and reads its shown state from flag n of the
// engine save's field "windowSettings", a text of one character per window number, '1' shown and
// '0' hidden (the engine's store keeps plain values, not lists). The field is made as ten '1's
// when it is missing or holds anything else; a flag past the end reads as hidden. setVisible
// writes the flag (extending the text with '0's as needed) and flushes. A closable window takes no
// number and neither reads nor writes the field.
//
// Pointer: once on the stage (set up when the window reaches it), the window follows the stage's mouse moves and releases and its own
// presses. A press over the header starts a drag that keeps the grabbed point under the pointer; a
// press over the handle starts a resize that keeps the corner's distance from the pointer; any
// release ends both. While the parent container is hidden the window ignores the pointer.
//
// destroy() releases the pieces, the close button and every listener (the wait for the stage
// too, when the window never reached it); the icon, toggleButton and the window's place in
// its parent stay.
#include <cstdint>
#include <optional>
#include <string>

#include "core/Ref.h"
#include "pebblemint/system/ui/PmSystemButton.h"
#include "pebblemint/util/IPmDestroyable.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/events/Event.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/text/TextField.h"

namespace platform {
class Stage;
}

class Window : public platform::Sprite, public IPmDestroyable {
  PM_CLASS(Window)
 public:
  static constexpr uint32_t BG_COLOR = 0xDD5F5F5F;
  static constexpr uint32_t HEADER_COLOR = 0xBB000000;
  static constexpr double HEADER_ALPHA = 0.8;
  static constexpr int32_t HEADER_HEIGHT = 15;
  // Non-closable windows made so far in this process.
  static int32_t WINDOW_AMOUNT;
  // The engine save's field holding the shown state of each numbered window ("1101...").
  static constexpr const char* SETTINGS_FIELD = "windowSettings";

  platform::Point minSize;
  platform::Point maxSize;
  // A button elsewhere (not owned) that is toggled exactly while the window is hidden.
  pm::Ref<PmSystemButton> toggleButton;

  int32_t _width = 0;
  int32_t _height = 0;
  std::optional<platform::Rectangle> _bounds;
  pm::Ref<platform::Bitmap> _background;
  pm::Ref<platform::Bitmap> _header;
  pm::Ref<platform::Bitmap> _shadow;
  pm::Ref<platform::TextField> _title;
  pm::Ref<platform::Bitmap> _icon;
  pm::Ref<platform::Bitmap> _handle;
  pm::Ref<PmSystemButton> _closeButton;
  bool _overHeader = false;
  bool _overHandle = false;
  platform::Point _drag;
  bool _dragging = false;
  bool _resizing = false;
  bool _resizable = true;
  bool _closable = false;
  int32_t _id = -1;
  // The stage whose mouse moves and releases the window follows (set by init; the stage outlives
  // its windows' use of it, which destroy ends).
  platform::Stage* _listeningStage = nullptr;

  void construct(const std::string& title = "", const pm::Ref<platform::BitmapData>& icon = nullptr,
                 double width = 0, double height = 0, bool resizable = true,
                 const std::optional<platform::Rectangle>& bounds = std::nullopt, bool closable = false);

  void resize(double width, double height);
  void reposition(double x, double y);
  void updateBounds(const std::optional<platform::Rectangle>& bounds);
  void setVisible(bool value);
  virtual void toggleVisible();
  void putOnTop();
  // Called by the window's owner once per frame; the base does nothing.
  virtual void update() {}
  // Destroys the window (through destroy, so a subclass's clean-up runs).
  void close();
  void destroy() override;

  void loadSaveData();
  void initSaveData();

  // Added-to-stage handler: starts following the stage's pointer.
  void init(platform::Event& event);
  void onMouseMove(platform::Event& event);
  void onMouseDown(platform::Event& event);
  void onMouseUp(platform::Event& event);
  void bound();
  void updateSize();
};
