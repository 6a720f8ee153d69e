#pragma once
// BindingDisplayRow: one row of the binding editor per logical button: its name, one icon per input
// mapped to it in the edited set (the set's own list: removing an icon removes the mapping), and a
// "+" button that starts the capture of one more mapping. The row itself is not selectable; its
// icons and add button are, linked left to right, and to the rows above and beside it by the link
// operations. `_mappingIcons` holds the icons rightmost first.
#include <cstdint>
#include <functional>
#include <vector>

#include "game/enums/GlurbInputButton.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"
#include "game/glurbInput/ActionMapping.h"
#include "game/states/optionMenu/ControlMappingIcon.h"
#include "game/GlurbInteractable.h"
#include "game/states/optionMenu/OptionButton.h"

class InputBindDat;

class BindingDisplayRow : public PmTypedSpriteGroup {
  PM_CLASS(BindingDisplayRow)
 public:
  using Receiver = std::function<void(const pm::Ref<ActionMapping>&)>;
  using AddAction = std::function<void(GlurbInputButton, Receiver)>;
  // The labels' width in the present language: the widest of the eight, at least LABEL_WIDTH.
  static double LabelWidth();
  // The label's least width, and where the icons start with a label that wide.
  static constexpr double LABEL_WIDTH = 47;
  static constexpr double ICON_X = 50;
  static constexpr double ICON_STEP = 35;

  int32_t _index = 0;
  // Where the row's icons start (after its label).
  double _iconX = ICON_X;
  GlurbInputButton _btn = GlurbInputButton::Up;
  pm::Ref<OptionButton> _label;
  // The edited set's own list for the button (owned by the set, which the editor holds).
  std::vector<pm::Ref<ActionMapping>>* _mappings = nullptr;
  std::vector<pm::Ref<ControlMappingIcon>> _mappingIcons;
  pm::Ref<GlurbInteractable> _addMappingBtn;

  void construct(int32_t index = 0, GlurbInputButton button = GlurbInputButton::Up, AddAction addAction = nullptr);
  void displayBinding(InputBindDat& binding);
  // Shows one more mapping at the right end (the editor has added it to the set).
  void addMapping(const pm::Ref<ActionMapping>& mapping);
  void removeMapping(ControlMappingIcon* icon);
  // The rightmost icon, or the add button when there is none.
  pm::Ref<GlurbInteractable> getFirst();
  void select();
  void setUp(const pm::Ref<GlurbInteractable>& widget);
  void setDown(const pm::Ref<GlurbInteractable>& widget);
  void setUpRow(BindingDisplayRow& rowAbove);
  void setLeftRow(BindingDisplayRow& rowLeft);
  void setLeft(const pm::Ref<GlurbInteractable>& widget);
  void destroy() override;

 private:
  pm::Ref<ControlMappingIcon> makeIcon(double offset, const pm::Ref<ActionMapping>& mapping);
  void clearIcons();
};
