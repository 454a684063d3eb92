// The editable drop-down list: what counts as the selection and when
// onSelect fires.
#include <gtest/gtest.h>

#include <vector>

#include "elements/ComboBox.h"
#include "tests/fakes/fake_platform.h"

using namespace el;

namespace {
// Each test gets a fresh box inside a fake form. Event delivery is on for the fixture's whole
// life, and every value onSelect sends is collected in selections.
class ComboBoxTest : public ::testing::Test {
 protected:
  ComboBoxTest() {
    // Events are switched on before anything is built or connected, so the box's signals can reach
    // selections from the first step. The destructor pairs this by switching them off again.
    setEventsOn(true);
    box.onSelect.connect([this](const Value& v) { selections.push_back(v); });
  }
  ~ComboBoxTest() override { setEventsOn(false); }
  // The fake toolkit keeps a record for each native window. Tests read and write that record's
  // items, text and selected fields directly to see or stage what the user would see.
  fake::WindowRecord* record() { return ui.recordOf(box.native()); }

  // These members are built in the order they are declared. ui needs clock, parent is made by ui,
  // and box needs both, so moving a line above the one it uses breaks construction.
  fake::FakeClock clock;
  fake::FakeToolkit ui{clock};
  std::unique_ptr<NativeForm> parent = ui.createForm({}, nullptr, {});
  // The first braces are the box's rectangle and the second are the initial items. Both the items
  // and the third field are left empty here.
  ComboBox box{ui, *parent, {{45, 9, 55, 21}, {}, {}}};
  std::vector<Value> selections;
};
}  // namespace

// Adding items never fires onSelect. Only the first one added becomes the selection and fills the
// edit field. Non-text values go into the list as their text, so the integer 7 shows as "7".
TEST_F(ComboBoxTest, TheFirstItemAddedBecomesTheSelectionWithoutOnSelect) {
  // Before any item is added there is no selection, so the text is null rather than an empty
  // string.
  EXPECT_TRUE(box.selectedText().isNull());
  box.addItem(Value::text("COM3"));
  box.addItem(Value::text("COM1"));
  box.addItem(Value::integer(7));
  EXPECT_EQ(record()->items, (std::vector<std::string>{"COM3", "COM1", "7"}));
  EXPECT_EQ(box.selectedText(), Value::text("COM3"));
  EXPECT_EQ(record()->text, "COM3");  // shown in the edit field
  EXPECT_TRUE(selections.empty());
}

// ui.pick stands for the user choosing row 1 in the list. onSelect reports that row's index as an
// integer, not its text, while selectedText follows the new row.
TEST_F(ComboBoxTest, OnlyTheUsersPickFiresOnSelectWithTheIndex) {
  box.addItem(Value::text("COM3"));
  box.addItem(Value::text("COM1"));
  ui.pick(record(), 1);
  EXPECT_EQ(selections, (std::vector<Value>{Value::integer(1)}));
  EXPECT_EQ(box.selectedText(), Value::text("COM1"));
}

// Typing into the edit field never moves the selection. A box with items keeps its chosen item,
// and an empty box stays null.
TEST_F(ComboBoxTest, TypedTextIsNeverTheSelection) {
  box.addItem(Value::text("COM3"));
  ui.type(record(), "COM9");
  EXPECT_EQ(box.selectedText(), Value::text("COM3"));
  // The empty box gets its own toolkit and form, so the fixture's ui and its windows are not
  // touched.
  fake::FakeToolkit other{clock};
  auto form = other.createForm({}, nullptr, {});
  ComboBox empty{other, *form, {}};
  other.type(other.recordOf(empty.native()), "COM9");
  EXPECT_TRUE(empty.selectedText().isNull());
}

TEST_F(ComboBoxTest, AnItemEndsAtItsFirstZeroByte) {
  // The literal holds nine bytes: "COM5", a zero byte, then "junk". Only the part before the zero
  // byte becomes the item.
  box.addItem(Value::text(std::string("COM5\0junk", 9)));
  EXPECT_EQ(box.selectedText(), Value::text("COM5"));
}

// finish() puts the initial list into the native control. It replaces whatever the control held,
// selects the first entry and does not fire onSelect.
TEST_F(ComboBoxTest, TheFinishingPassLoadsTheInitialList) {
  ComboBox loaded{ui, *parent, {{0, 0, 10, 10}, {"A", "B"}, {}}};
  loaded.onSelect.connect([this](const Value& v) { selections.push_back(v); });
  fake::WindowRecord* r = ui.recordOf(loaded.native());
  // Planting a stale entry shows that finish() overwrites the native list rather than appending to
  // it.
  r->items = {"stale"};
  loaded.finish();
  EXPECT_EQ(r->items, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(loaded.selectedText(), Value::text("A"));
  EXPECT_TRUE(selections.empty());

  // With no initial items, finish() leaves the list empty and the selection null.
  ComboBox none{ui, *parent, {}};
  none.finish();
  EXPECT_TRUE(ui.recordOf(none.native())->items.empty());
  EXPECT_TRUE(none.selectedText().isNull());
}

namespace {
// One table row for the sync test. It gives the state to build before the call, the
// newline-separated list to pass, and the expected items, selected index and edit text afterwards.
struct SyncCase {
  const char* what;
  std::vector<std::string> items;  // before, each added in turn
  int selected;                    // before; -1 leaves what adding chose
  const char* typed;               // the edit field's text before, or null
  std::string lines;               // the fresh list
  std::vector<std::string> after;
  int selectedAfter;
  std::string textAfter;           // the edit field
};
}  // namespace

// syncItems merges a fresh list into the current one. Existing entries keep their order, new names
// are appended, and names no longer listed are dropped. The selected entry is always kept, even
// when it is missing from the new list. For example, COM3, COM1, COM4 with COM1 selected, synced
// with "COM4\nCOM7", gives COM1, COM4, COM7 with index 0 selected.
TEST_F(ComboBoxTest, SyncAppendsNewItemsDropsVanishedOnesButKeepsTheSelectionAndTheEditField) {
  const SyncCase cases[] = {
      {"empty list: the first new item is selected", {}, -1, nullptr, "COM3\nCOM1",
       {"COM3", "COM1"}, 0, "COM3"},
      {"empty list with typed text: as at start-up", {}, -1, "COM9", "COM5", {"COM5"}, 0, "COM5"},
      {"new items go to the end, the order stays", {"COM3", "COM1"}, 1, nullptr,
       "COM4\nCOM1\nCOM3", {"COM3", "COM1", "COM4"}, 1, "COM1"},
      {"vanished items leave", {"COM3", "COM1", "COM4"}, 2, nullptr, "COM4",
       {"COM4"}, 0, "COM4"},
      {"the selected item stays though it vanished", {"COM3", "COM1", "COM4"}, 1, nullptr,
       "COM4\nCOM7", {"COM1", "COM4", "COM7"}, 0, "COM1"},
      {"an empty list given: only the selection stays", {"COM3", "COM1"}, 1, nullptr, "",
       {"COM1"}, 0, "COM1"},
      {"typed text stays", {"COM3"}, 0, "COM9", "COM3\nCOM5", {"COM3", "COM5"}, 0, "COM9"},
      {"the same list changes nothing, repeats included", {"COM3", "COM1", "COM3"}, 2, nullptr,
       "COM3\nCOM1\nCOM3", {"COM3", "COM1", "COM3"}, 2, "COM3"},
      {"a repeat more", {"COM3", "COM1"}, 0, nullptr, "COM3\nCOM3\nCOM1",
       {"COM3", "COM1", "COM3"}, 0, "COM3"},
      {"a repeat less: the selected one stays", {"COM3", "COM3"}, 1, nullptr, "COM3",
       {"COM3", "COM3"}, 1, "COM3"},
      {"empty lines and a zero byte", {}, -1, nullptr, std::string("\n\nCOM2\0x\n\n", 11),
       {"COM2"}, 0, "COM2"},
  };
  // Each case builds its own box on the fixture's ui and parent, so no case sees another's items.
  for (const SyncCase& c : cases) {
    SCOPED_TRACE(c.what);
    ComboBox box{ui, *parent, {}};
    fake::WindowRecord* r = ui.recordOf(box.native());
    std::vector<Value> picks;
    box.onSelect.connect([&](const Value& v) { picks.push_back(v); });
    for (const std::string& item : c.items) box.addItem(Value::text(item));
    // The staged selection is written straight into the fake record, so it does not go through
    // pick and fires nothing. With -1, the row keeps whatever adding the items chose.
    if (c.selected >= 0) {
      r->selected = c.selected;
      r->text = r->items[size_t(c.selected)];
    }
    // Typing after the selection is staged makes the edit field differ from the selected item. The
    // "typed text stays" row then shows that syncItems leaves the field alone.
    if (c.typed) ui.type(r, c.typed);
    box.syncItems(Value::text(c.lines));
    EXPECT_EQ(r->items, c.after);
    EXPECT_EQ(r->selected, c.selectedAfter);
    EXPECT_EQ(r->text, c.textAfter);
    // Syncing never fires onSelect, not even when the selected entry's index changes.
    EXPECT_TRUE(picks.empty());
    // Idempotent: the same list again changes nothing.
    box.syncItems(Value::text(c.lines));
    EXPECT_EQ(r->items, c.after);
    EXPECT_EQ(r->selected, c.selectedAfter);
  }
}

// A tab splits each line of the list into the item name and a note. The notes vector runs parallel
// to the items, with "" for a line that has none. onSelectedNote sends the note of the selected
// item whenever that note is set or the selection moves.
TEST_F(ComboBoxTest, NotesShowBesideTheItemsWhileTheItemTextStaysTheBareName) {
  std::vector<Value> notes;
  box.onSelectedNote.connect([&](const Value& v) { notes.push_back(v); });
  box.syncItems(Value::text("COM3\tUSB-SERIAL CH340 (USB 1A86:7523)\nCOM1"));
  EXPECT_EQ(record()->items, (std::vector<std::string>{"COM3", "COM1"}));
  EXPECT_EQ(record()->notes, (std::vector<std::string>{"USB-SERIAL CH340 (USB 1A86:7523)", ""}));
  EXPECT_EQ(record()->text, "COM3");
  EXPECT_EQ(box.selectedText(), Value::text("COM3"));
  // The first sync selects COM3, so its note is sent once.
  EXPECT_EQ(notes, (std::vector<Value>{Value::text("USB-SERIAL CH340 (USB 1A86:7523)")}));

  // A note changes with the next list; it follows its item when others leave.
  box.syncItems(Value::text("COM1\tCommunications Port\nCOM3\tCH340"));
  // The notes are rebuilt from the new list and stay matched to their items. COM3 is still first
  // here, so its new note is first.
  EXPECT_EQ(record()->notes, (std::vector<std::string>{"CH340", "Communications Port"}));
  ui.pick(record(), 1);
  EXPECT_EQ(notes.back(), Value::text("Communications Port"));
  // COM3 is not selected now, since the pick above chose COM1, so it is dropped. COM1 moves to
  // index 0 with its note.
  box.syncItems(Value::text("COM1\tCommunications Port"));
  EXPECT_EQ(record()->items, (std::vector<std::string>{"COM1"}));
  EXPECT_EQ(record()->notes, (std::vector<std::string>{"Communications Port"}));
  EXPECT_EQ(box.selectedNote(), Value::text("Communications Port"));
  // Only the user's pick reached onSelect. None of the three syncs added an entry.
  EXPECT_EQ(selections, (std::vector<Value>{Value::integer(1)}));
}

// onDropDown fires when the user opens the list and before any choice. A handler may call
// syncItems inside it to refresh the entries, and this neither picks anything nor fires onSelect.
TEST_F(ComboBoxTest, OpeningTheListFiresOnDropDownAndNoPick) {
  int opened = 0;
  box.onDropDown.connect([&](const Value&) {
    ++opened;
    box.syncItems(Value::text("COM3\nCOM4"));
  });
  box.addItem(Value::text("COM3"));
  ui.dropDown(record());
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(record()->items, (std::vector<std::string>{"COM3", "COM4"}));
  EXPECT_TRUE(selections.empty());
}
