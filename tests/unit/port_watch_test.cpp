// The port watch: what a read of the port list gives, and how the system's
// device notices turn into reads on the fake clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text1251.h"
#include "serial/DeviceNotices.h"
#include "serial/PortWatch.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_ports.h"
#include "tests/fakes/fake_serial.h"

using namespace el;

namespace {

class PortWatchTest : public ::testing::Test {
 protected:
  PortWatchTest() {
    setEventsOn(true);
    watch->onList.connect([this](const Value& v) {
      lists.push_back(v.toText());
      listedAtMs.push_back(clock.nowMs());
    });
    watch->onChange.connect([this](const Value&) { changes.push_back(clock.nowMs()); });
    link(notices->onNotice, *watch, &PortWatch::noticed);
  }
  ~PortWatchTest() override { setEventsOn(false); }

  void ports(std::vector<std::string> names) {
    portList.values.emplace();
    for (const std::string& n : names) portList.add(n);
  }

  fake::FakeClock clock;
  fake::FakeToolkit ui{clock};
  fake::FakePortList portList;
  fake::FakePortDescriptions descriptions;
  fake::FakeDeviceWatch devices;
  std::unique_ptr<PortWatch> watch = std::make_unique<PortWatch>(ui, portList, descriptions);
  // The system's notices, linked to the watch as the main schema links them.
  std::unique_ptr<DeviceNotices> notices = std::make_unique<DeviceNotices>(devices);
  std::vector<std::string> lists;
  std::vector<double> listedAtMs;
  std::vector<double> changes;
};

}  // namespace

TEST_F(PortWatchTest, ARefreshListsTheCleanedNamesInOrderWithTheirDescriptions) {
  portList.values = std::vector<std::string>{"COM1", "COM3\r\n", "CNCA0", "COM3"};
  descriptions.descriptions = {
      {"com3", "USB-SERIAL CH340", "1A86", "7523"},  // letter case does not matter
      {"CNCA0", "  \t "},                             // blank: no description
      {"COM12", "a port not listed"},
  };
  watch->refresh();
  EXPECT_EQ(lists, (std::vector<std::string>{
                       "COM1\nCOM3\tUSB-SERIAL CH340 (USB 1A86:7523)\nCNCA0\nCOM3\tUSB-SERIAL CH340 (USB 1A86:7523)"}));
  EXPECT_TRUE(changes.empty());  // asked, not noticed
}

// The system may describe a port twice (two device entries, the name in
// another case): the first in its order is the port's, the later ones
// neither replace it nor add to it.
TEST_F(PortWatchTest, TheFirstDescriptionInTheSystemsOrderCounts) {
  ports({"COM3", "COM4"});
  descriptions.descriptions = {
      {"COM4", "first of COM4"}, {"com3", "first of COM3"}, {"COM3", "second of COM3"},
      {"COM4", "second of COM4"},
  };
  watch->refresh();
  EXPECT_EQ(lists, (std::vector<std::string>{"COM3\tfirst of COM3\nCOM4\tfirst of COM4"}));
}

TEST_F(PortWatchTest, DescriptionsThatAreLongOrNotTextStayOnTheirLine) {
  ports({"COM3", "COM4", "COM5"});
  descriptions.descriptions = {
      {"COM3", std::string(5000, 'x')},
      {"COM4", std::string("Bad\tline\nCOM9\0tail", 18)},
      {"COM5", "\x98\xff" + w1251(" Порт")},
  };
  watch->refresh();
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0], "COM3\t" + std::string(97, 'x') + "...\nCOM4\tBad line COM9\nCOM5\t\x98\xff" +
                          w1251(" Порт"));
}

TEST_F(PortWatchTest, AListThatCannotBeReadFiresNothingAnEmptyOneFiresTheEmptyText) {
  watch->refresh();  // no list to read
  EXPECT_TRUE(lists.empty());
  ports({});
  watch->refresh();
  EXPECT_EQ(lists, std::vector<std::string>{""});
}

TEST_F(PortWatchTest, ABurstOfNoticesIsReadOnceAtTheEndOfTheSettlingWait) {
  ports({"COM1"});
  devices.arrived("COM7");
  ui.runFor(100);
  ports({"COM1", "COM7"});
  devices.nodesChanged();
  devices.nodesChanged();
  EXPECT_TRUE(lists.empty());
  ui.runFor(PortWatch::kSettleMs - 100 - 1);
  EXPECT_TRUE(lists.empty());
  ui.runFor(2);
  EXPECT_EQ(lists, std::vector<std::string>{"COM1\nCOM7"});
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_EQ(descriptions.reads, 1);
  // The wait is over: nothing more comes without a new notice.
  ui.runFor(2000);
  EXPECT_EQ(lists.size(), 1u);
  EXPECT_EQ(ui.runningTimers(), 0);
  devices.removed("COM7");
  ports({"COM1"});
  ui.runFor(PortWatch::kSettleMs + 1);
  EXPECT_EQ(lists.back(), "COM1");
  EXPECT_EQ(changes.size(), 2u);
}

TEST_F(PortWatchTest, AFlappingPortCostsOneReadPerWaitAndItsLastStateIsListed) {
  ports({"COM1"});
  // A loose plug: COM7 comes and goes every 20 ms for two seconds.
  for (int i = 0; i < 100; ++i) {
    bool in = i % 2 == 0;
    ports(in ? std::vector<std::string>{"COM1", "COM7"} : std::vector<std::string>{"COM1"});
    if (in) devices.arrived("COM7");
    else devices.removed("COM7");
    ui.runFor(20);
  }
  double lastNoticeMs = clock.nowMs() - 20;
  ui.runFor(1000);
  EXPECT_LE(descriptions.reads, 2000 / int(PortWatch::kSettleMs) + 1);
  EXPECT_GE(descriptions.reads, 2000 / int(PortWatch::kSettleMs) - 1);
  EXPECT_EQ(lists.back(), "COM1");  // it ended unplugged
  EXPECT_LE(listedAtMs.back() - lastNoticeMs, PortWatch::kSettleMs + 1);
  for (size_t i = 1; i < listedAtMs.size(); ++i)
    EXPECT_GE(listedAtMs[i] - listedAtMs[i - 1], PortWatch::kSettleMs);
}

TEST_F(PortWatchTest, GoingAwayStopsWatchingAndWaiting) {
  ports({"COM1"});
  EXPECT_TRUE(devices.watched());
  devices.nodesChanged();
  EXPECT_EQ(ui.runningTimers(), 1);
  notices.reset();  // in the schema's order: made after the watch, gone before it
  watch.reset();
  EXPECT_FALSE(devices.watched());
  EXPECT_EQ(ui.runningTimers(), 0);
  devices.nodesChanged();  // nobody listens: no harm
  ui.runFor(1000);
  EXPECT_TRUE(lists.empty());
}

TEST_F(PortWatchTest, AReadPutOffUntilTheLoopIsFreeComesOnceAndNeverAfterTheWatchIsGone) {
  ui.deferIdle = true;
  ports({"COM1"});
  watch->refreshWhenIdle();
  EXPECT_TRUE(lists.empty());
  ui.runFor(1);
  EXPECT_EQ(lists, std::vector<std::string>{"COM1"});
  ui.runFor(1000);
  EXPECT_EQ(lists.size(), 1u);

  watch->refreshWhenIdle();
  watch.reset();
  ui.runFor(1);  // the watch is gone: nothing is read, nothing fires
  EXPECT_EQ(descriptions.reads, 1);
  EXPECT_EQ(lists.size(), 1u);
}
