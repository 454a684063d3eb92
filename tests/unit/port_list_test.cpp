// The port box following the system's ports inside the main window: device
// notices and the drop-down read the list again; nothing of it picks or
// opens a port; descriptions show beside the names and in the tooltip.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/fakes/schema_rig.h"

using namespace el;
using fake::SchemaRig;

namespace {

class PortListTest : public ::testing::Test {
 protected:
  // What the system lists now; the devices behind the names stay as they are.
  void listed(std::vector<std::string> names) {
    rig.portList.values.emplace();
    for (const std::string& n : names) rig.portList.add(n);
  }
  void plugIn(const std::string& name) {
    rig.line.addPort(name);
    auto names = items();
    names.push_back(name);
    listed(names);
    rig.devices.arrived(name);
  }
  void settle() { rig.ui.runFor(PortWatch::kSettleMs + 1); }
  app::MainWindowSchema& start() {
    app::MainWindowSchema& s = rig.start();
    combo = rig.ui.recordOf(s.PortComboBox.native());
    return s;
  }
  std::vector<std::string> items() const { return combo->items; }
  int opens() const {
    return int(std::count_if(rig.line.log.begin(), rig.line.log.end(),
                             [](const std::string& e) { return e.rfind("open ", 0) == 0; }));
  }

  SchemaRig rig;
  fake::WindowRecord* combo = nullptr;
};

}  // namespace

TEST_F(PortListTest, APortPluggedInWhileTheListIsEmptyBecomesTheSelectionAndNothingOpens) {
  start();
  ASSERT_TRUE(items().empty());
  plugIn("COM5");
  EXPECT_TRUE(items().empty());  // the system's notices settle first
  settle();
  EXPECT_EQ(items(), std::vector<std::string>{"COM5"});
  EXPECT_EQ(combo->selected, 0);
  EXPECT_EQ(combo->text, "COM5");
  EXPECT_EQ(opens(), 0);
  // The port a search then opens is the new one.
  rig.click("Искать TX");
  EXPECT_EQ(rig.line.openName, "COM5");
}

TEST_F(PortListTest, APortPluggedInDuringASearchIsAppendedAndTheSearchGoesOnWhereItWas) {
  rig.ports({"COM3"});
  auto& s = start();
  rig.click("Искать TX");
  rig.ui.runFor(801);
  ASSERT_EQ(rig.line.bytesWritten.size(), 1u);
  plugIn("COM7");
  rig.ui.runFor(1600);
  EXPECT_EQ(items(), (std::vector<std::string>{"COM3", "COM7"}));
  EXPECT_EQ(combo->selected, 0);
  EXPECT_EQ(combo->text, "COM3");
  EXPECT_EQ(opens(), 1);
  EXPECT_EQ(rig.line.openName, "COM3");
  EXPECT_EQ(rig.line.bytesWritten.size(), 3u);  // not one tick lost
  EXPECT_TRUE(s.TxTimer.running());
}

TEST_F(PortListTest, TheSelectedPortStaysListedWhenItVanishesOthersLeave) {
  rig.ports({"COM1", "COM3", "COM4"});
  start();
  rig.ui.pick(combo, 1);  // COM3, opened
  listed({"COM4"});
  rig.devices.removed("COM3");
  rig.devices.removed("COM1");
  settle();
  EXPECT_EQ(items(), (std::vector<std::string>{"COM3", "COM4"}));
  EXPECT_EQ(combo->selected, 0);
  EXPECT_EQ(combo->text, "COM3");
  // Once the user picks another port, the vanished one goes at the next read.
  rig.click("Стоп");
  rig.ui.pick(combo, 1);
  listed({"COM4"});
  rig.devices.nodesChanged();
  settle();
  EXPECT_EQ(items(), std::vector<std::string>{"COM4"});
  EXPECT_EQ(combo->text, "COM4");
}

TEST_F(PortListTest, OpeningTheDropDownReadsTheListAtOnceWithoutANotice) {
  rig.ports({"COM3"});
  start();
  rig.line.addPort("COM8");
  listed({"COM3", "COM8"});  // as under Wine: no notice comes
  rig.ui.runFor(5000);
  EXPECT_EQ(items(), std::vector<std::string>{"COM3"});
  rig.ui.dropDown(combo);
  EXPECT_EQ(items(), (std::vector<std::string>{"COM3", "COM8"}));
  EXPECT_EQ(combo->text, "COM3");
  EXPECT_EQ(opens(), 0);
}

// A list that cannot be read keeps the current one; a list with no ports
// (on Windows the key goes with the last port) leaves the selected one alone.
TEST_F(PortListTest, AListThatCannotBeReadKeepsTheCurrentOneAnEmptyOneLeavesTheSelection) {
  rig.ports({"COM3", "COM4"});
  start();
  rig.portList.values.reset();
  rig.devices.nodesChanged();
  settle();
  rig.ui.dropDown(combo);
  EXPECT_EQ(items(), (std::vector<std::string>{"COM3", "COM4"}));
  EXPECT_EQ(combo->selected, 0);
  listed({});
  rig.devices.nodesChanged();
  settle();
  EXPECT_EQ(items(), std::vector<std::string>{"COM3"});
  EXPECT_EQ(combo->selected, 0);
  EXPECT_EQ(combo->text, "COM3");
}

TEST_F(PortListTest, DescriptionsShowBesideTheNamesAndAsThePortBoxTooltip) {
  rig.ports({"COM1", "COM3"});
  rig.descriptions.descriptions = {{"COM3", "USB-SERIAL CH340", "1A86", "7523"},
                                   {"COM1", "Communications Port"}};
  auto& s = start();
  EXPECT_EQ(items(), (std::vector<std::string>{"COM1", "COM3"}));  // bare names: what opening reads
  EXPECT_EQ(combo->notes,
            (std::vector<std::string>{"Communications Port", "USB-SERIAL CH340 (USB 1A86:7523)"}));
  EXPECT_EQ(combo->text, "COM1");
  EXPECT_EQ(combo->tooltip, "Communications Port");

  rig.ui.pick(combo, 1);
  EXPECT_EQ(rig.line.openName, "COM3");
  EXPECT_EQ(combo->tooltip, "USB-SERIAL CH340 (USB 1A86:7523)");

  // A failure takes the tooltip while it lasts; then the description is back.
  rig.click("Стоп");
  rig.line.busy.insert("COM3");
  rig.click("Искать TX");
  auto* label = rig.ui.recordOf(s.PortLabel.native());
  EXPECT_EQ(combo->tooltip, w1251("Не удалось открыть порт COM3: порт занят другой программой."));
  EXPECT_EQ(label->tooltip, combo->tooltip);
  rig.descriptions.descriptions[0] = {"COM3", "USB-SERIAL CH341"};
  rig.ui.dropDown(combo);
  EXPECT_EQ(combo->notes[1], "USB-SERIAL CH341");
  EXPECT_EQ(combo->tooltip, w1251("Не удалось открыть порт COM3: порт занят другой программой."));
  rig.click("Стоп");
  rig.line.busy.clear();
  rig.click("Искать TX");
  EXPECT_TRUE(label->tooltip.empty());
  EXPECT_EQ(combo->tooltip, "USB-SERIAL CH341");
}

TEST_F(PortListTest, WithoutDeviceInformationTheNamesAloneShow) {
  rig.ports({"COM1", "CNCA0"});
  start();
  EXPECT_EQ(items(), (std::vector<std::string>{"COM1", "CNCA0"}));
  EXPECT_EQ(combo->notes, (std::vector<std::string>{"", ""}));
  EXPECT_TRUE(combo->tooltip.empty());
}

TEST_F(PortListTest, HundredsOfPortsAndRepeatedNamesComeThroughOnceEach) {
  std::vector<std::string> names;
  for (int i = 1; i <= 300; ++i) names.push_back("COM" + std::to_string(i));
  names.push_back("COM2");  // listed twice by the system
  listed(names);
  start();
  EXPECT_EQ(items(), names);
  rig.devices.nodesChanged();
  settle();
  rig.ui.dropDown(combo);
  EXPECT_EQ(items(), names);
  EXPECT_EQ(opens(), 0);
}

// Where the loop runs idle work after the window has painted (the systems),
// the start-up read of the descriptions waits for it; the names do not.
TEST_F(PortListTest, TheStartUpDescriptionsComeOnceTheLoopIsFreeTheNamesAtOnce) {
  rig.ui.deferIdle = true;
  rig.ports({"COM1", "COM3"});
  rig.descriptions.descriptions = {{"COM3", "USB-SERIAL CH340 (USB 1A86:7523)"},
                                   {"COM1", "Communications Port"}};
  start();
  EXPECT_EQ(items(), (std::vector<std::string>{"COM1", "COM3"}));
  EXPECT_EQ(combo->text, "COM1");
  EXPECT_EQ(rig.descriptions.reads, 0);
  EXPECT_TRUE(combo->tooltip.empty());
  rig.ui.runFor(1);
  EXPECT_EQ(rig.descriptions.reads, 1);
  EXPECT_EQ(combo->notes,
            (std::vector<std::string>{"Communications Port", "USB-SERIAL CH340 (USB 1A86:7523)"}));
  EXPECT_EQ(combo->tooltip, "Communications Port");
  EXPECT_EQ(opens(), 0);
}

// A user quicker than the loop: the list opened, a port picked and a search
// started before the put-off read are what they are after it, and the read
// when it comes changes nothing of it.
TEST_F(PortListTest, ClicksBeforeThePutOffReadAreHandledAsAfterIt) {
  rig.ui.deferIdle = true;
  rig.ports({"COM1", "COM3"});
  rig.descriptions.descriptions = {{"COM3", "USB-SERIAL CH340 (USB 1A86:7523)"}};
  auto& s = start();
  rig.ui.dropDown(combo);
  EXPECT_EQ(combo->notes, (std::vector<std::string>{"", "USB-SERIAL CH340 (USB 1A86:7523)"}));
  rig.ui.pick(combo, 1);
  EXPECT_EQ(combo->tooltip, "USB-SERIAL CH340 (USB 1A86:7523)");
  rig.click("Искать TX");
  EXPECT_EQ(rig.line.openName, "COM3");
  rig.ui.runFor(801);
  EXPECT_EQ(items(), (std::vector<std::string>{"COM1", "COM3"}));
  EXPECT_EQ(combo->selected, 1);
  EXPECT_EQ(combo->tooltip, "USB-SERIAL CH340 (USB 1A86:7523)");
  EXPECT_EQ(opens(), 1);
  EXPECT_EQ(rig.line.bytesWritten.size(), 1u);
  EXPECT_TRUE(s.TxTimer.running());
}
