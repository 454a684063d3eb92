// The serial port element against the recording fake device: the open
// sequence and its failures, the closed-port rules, the data conversions,
// the bounded waits and the failures it reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "elements/ComAsync.h"
#include "serial/line_settings.h"
#include "tests/fakes/fake_serial.h"

using namespace el;
using fake::FakeSerial;
using Step = FakeSerial::Step;
using Log = std::vector<std::string>;
using serial::lineSettings;

namespace {

const Log kOpenSteps = {"createFile \\\\.\\COM3", "getCommState", "purge 15",
                        "setupComm 4096 4096", "setCommState", "setCommTimeouts", "setCommMask 0"};

class ComAsyncTest : public ::testing::Test {
 protected:
  ComAsyncTest() {
    setEventsOn(true);
    device.addPort("COM3");
    device.addPort("COM4");
    device.addPort("COM1");
    port.port.connect([this] { return selected; });
    port.onRead.connect([this](const Value& v) { reads.push_back(v); });
    port.onPortFound.connect([this](const Value& v) { found.push_back(v.toText()); });
    port.onFailure = [this](const PortFailure& f) { failures.push_back(f); };
    port.onOpened = [this] { ++opened; };
  }
  ~ComAsyncTest() override { setEventsOn(false); }

  void openOn(const std::string& name) {
    selected = Value::text(name);
    port.open();
  }

  fake::FakeClock clock;
  FakeSerial device{&clock};
  fake::FakeRegistry registry;
  ComAsync port{device, registry, lineSettings()};
  Value selected = Value::text("COM3");
  std::vector<Value> reads;
  std::vector<std::string> found;
  std::vector<PortFailure> failures;
  int opened = 0;
};

}  // namespace

TEST_F(ComAsyncTest, OpenRunsEverySetUpStepInOrderAndSetsTheWholeLine) {
  port.open();
  EXPECT_EQ(device.log, kOpenSteps);
  EXPECT_TRUE(port.isOpen());
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(failures.empty());

  const CommState& d = device.setState;
  CommState driver = FakeSerial::defaultDriverState();
  EXPECT_EQ(d.length, 28u);
  EXPECT_EQ(d.baudRate, 9600u);
  EXPECT_EQ(d.flags, 0x1011u);  // fBinary, DTR enabled, RTS enabled; nothing else
  EXPECT_EQ(d.xonLim, 1024);
  EXPECT_EQ(d.xoffLim, 1024);
  EXPECT_EQ(d.byteSize, 8);
  EXPECT_EQ(d.parity, kNoParity);
  EXPECT_EQ(d.stopBits, kOneStopBit);
  EXPECT_EQ(d.xonChar, 17);
  EXPECT_EQ(d.xoffChar, 19);
  EXPECT_EQ(d.evtChar, 0);
  // What the channel does not set stays as the driver reported it.
  EXPECT_EQ(d.errorChar, driver.errorChar);
  EXPECT_EQ(d.eofChar, driver.eofChar);
  EXPECT_EQ(device.timeouts.readInterval, 0xFFFFFFFFu);
  EXPECT_EQ(device.timeouts.readTotalMultiplier, 0u);
  EXPECT_EQ(device.timeouts.readTotalConstant, 0u);
  EXPECT_EQ(device.timeouts.writeTotalMultiplier, 100u);
  EXPECT_EQ(device.timeouts.writeTotalConstant, 1000u);
  EXPECT_EQ(device.mask, 0u);
}

TEST_F(ComAsyncTest, AFailingSetUpStepClosesTheHandleAndLeavesThePortClosed) {
  struct Case {
    Step step;
    size_t callsMade;  // how far the sequence got, the failing call included
  } cases[] = {
      {Step::CreateFile, 1}, {Step::GetCommState, 2}, {Step::Purge, 3},       {Step::SetupComm, 4},
      {Step::SetCommState, 5}, {Step::SetCommTimeouts, 6}, {Step::SetCommMask, 7},
  };
  for (const Case& c : cases) {
    FakeSerial dev;
    dev.addPort("COM3");
    dev.fail(c.step, 31);
    ComAsync p(dev, registry, lineSettings());
    p.port.connect([] { return Value::text("COM3"); });
    std::vector<PortFailure> seen;
    p.onFailure = [&](const PortFailure& f) { seen.push_back(f); };
    int reads = 0;
    p.onRead.connect([&](const Value&) { ++reads; });

    p.open();
    Log expected(kOpenSteps.begin(), kOpenSteps.begin() + c.callsMade);
    if (c.step != Step::CreateFile) expected.push_back("close");  // the handle is never left open
    EXPECT_EQ(dev.log, expected) << c.callsMade;
    EXPECT_FALSE(p.isOpen());
    EXPECT_FALSE(dev.isOpen());
    ASSERT_EQ(seen.size(), 1u) << c.callsMade;
    EXPECT_EQ(seen[0].op, PortFailure::Op::Open);
    EXPECT_EQ(seen[0].port, "COM3");
    EXPECT_EQ(seen[0].error, 31u);

    // Still closed: nothing reaches the device, read fires nothing.
    dev.clearLog();
    dev.failures.clear();
    p.write(Value::text("12345"));
    p.read(Value::integer(100));
    p.purgeInput();
    p.close();
    EXPECT_TRUE(dev.log.empty());
    EXPECT_EQ(reads, 0);
  }
}

TEST_F(ComAsyncTest, AMissingOrBusyPortIsReportedAndTheNextOpenTriesAgain) {
  device.busy.insert("\\\\.\\COM4");
  openOn("COM9");
  openOn("COM4");
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].error, syserr::kFileNotFound);
  EXPECT_EQ(failures[0].port, "COM9");
  EXPECT_EQ(failures[1].error, syserr::kAccessDenied);
  EXPECT_FALSE(port.isOpen());
  openOn("COM3");
  EXPECT_TRUE(port.isOpen());
  EXPECT_EQ(opened, 1);
}

TEST_F(ComAsyncTest, OpenWhileOpenKeepsThePortItWasOpenedOn) {
  openOn("COM3");
  device.clearLog();
  openOn("COM4");
  EXPECT_TRUE(device.log.empty());
  EXPECT_EQ(device.openPath, "\\\\.\\COM3");
  port.close();
  openOn("COM4");
  EXPECT_EQ(device.openPath, "\\\\.\\COM4");
}

TEST_F(ComAsyncTest, ThePortNameComesThroughTheDataPointOrElseTheDefault) {
  selected = Value();  // nothing selected: port 1
  port.open();
  EXPECT_EQ(device.openPath, "\\\\.\\COM1");
  port.close();
  openOn("CNCA0");  // not a COM name: opened as itself, so it is not found
  EXPECT_EQ(device.log.back(), "createFile \\\\.\\CNCA0");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].port, "CNCA0");

  FakeSerial dev;
  dev.addPort("COM1");
  ComAsync unlinked(dev, registry, lineSettings());  // default name "Com1"
  unlinked.open();
  EXPECT_EQ(dev.openPath, "\\\\.\\COM1");
  EXPECT_TRUE(unlinked.isOpen());
}

TEST_F(ComAsyncTest, OnAClosedPortEveryOperationButOpenDoesNothing) {
  port.close();
  port.write(Value::text("12345"));
  port.read(Value::integer(100));
  port.purgeInput();
  EXPECT_TRUE(device.log.empty());
  EXPECT_TRUE(reads.empty());

  port.open();
  device.clearLog();
  port.close();
  port.close();  // the second close in a row does nothing
  EXPECT_EQ(device.log, (Log{"purge 15", "close"}));
  EXPECT_FALSE(port.isOpen());
}

TEST_F(ComAsyncTest, WriteSendsTextsWholeIntegersAsDigitsAndNullAsNothing) {
  port.open();
  std::string block(325, '\0');
  port.write(Value::text(block));
  port.write(Value::text("12345"));
  port.write(Value::integer(-42));
  port.write(Value());
  port.write(Value::text(""));
  EXPECT_EQ(device.bytesWritten, (std::vector<std::string>{block, "12345", "-42"}));
  // Each wait is bounded by the write time-out plus a margin.
  EXPECT_EQ(device.waitBounds, (std::vector<uint32_t>{1000 + 32500 + 1000, 1000 + 500 + 1000,
                                                      1000 + 300 + 1000}));
  EXPECT_TRUE(failures.empty());
}

TEST_F(ComAsyncTest, AWriteHoldsTheThreadForItsTimeOnTheLine) {
  port.open();
  double before = clock.nowMs();
  port.write(Value::text(std::string(325, '\0')));
  EXPECT_NEAR(clock.nowMs() - before, 338.5, 1.0);  // 10 bit-times a byte at 9600 baud
  before = clock.nowMs();
  port.read(Value::integer(100));
  EXPECT_LT(clock.nowMs() - before, 1.0);  // a read never waits for data
}

TEST_F(ComAsyncTest, ReadTakesOnlyWhatIsWaitingUpToTheCount) {
  port.open();
  std::string zeros("\0a\0", 3);
  struct Case {
    std::string arrived;
    Value count;
    std::vector<std::string> results;  // of reads in a row with the same count
  } cases[] = {
      {"1234567", Value::integer(100), {"1234567", ""}},
      {std::string(150, 'x'), Value::integer(100), {std::string(100, 'x'), std::string(50, 'x'), ""}},
      {"12345", Value::text("100"), {"12345"}},
      {"12345", Value::text("3abc"), {"123", "45"}},
      {"12345", Value::text("+2"), {"12", "34", "5"}},
      {"12345", Value::text("abc"), {"", ""}},  // no digits: count 0
      {"12345", Value(), {""}},                 // null: count 0
      {"12345", Value::integer(-5), {""}},
      {zeros, Value::integer(100), {zeros}},  // zero bytes are data
      {"", Value::integer(100), {""}},
  };
  for (const Case& c : cases) {
    device.input.clear();
    device.deliver(c.arrived);
    reads.clear();
    device.clearLog();
    for (size_t i = 0; i < c.results.size(); ++i) port.read(c.count);
    std::vector<std::string> got;
    for (const Value& v : reads) {
      EXPECT_EQ(v.kind(), Value::Kind::Text);
      got.push_back(v.toText());
    }
    EXPECT_EQ(got, c.results) << c.count.toText();
    // The device is never asked for more than is waiting, nor for nothing.
    size_t left = c.arrived.size();
    for (const std::string& entry : device.log) {
      if (entry.rfind("read ", 0) != 0) continue;
      size_t n = std::stoul(entry.substr(5));
      EXPECT_GT(n, 0u);
      EXPECT_LE(n, left) << entry;
      left -= std::min(n, left);
    }
  }
  EXPECT_TRUE(failures.empty());
}

TEST_F(ComAsyncTest, PurgeInputDropsWhatHasArrived) {
  port.open();
  device.deliver("12345");
  device.clearLog();
  port.purgeInput();
  EXPECT_EQ(device.log, (Log{"purge 8"}));
  port.read(Value::integer(100));
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0], Value::text(""));
}

TEST_F(ComAsyncTest, LoopedWritesComeBackInOrder) {
  device.loopback = true;
  port.open();
  port.write(Value::text("12345"));
  port.write(Value::integer(6));
  port.read(Value::integer(100));
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0], Value::text("123456"));
}

TEST_F(ComAsyncTest, AFailedWriteIsReportedAndThePortStaysOpen) {
  struct Case {
    IoStatus how;
    uint32_t error;
    bool timedOut;
  } cases[] = {
      {IoStatus::StartFailed, syserr::kBadCommand, false},
      {IoStatus::WaitFailed, syserr::kGenFailure, false},
      {IoStatus::TimedOut, syserr::kTimeout, true},
  };
  port.open();
  for (const Case& c : cases) {
    failures.clear();
    device.fail(Step::Write, c.error, c.how);
    port.write(Value::text("12345"));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].op, PortFailure::Op::Write);
    EXPECT_EQ(failures[0].error, c.error);
    EXPECT_EQ(failures[0].timedOut, c.timedOut);
    EXPECT_EQ(failures[0].port, "COM3");
    EXPECT_TRUE(port.isOpen());
  }
  device.failures.clear();
  device.clearLog();
  port.close();
  EXPECT_EQ(device.log, (Log{"purge 15", "close"}));
}

namespace {
// A device whose driver gives up on a write after part of it.
class ShortWrites : public FakeSerial {
 public:
  IoResult write(const std::string& bytes, uint32_t timeoutMs) override {
    IoResult r = FakeSerial::write(bytes, timeoutMs);
    r.count /= 2;
    return r;
  }
};
}  // namespace

TEST_F(ComAsyncTest, AWriteTheDriverEndedEarlyCountsAsTimedOut) {
  ShortWrites dev;
  dev.addPort("COM1");
  ComAsync p(dev, registry, lineSettings());
  std::vector<PortFailure> seen;
  p.onFailure = [&](const PortFailure& f) { seen.push_back(f); };
  p.open();
  p.write(Value::text(std::string(325, '\0')));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].timedOut);
}

// However the read fails on the open port, it reads as nothing arrived, so
// the echo detection behind onRead sees a mismatch.
TEST_F(ComAsyncTest, AFailedReadIsReportedAndReadsAsNothing) {
  struct Case {
    Step step;
    IoStatus how;
  } cases[] = {
      {Step::BytesWaiting, IoStatus::StartFailed},
      {Step::Read, IoStatus::StartFailed},
      {Step::Read, IoStatus::WaitFailed},
      {Step::Read, IoStatus::TimedOut},
  };
  port.open();
  for (const Case& c : cases) {
    failures.clear();
    reads.clear();
    device.failures.clear();
    device.input = "12345";
    device.fail(c.step, syserr::kBadCommand, c.how);
    port.read(Value::integer(100));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].op, PortFailure::Op::Read);
    EXPECT_EQ(failures[0].timedOut, c.how == IoStatus::TimedOut);
    EXPECT_EQ(reads, (std::vector<Value>{Value::text("")}));
    EXPECT_TRUE(port.isOpen());
  }
}

TEST_F(ComAsyncTest, ListsTheRegistrysPortsInItsOrderAndNothingWithoutTheKey) {
  port.listPorts();
  EXPECT_TRUE(found.empty());
  registry.keys["HARDWARE\\DEVICEMAP\\SERIALCOMM"] = {
      {"\\Device\\Serial2", kRegSz, "COM3"},
      {"\\Device\\Serial0", kRegSz, "COM1"},
      {"\\Device\\Serial9", kRegSz, "COM"},
      {"\\Device\\VCP0", kRegSz, "COM4\r\n"},
  };
  port.listPorts();
  EXPECT_EQ(found, (std::vector<std::string>{"COM3", "COM1", "COM4"}));
  EXPECT_TRUE(device.log.empty());  // ports are listed, not probed
}

TEST_F(ComAsyncTest, DestroyingAnOpenPortClosesIt) {
  {
    ComAsync p(device, registry, lineSettings());
    p.open();
    ASSERT_TRUE(device.isOpen());
  }
  EXPECT_FALSE(device.isOpen());
  EXPECT_EQ(device.log.back(), "close");
}
