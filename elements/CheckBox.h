// A check box; `checked` yields the integer 1 when ticked, 0 when not.
#pragma once
#include "elements/Control.h"
#include "elements/runtime.h"

namespace el {

struct CheckBoxSettings {
  Rect bounds;
  std::string caption;
  bool checked = false;
};

class CheckBox : public Control {
 public:
  CheckBox(Toolkit& ui, NativeWindow& parent, const CheckBoxSettings& s);
  Value checked() const { return Value::integer(box_->checked() ? 1 : 0); }

 private:
  NativeCheckBox* box_;
};

}  // namespace el
