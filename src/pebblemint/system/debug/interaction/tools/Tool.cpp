/*
 * Ties a tool to its window and its toolbar button. A click on the button only asks the window to
 * make the tool active; isActive reads the result back from the window, so no flag is kept here.
 * Run init before setCursor, which registers nothing while _brain is null.
 */
#include "pebblemint/system/debug/interaction/tools/Tool.h"

#include "pebblemint/system/debug/Tooltip.h"
#include "pebblemint/system/debug/interaction/Interaction.h"
#include "pebblemint/util/PmDestroyUtil.h"

PM_CLASS_DEF(Tool, platform::Sprite, "pebblemint.system.debug.interaction.tools.Tool")

Tool* Tool::init(Interaction* brain) {
  _brain = brain;
  return this;
}

void Tool::destroy() {
  auto guard = pm::self(this);
  // The tooltip is looked up by its button, so it goes first.
  if (button) Tooltip::remove(button.get());
  button = PmDestroyUtil::destroy(button);
  cursor = nullptr;
}

bool Tool::isActive() const { return _brain && _brain->activeTool.get() == this && _brain->visible; }

void Tool::setButton(const pm::Ref<platform::BitmapData>& image) {
  button = pm::make<PmSystemButton>(image, pm::bind(this, &Tool::onButtonClicked), true);
  button->set_toggled(true);
  std::string text = _name;
  if (_shortcut) text += " (" + *_shortcut + ")";
  Tooltip::add(button, text);
}

void Tool::setCursor(const pm::Ref<platform::BitmapData>& image) {
  cursor = image;
  if (_brain) _brain->registerCustomCursor(_name, image);
}

void Tool::onButtonClicked() {
  if (_brain) _brain->setActiveTool(this);
}
