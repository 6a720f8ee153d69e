#pragma once
// Tool: the base of the interaction window's tools. A tool has a name (its tooltip text and the key
// of its cursor), an optional modifier shown in the tooltip, an optional toolbar button (a toggle
// button that starts dimmed; a click makes the tool active, a second click leaves none), an
// optional cursor image and the window it belongs to. The window calls update() once per active
// step, draw() after each draw while active, activate()/deactivate() on each switch and destroy()
// when it is destroyed; the base versions do nothing but destroy, which lets go of the button and
// its tooltip.
#include <optional>
#include <string>

#include "core/Ref.h"
#include "pebblemint/system/ui/PmSystemButton.h"
#include "pebblemint/util/IPmDestroyable.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"

class Interaction;

class Tool : public platform::Sprite, public IPmDestroyable {
  PM_CLASS(Tool)
 public:
  pm::Ref<PmSystemButton> button;
  pm::Ref<platform::BitmapData> cursor;
  std::string _name = "(Unknown tool)";
  std::optional<std::string> _shortcut;
  // The window the tool belongs to (it owns the tool).
  Interaction* _brain = nullptr;

  void construct() { platform::Sprite::construct(); }

  virtual Tool* init(Interaction* brain);
  virtual void update() {}
  virtual void draw() {}
  virtual void activate() {}
  virtual void deactivate() {}
  void destroy() override;

  // The tool is its window's active tool and the window is shown.
  bool isActive() const;
  // Makes the toolbar button showing `image`, with the tooltip "name" or "name (shortcut)".
  void setButton(const pm::Ref<platform::BitmapData>& image);
  void setCursor(const pm::Ref<platform::BitmapData>& image);
  void onButtonClicked();
  const std::string& getName() const { return _name; }
};
