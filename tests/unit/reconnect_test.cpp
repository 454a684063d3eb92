// A loose plug during a search, through the whole main schema on the fake
// clock: the searched port vanishes and comes back, with the system's
// notices (as on Windows) or without them (as under Wine), and the search
// goes on by itself on that same port and no other.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/fakes/schema_rig.h"

using namespace el;
using fake::SchemaRig;

namespace {

class ReconnectTest : public ::testing::Test {
 protected:
  ReconnectTest() { rig.ports({"COM3", "COM4"}); }

  // The device behind a port goes or comes; the system lists it or not.
  void unplug(const std::string& name, bool notice) {
    rig.line.unplug(name);
    list();
    if (notice) rig.devices.removed(name);
  }
  void plugIn(const std::string& name, bool notice) {
    rig.line.addPort(name);
    list();
    if (notice) rig.devices.arrived(name);
  }
  void list() {
    rig.portList.values.emplace();
    for (const char* n : {"COM3", "COM4"})
      if (rig.line.ports.count(n)) rig.portList.add(n);
  }
  std::vector<std::string> opens() const {
    std::vector<std::string> out;
    for (const std::string& e : rig.line.log)
      if (e.rfind("open ", 0) == 0) out.push_back(e.substr(5));
    return out;
  }
  bool labelRed() { return rig.ui.recordOf(rig.schema->PortLabel.native())->textColor == serial::kFailedColor; }
  size_t writes() const { return rig.line.bytesWritten.size(); }
  app::MainWindowSchema& start() {
    auto& s = rig.start();
    // Noted on the way to the label, which still shows it.
    s.SerialPort.onOpened.connect([this](const Value& v) {
      openedAtMs = rig.clock.nowMs();
      rig.schema->PortFailureShow.clearFailure(v);
    });
    return s;
  }
  // Runs until the port has been opened again; how long after now, in ms.
  double untilOpen(double limitMs) {
    double start = rig.clock.nowMs();
    openedAtMs = -1;
    while (openedAtMs < 0 && rig.clock.nowMs() - start < limitMs) rig.ui.runFor(1);
    return openedAtMs < 0 ? limitMs : openedAtMs - start;
  }
  double openedAtMs = -1;
  // The TX search ticks every 800 ms from its click at 0; a tick that writes
  // holds the thread 540 ms (the block's 339 ms on the line, then the 200 ms
  // wait before the read), one that cannot write 200 ms.
  void runUntil(double ms) { rig.ui.runFor(ms - rig.clock.nowMs()); }

  SchemaRig rig;
};

}  // namespace

TEST_F(ReconnectTest, TxSearchGoesOnWithinOneTickOfThePortsReturnWithoutANotice) {
  auto& s = start();
  rig.click("Искать TX");
  runUntil(1400);
  ASSERT_EQ(writes(), 1u);
  unplug("COM3", false);
  runUntil(3300);  // the ticks at 1600 and 2400 find it away
  EXPECT_EQ(writes(), 1u);
  EXPECT_TRUE(labelRed());
  EXPECT_TRUE(s.TxTimer.running());
  plugIn("COM3", false);
  EXPECT_LE(untilOpen(2000), 800.0);  // the tick at 4000 opens it again
  EXPECT_FALSE(labelRed());
  runUntil(4600);
  EXPECT_EQ(writes(), 2u);
  EXPECT_EQ(rig.line.bytesWritten.back().size(), 325u);
  runUntil(6200);
  EXPECT_EQ(writes(), 4u);
  EXPECT_EQ(opens(), std::vector<std::string>(opens().size(), "COM3"));
}

TEST_F(ReconnectTest, WithTheSystemsNoticesThePortIsOpenAgainBeforeTheNextTick) {
  start();
  rig.click("Искать TX");
  runUntil(1400);
  unplug("COM3", true);
  runUntil(2500);  // the ticks at 1600 and 2400 find it away
  EXPECT_TRUE(labelRed());
  EXPECT_FALSE(rig.line.isOpen());
  plugIn("COM3", true);  // at 2600, when the tick at 2400 is done
  rig.ui.runFor(PortWatch::kSettleMs - 1);
  EXPECT_FALSE(rig.line.isOpen());
  rig.ui.runFor(2);
  EXPECT_TRUE(rig.line.isOpen());
  EXPECT_EQ(rig.line.openName, "COM3");
  EXPECT_FALSE(labelRed());
  EXPECT_EQ(writes(), 1u);  // the search's own tick writes next, at 3200
  runUntil(3600);
  EXPECT_EQ(writes(), 2u);
  EXPECT_EQ(opens(), std::vector<std::string>(opens().size(), "COM3"));
}

TEST_F(ReconnectTest, RxSearchWithAnEchoMovesTheNeedleAgainWithoutAClick) {
  auto& s = start();
  rig.line.loopback = true;
  rig.click("Искать RX");
  rig.ui.runFor(1500);
  ASSERT_TRUE(s.GaugeTimer.running());
  unplug("COM3", false);
  rig.ui.runFor(1000);
  EXPECT_EQ(rig.needle(), 0);
  EXPECT_FALSE(s.GaugeTimer.running());
  EXPECT_TRUE(labelRed());
  plugIn("COM3", false);
  // One RX tick: an 80 ms timer behind a 200 ms wait and the probe's write.
  EXPECT_LE(untilOpen(2000), 300.0);
  EXPECT_FALSE(labelRed());
  std::vector<int> after = rig.needleSteps(1500);
  EXPECT_GT(*std::max_element(after.begin(), after.end()), 0);
  EXPECT_TRUE(s.GaugeTimer.running());
  EXPECT_EQ(opens(), std::vector<std::string>(opens().size(), "COM3"));
}

TEST_F(ReconnectTest, AFlappingPortIsTriedAtMostAtTicksAndSettledNoticesThenWorks) {
  auto& s = start();
  rig.line.loopback = true;
  rig.click("Искать RX");
  rig.ui.runFor(1500);
  rig.line.clearLog();
  // A loose plug: the device comes and goes every 20 ms for two seconds,
  // each time with the system's notice.
  double start = rig.clock.nowMs();
  for (int i = 0; rig.clock.nowMs() - start < 2000; ++i) {
    if (i % 2 == 0) unplug("COM3", true);
    else plugIn("COM3", true);
    rig.ui.runFor(20);
  }
  plugIn("COM3", true);
  double seconds = (rig.clock.nowMs() - start) / 1000;
  // Each RX tick reads and writes once; each settled burst of notices is one more try.
  double ticks = seconds * 1000 / 280 + 1, waits = seconds * 1000 / PortWatch::kSettleMs + 1;
  EXPECT_LE(double(opens().size()), 2 * ticks + waits);
  rig.ui.runFor(1000);
  EXPECT_TRUE(rig.line.isOpen());
  EXPECT_FALSE(labelRed());
  std::vector<int> after = rig.needleSteps(1500);
  EXPECT_GT(*std::max_element(after.begin(), after.end()), 0);
  EXPECT_TRUE(s.RxTimer.running());
  EXPECT_EQ(opens(), std::vector<std::string>(opens().size(), "COM3"));
}

TEST_F(ReconnectTest, StopEndsTheWaiting) {
  start();
  rig.click("Искать TX");
  rig.ui.runFor(801);
  unplug("COM3", true);
  rig.ui.runFor(1000);
  rig.click("Стоп");
  rig.line.clearLog();
  plugIn("COM3", true);
  rig.ui.runFor(3000);
  EXPECT_TRUE(opens().empty());
  EXPECT_FALSE(rig.line.isOpen());
}

TEST_F(ReconnectTest, PickingAnotherPortEndsTheWaitingAndTheSearchGoesOnThere) {
  start();
  rig.click("Искать TX");
  runUntil(1400);
  unplug("COM3", true);
  runUntil(2000);
  auto* combo = rig.ui.recordOf(rig.schema->PortComboBox.native());
  ASSERT_EQ(combo->items, (std::vector<std::string>{"COM3", "COM4"}));  // the selected one stays
  rig.ui.pick(combo, 1);
  EXPECT_EQ(rig.line.openName, "COM4");
  EXPECT_FALSE(labelRed());
  rig.line.clearLog();
  plugIn("COM3", true);
  runUntil(4700);
  EXPECT_EQ(opens(), std::vector<std::string>{});
  EXPECT_EQ(rig.line.openName, "COM4");
  EXPECT_EQ(writes(), 4u);  // the tick at 800 on COM3, those at 2400, 3200 and 4000 on COM4
}

TEST_F(ReconnectTest, APortBackButBusyIsTriedOnlyAtTheSearchsTicks) {
  start();
  rig.click("Искать TX");
  runUntil(1400);
  unplug("COM3", true);
  runUntil(2000);
  rig.line.busy.insert("COM3");
  plugIn("COM3", true);
  rig.line.clearLog();
  // Notices keep coming, ten a second, for four seconds; each tick tries
  // once to write and once to read.
  double start = rig.clock.nowMs();
  while (rig.clock.nowMs() - start < 4000) {
    rig.devices.nodesChanged();
    rig.ui.runFor(100);
  }
  size_t ticks = size_t((rig.clock.nowMs() - start) / 800) + 1;
  EXPECT_LE(opens().size(), 2 * ticks + 1);  // and the first notice's
  EXPECT_GE(opens().size(), ticks - 1);
  auto* label = rig.ui.recordOf(rig.schema->PortLabel.native());
  EXPECT_EQ(label->tooltip, w1251("Не удалось открыть порт COM3: порт занят другой программой."));
  rig.line.busy.clear();
  EXPECT_LE(untilOpen(1000), 800.0);
  EXPECT_FALSE(labelRed());
}
