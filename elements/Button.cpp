/*
 * Wraps a toolkit push button whose clicks fire onClick with the stored value.
 */
#include "elements/Button.h"

namespace el {

Button::Button(Toolkit& ui, NativeWindow& parent, const ButtonSettings& s)
    : value_(s.value) {
  ControlOptions o = s.options;
  // Top-level bounds override any set in options.
  o.bounds = s.bounds;
  native_ = ui.createButton(parent, o, s.caption, [this] { onClick.fire(value_); });
}

void Button::setCaption(const Value& v) { native_->setText(v.toText()); }

}  // namespace el
