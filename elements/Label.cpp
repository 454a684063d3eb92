#include "elements/Label.h"

namespace el {

namespace {
std::string cutAtZero(std::string s) {
  size_t z = s.find('\0');
  if (z != std::string::npos) s.resize(z);
  return s;
}
}  // namespace

Label::Label(Toolkit& ui, NativeWindow& parent, const LabelSettings& s)
    : text_(cutAtZero(s.text)) {
  LabelOptions o = s.options;
  o.bounds = s.bounds;
  native_ = ui.createLabel(parent, o, text_);
}

void Label::setText(const Value& v) {
  text_ = cutAtZero(v.toText());
  native_->setText(text_);
}

}  // namespace el
