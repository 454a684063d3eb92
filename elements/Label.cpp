/*
 * Creates a native label and keeps its text cut at the first zero byte, both at construction and
 * in setText.
 */
#include "elements/Label.h"

namespace el {

Label::Label(Toolkit& ui, NativeWindow& parent, const LabelSettings& s)
    : text_(upToZero(s.text)) {
  LabelOptions o = s.options;
  o.bounds = s.bounds;
  native_ = ui.createLabel(parent, o, text_);
}

void Label::setText(const Value& v) {
  text_ = upToZero(v.toText());
  native_->setText(text_);
}

void Label::setTextColor(const Value& rgb) {
  // The integer is taken as unsigned 0xRRGGBB, so 0xFF0000 is red.
  native_->setTextColor(Color::hex(uint32_t(rgb.toInt())));
}

}  // namespace el
