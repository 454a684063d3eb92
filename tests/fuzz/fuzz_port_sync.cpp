// Fuzzes the port box's refresh: a combo box element on the fake toolkit
// goes through a sequence of syncs with fresh lists, picks and typing.
// Input: a sequence of steps; the first byte's low two bits say which:
//   0, 1: a sync with the following bytes up to the next 0xFF as the list,
//         each byte one line: a name from a four-name alphabet (so repeats
//         come often), with a note when bit 2 is set, a note with a control
//         character when bit 3 is;
//   2:    a pick of item (next byte) modulo the count, when there are items;
//   3:    typed text in the edit field.
// Properties after every sync: the items are the fresh list's, as a
// multiset, plus at most the selected item kept; the items kept keep their
// order and come first, the new ones follow in the list's order; the
// selection and the edit field are as before (the first item and its text
// when the list was empty); every item's note is its entry's; no pick fires;
// and the same list again changes nothing.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "elements/ComboBox.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fuzz/fuzz_check.h"

using namespace el;

namespace {

const char* const kNames[] = {"COM1", "COM3", "CNCA0", "COM12"};

struct Entry {
  std::string name, note;
};

std::string linesOf(const std::vector<Entry>& list) {
  std::string text;
  for (const Entry& e : list) {
    if (!text.empty()) text += '\n';
    text += e.name;
    if (!e.note.empty()) text += '\t' + e.note;
  }
  return text;
}

void checkSync(fake::FakeToolkit& ui, ComboBox& box, const std::vector<Entry>& fresh, int& picks) {
  fake::WindowRecord* r = ui.recordOf(box.native());
  std::vector<std::string> before = r->items;
  int selected = r->selected;
  std::string edit = r->text;
  std::string selectedItem = selected >= 0 ? before[size_t(selected)] : std::string();
  int picksBefore = picks;

  box.syncItems(Value::text(linesOf(fresh)));
  const std::vector<std::string> after = r->items;

  // As multisets: the fresh names, plus the selected item at most once more.
  std::map<std::string, int> want, got;
  for (const Entry& e : fresh) ++want[e.name];
  for (const std::string& s : after) ++got[s];
  if (got != want) {
    CHECK(selected >= 0);
    ++want[selectedItem];
    CHECK(got == want);
  }
  // Kept items first, in their old order; then the new ones in list order.
  size_t kept = 0;
  for (size_t i = 0; i < before.size() && kept < after.size(); ++i)
    if (before[i] == after[kept]) ++kept;
  std::map<std::string, int> left;
  for (size_t i = 0; i < kept; ++i) ++left[after[i]];
  std::vector<std::string> appended;
  for (const Entry& e : fresh)
    if (left[e.name]-- <= 0) appended.push_back(e.name);
  CHECK(std::vector<std::string>(after.begin() + long(kept), after.end()) == appended);
  // Selection and edit field.
  if (before.empty()) {
    CHECK(after.empty() ? r->selected == -1 : r->selected == 0);
    if (!after.empty()) CHECK(r->text == after[0]);
  } else if (selected >= 0) {
    CHECK(r->selected >= 0 && after[size_t(r->selected)] == selectedItem);
    CHECK(r->text == edit);
  }
  // Notes: each item's is one its name was given with; the selected item,
  // which may have stayed without being given, may keep its own.
  CHECK(r->notes.size() == after.size());
  for (size_t i = 0; i < after.size(); ++i) {
    bool given = false, match = false;
    for (const Entry& e : fresh) {
      if (e.name != after[i]) continue;
      given = true;
      match = match || e.note == r->notes[i];
    }
    CHECK(!given || match || int(i) == r->selected);
  }
  CHECK(picks == picksBefore);
  // Idempotent.
  box.syncItems(Value::text(linesOf(fresh)));
  CHECK(r->items == after);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setEventsOn(true);
  fake::FakeClock clock;
  fake::FakeToolkit ui{clock};
  auto form = ui.createForm({}, nullptr, {});
  ComboBox box{ui, *form, {}};
  int picks = 0;
  box.onSelect.connect([&](const Value&) { ++picks; });
  fake::WindowRecord* r = ui.recordOf(box.native());

  size_t i = 0;
  while (i < size) {
    uint8_t step = data[i++];
    switch (step & 3) {
      case 0:
      case 1: {
        std::vector<Entry> fresh;
        while (i < size && data[i] != 0xFF && fresh.size() < 64) {
          uint8_t b = data[i++];
          Entry e{kNames[b & 3], ""};
          if (b & 4) e.note = "note " + std::to_string(b >> 4);
          if (b & 8) e.note += "\x01x";  // a control character a raw note might hold
          fresh.push_back(e);
        }
        ++i;
        // The element takes its notes cleaned: no tab, newline or zero byte.
        for (Entry& e : fresh)
          for (char& c : e.note)
            if (static_cast<unsigned char>(c) < 32) c = ' ';
        checkSync(ui, box, fresh, picks);
        break;
      }
      case 2:
        if (i < size && !r->items.empty()) {
          ui.pick(r, int(data[i] % r->items.size()));
          ++picks;
        }
        ++i;
        break;
      case 3:
        ui.type(r, "typed" + std::to_string(step));
        break;
    }
  }
  setEventsOn(false);
  return 0;
}
