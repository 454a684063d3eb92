// An editable drop-down list (an edit field over an unsorted list). Only
// list items count as the selection: text typed into the edit field is
// never returned. onSelect follows the user's changes, not the program's.
#pragma once
#include <string>
#include <vector>

#include "elements/Control.h"
#include "elements/runtime.h"

namespace el {

struct ComboBoxSettings {
  Rect bounds;
  std::vector<std::string> items;  // the list loaded in the finishing pass
  ControlOptions options;          // bounds in here are replaced by the ones above
};

class ComboBox : public Control {
 public:
  ComboBox(Toolkit& ui, NativeWindow& parent, const ComboBoxSettings& s);
  // Appends; the first item of an empty list also becomes the selection.
  void addItem(const Value& v);
  // The selected item's text; null when nothing is selected.
  Value selectedText() const;
  // The finishing pass: the tooltip, then the initial list.
  void finish();
  EventPoint onSelect;  // the index of the item the user picked, from 0

 private:
  NativeComboBox* combo_;
  std::vector<std::string> items_;
};

}  // namespace el
