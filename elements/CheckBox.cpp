/*
 * Creates the toolkit check box, ticked as set, keeping a pointer to query it.
 */
#include "elements/CheckBox.h"

namespace el {

CheckBox::CheckBox(Toolkit& ui, NativeWindow& parent, const CheckBoxSettings& s) {
  ControlOptions o;
  o.bounds = s.bounds;
  auto box = ui.createCheckBox(parent, o, s.caption);
  box->setChecked(s.checked);
  // Pointer taken before the move; native_ then owns the box.
  box_ = box.get();
  native_ = std::move(box);
}

}  // namespace el
