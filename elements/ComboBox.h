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
  std::string emptyHint;           // what an empty list says (NativeComboBox::setEmptyHint)
  ControlOptions options;          // bounds in here are replaced by the ones above
};

class ComboBox : public Control {
 public:
  ComboBox(Toolkit& ui, NativeWindow& parent, const ComboBoxSettings& s);
  // Appends; the first item of an empty list also becomes the selection.
  void addItem(const Value& v);
  // Brings the list in line with a fresh one: a text of lines, each an item,
  // or an item, a tab and the note shown beside it in the dropped-down list.
  // New items are appended in the given order; items no longer given leave,
  // except the selected one; an item given twice counts twice. The
  // selection and the edit field stay as they are and onSelect does not
  // fire, except that an empty list's first new item becomes the selection,
  // as with addItem. Then onSelectedNote fires.
  void syncItems(const Value& lines);
  // The selected item's text; null when nothing is selected.
  Value selectedText() const;
  // The selected item's note; the empty text when it has none; while the
  // list is empty, the empty-list hint.
  Value selectedNote() const;
  bool empty() const { return combo_->itemCount() == 0; }
  // The finishing pass: the tooltip, then the initial list.
  void finish();
  EventPoint onSelect;        // the index of the item the user picked, from 0
  EventPoint onDropDown;      // the user opens the list; fires before it shows
  EventPoint onSelectedNote;  // selectedNote(), after each sync and each pick

 private:
  void append(const std::string& item, const std::string& note);
  void remove(int index);

  NativeComboBox* combo_;
  std::vector<std::string> items_;
  std::string emptyHint_;
};

}  // namespace el
