// The editable drop-down list: what counts as the selection and when
// onSelect fires.
#include <gtest/gtest.h>

#include <vector>

#include "elements/ComboBox.h"
#include "tests/fakes/fake_platform.h"

using namespace el;

namespace {
class ComboBoxTest : public ::testing::Test {
 protected:
  ComboBoxTest() {
    setEventsOn(true);
    box.onSelect.connect([this](const Value& v) { selections.push_back(v); });
  }
  ~ComboBoxTest() override { setEventsOn(false); }
  fake::WindowRecord* record() { return ui.recordOf(box.native()); }

  fake::FakeClock clock;
  fake::FakeToolkit ui{clock};
  std::unique_ptr<NativeForm> parent = ui.createForm({}, nullptr, {});
  ComboBox box{ui, *parent, {{45, 9, 55, 21}, {}, {}}};
  std::vector<Value> selections;
};
}  // namespace

TEST_F(ComboBoxTest, TheFirstItemAddedBecomesTheSelectionWithoutOnSelect) {
  EXPECT_TRUE(box.selectedText().isNull());
  box.addItem(Value::text("COM3"));
  box.addItem(Value::text("COM1"));
  box.addItem(Value::integer(7));
  EXPECT_EQ(record()->items, (std::vector<std::string>{"COM3", "COM1", "7"}));
  EXPECT_EQ(box.selectedText(), Value::text("COM3"));
  EXPECT_EQ(record()->text, "COM3");  // shown in the edit field
  EXPECT_TRUE(selections.empty());
}

TEST_F(ComboBoxTest, OnlyTheUsersPickFiresOnSelectWithTheIndex) {
  box.addItem(Value::text("COM3"));
  box.addItem(Value::text("COM1"));
  ui.pick(record(), 1);
  EXPECT_EQ(selections, (std::vector<Value>{Value::integer(1)}));
  EXPECT_EQ(box.selectedText(), Value::text("COM1"));
}

TEST_F(ComboBoxTest, TypedTextIsNeverTheSelection) {
  box.addItem(Value::text("COM3"));
  ui.type(record(), "COM9");
  EXPECT_EQ(box.selectedText(), Value::text("COM3"));
  fake::FakeToolkit other{clock};
  auto form = other.createForm({}, nullptr, {});
  ComboBox empty{other, *form, {}};
  other.type(other.recordOf(empty.native()), "COM9");
  EXPECT_TRUE(empty.selectedText().isNull());
}

TEST_F(ComboBoxTest, AnItemEndsAtItsFirstZeroByte) {
  box.addItem(Value::text(std::string("COM5\0junk", 9)));
  EXPECT_EQ(box.selectedText(), Value::text("COM5"));
}

TEST_F(ComboBoxTest, TheFinishingPassLoadsTheInitialList) {
  ComboBox loaded{ui, *parent, {{0, 0, 10, 10}, {"A", "B"}, {}}};
  loaded.onSelect.connect([this](const Value& v) { selections.push_back(v); });
  fake::WindowRecord* r = ui.recordOf(loaded.native());
  r->items = {"stale"};
  loaded.finish();
  EXPECT_EQ(r->items, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(loaded.selectedText(), Value::text("A"));
  EXPECT_TRUE(selections.empty());

  ComboBox none{ui, *parent, {}};
  none.finish();
  EXPECT_TRUE(ui.recordOf(none.native())->items.empty());
  EXPECT_TRUE(none.selectedText().isNull());
}
