#pragma once
// ControlMappingIcon: one input mapped to a logical button in the binding editor, shown as its
// short text form ("# 3" for button 3; "[ 0", "] 0", "{ 1", "} 1" for an axis by parity and
// direction). Any of the four menu buttons on it removes the mapping (the row's press action).
#include <functional>

#include "game/GlurbInteractable.h"
#include "game/glurbInput/ActionMapping.h"
#include "pebblemint/text/PmText.h"


class ControlMappingIcon : public GlurbInteractable {
  PM_CLASS(ControlMappingIcon)
 public:
  static constexpr double WIDTH = 35;

  pm::Ref<ActionMapping> mapping;
  pm::Ref<PmText> _txt;

  void construct(double x = 0, double y = 0, const pm::Ref<ActionMapping>& mapping = nullptr,
                 std::function<void(ControlMappingIcon*)> onPress = nullptr);
  void select() override;
  void destroy() override;
};
