#include "elements/ComboBox.h"

namespace el {

namespace {
// A list item is a C string in the native list: it ends at a zero byte.
std::string cutAtZero(std::string s) {
  size_t z = s.find('\0');
  if (z != std::string::npos) s.resize(z);
  return s;
}
}  // namespace

ComboBox::ComboBox(Toolkit& ui, NativeWindow& parent, const ComboBoxSettings& s) : items_(s.items) {
  ControlOptions o = s.options;
  o.bounds = s.bounds;
  auto combo = ui.createComboBox(parent, o, [this](int index) { onSelect.fire(Value::integer(index)); });
  combo_ = combo.get();
  native_ = std::move(combo);
}

void ComboBox::addItem(const Value& v) {
  bool first = combo_->itemCount() == 0;
  combo_->addItem(cutAtZero(v.toText()));
  if (first) combo_->select(0);
}

Value ComboBox::selectedText() const {
  int i = combo_->selectedIndex();
  if (i < 0 || i >= combo_->itemCount()) return Value();
  return Value::text(combo_->itemText(i));
}

void ComboBox::finish() {
  Control::finish();
  combo_->clear();
  for (const std::string& item : items_) addItem(Value::text(item));
}

}  // namespace el
