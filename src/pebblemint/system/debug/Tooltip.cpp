/*
 * Keeps the help boxes in one list shared by the whole process. Changing the container affects
 * later boxes only.
 */
#include "pebblemint/system/debug/Tooltip.h"

std::vector<pm::Ref<TooltipOverlay>> Tooltip::_tooltips;
pm::Ref<platform::Sprite> Tooltip::_container;

void Tooltip::init(const pm::Ref<platform::Sprite>& container) { _container = container; }

void Tooltip::add(const pm::Ref<platform::Sprite>& target, const std::string& text) {
  auto box = pm::make<TooltipOverlay>(target, text);
  if (_container) _container->addChild(*box);
  _tooltips.push_back(box);
}

bool Tooltip::remove(const platform::Sprite* target) {
  size_t count = _tooltips.size();
  for (size_t i = 0; i < count && i < _tooltips.size(); ++i) {
    // This second reference keeps the box alive once its list entry is erased, so destroy still
    // runs on a live object.
    pm::Ref<TooltipOverlay> box = _tooltips[i];
    if (!box) continue;
    if (box->owner.get() == target) {
      _tooltips.erase(_tooltips.begin() + static_cast<std::ptrdiff_t>(i));
      box->destroy();
      return true;
    }
  }
  return false;
}
