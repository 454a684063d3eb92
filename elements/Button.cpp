#include "elements/Button.h"

namespace el {

Button::Button(Toolkit& ui, NativeWindow& parent, const ButtonSettings& s)
    : caption_(s.caption), value_(s.value) {
  ControlOptions o = s.options;
  o.bounds = s.bounds;
  native_ = ui.createButton(parent, o, caption_, [this] { onClick.fire(value_); });
}

void Button::setCaption(const Value& v) {
  caption_ = v.toText();
  native_->setText(caption_);
}

}  // namespace el
