/*
 * Wraps a native combo box: the constructor creates it with a pick callback that fires
 * onSelectedNote and then onSelect, and it forwards drop-down events. Items enter only through
 * append, which selects the first item of an empty list. syncItems reconciles the native list in
 * place against parsed lines, keeps the selected item and fires onSelectedNote afterwards. finish
 * runs the base tooltip step, then clears the list and loads the settings' items.
 */
#include "elements/ComboBox.h"

#include <utility>

namespace el {

namespace {
// "item" or "item\tnote" per line; empty items are skipped.
void parseLines(const std::string& text, std::vector<std::string>& items,
                std::vector<std::string>& notes) {
  size_t at = 0;
  // at <= size lets a last line with no trailing newline be read; a text ending in '\n' gives a
  // final empty item, which is skipped.
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    size_t tab = text.find('\t', at);
    // A tab past this line's end belongs to a later line, so the item runs to the line's end:
    // "a\nb\tc" gives item "a" with no note, then "b" with note "c".
    if (tab > end) tab = end;
    std::string item = upToZero(text.substr(at, tab - at));
    if (!item.empty()) {
      items.push_back(std::move(item));
      notes.push_back(tab < end ? upToZero(text.substr(tab + 1, end - tab - 1)) : std::string());
    }
    // After the last line, end + 1 passes the size and ends the loop.
    at = end + 1;
  }
}
}  // namespace

ComboBox::ComboBox(Toolkit& ui, NativeWindow& parent, const ComboBoxSettings& s)
    : items_(s.items), emptyHint_(s.emptyHint) {
  ControlOptions o = s.options;
  o.bounds = s.bounds;
  auto combo = ui.createComboBox(parent, o, [this](int index) {
    onSelectedNote.fire(selectedNote());
    onSelect.fire(Value::integer(index));
  });
  // The raw pointer is taken before the unique_ptr moves into native_, which owns the window from
  // then on.
  combo_ = combo.get();
  combo_->onDropDown([this] { onDropDown.fire(Value()); });
  if (!emptyHint_.empty()) combo_->setEmptyHint(emptyHint_);
  native_ = std::move(combo);
}

void ComboBox::addItem(const Value& v) { append(upToZero(v.toText()), ""); }

void ComboBox::append(const std::string& item, const std::string& note) {
  // Checked before adding, so only the item that fills an empty list gets select(0).
  bool first = combo_->itemCount() == 0;
  combo_->addItem(item);
  if (!note.empty()) combo_->setItemNote(combo_->itemCount() - 1, note);
  if (first) combo_->select(0);
}

void ComboBox::remove(int index) { combo_->removeItem(index); }

void ComboBox::syncItems(const Value& lines) {
  std::vector<std::string> fresh, freshNotes;
  parseLines(lines.toText(), fresh, freshNotes);
  // Each item takes the first fresh entry of its text not yet taken, so
  // repeated names neither pile up nor vanish. A taken entry is emptied:
  // fresh items are never empty, so it matches nothing more.
  for (int i = 0; i < combo_->itemCount();) {
    std::string text = combo_->itemText(i);
    size_t j = 0;
    while (j < fresh.size() && (text.empty() || fresh[j] != text)) ++j;
    if (j < fresh.size()) {
      fresh[j].clear();
      if (combo_->itemNote(i) != freshNotes[j]) combo_->setItemNote(i, freshNotes[j]);
      ++i;
    } else if (i == combo_->selectedIndex()) {
      ++i;
    } else {
      remove(i);  // the next item moves up to i
    }
  }
  // Entries still non-empty matched no item: items {a, b} with lines "b\nc\nc" keep b, remove a
  // unless it is selected, and append c twice.
  for (size_t j = 0; j < fresh.size(); ++j)
    if (!fresh[j].empty()) append(fresh[j], freshNotes[j]);
  onSelectedNote.fire(selectedNote());
}

Value ComboBox::selectedText() const {
  int i = combo_->selectedIndex();
  // An index outside the list, such as -1 with nothing selected, gives a null Value.
  if (i < 0 || i >= combo_->itemCount()) return Value();
  return Value::text(combo_->itemText(i));
}

Value ComboBox::selectedNote() const {
  // The empty list is checked first, so the hint is returned whatever the index says.
  if (empty()) return Value::text(emptyHint_);
  int i = combo_->selectedIndex();
  if (i < 0 || i >= combo_->itemCount()) return Value::text("");
  return Value::text(combo_->itemNote(i));
}

void ComboBox::finish() {
  Control::finish();
  // Cleared first, so the settings' items replace the list rather than adding to it.
  combo_->clear();
  for (const std::string& item : items_) addItem(Value::text(item));
}

}  // namespace el
