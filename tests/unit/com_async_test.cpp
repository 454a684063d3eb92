// The serial port element against the recording fake port: what it opens
// and with which settings, the closed-port rules, the data conversions, the
// bounded waits and the failures it reports.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "serial/ComAsync.h"
#include "tests/fakes/fake_serial.h"

using namespace el;
using fake::FakeSerial;
using Call = FakeSerial::Call;
using Log = std::vector<std::string>;

namespace {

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
    port.onFailure.connect([this](const Value&) { failures.push_back(port.lastFailure()); });
    port.onOpened.connect([this](const Value&) { ++opened; });
  }
  ~ComAsyncTest() override { setEventsOn(false); }

  void openOn(const std::string& name) {
    selected = Value::text(name);
    port.open();
  }

  fake::FakeClock clock;
  FakeSerial device{&clock};
  fake::FakePortList portList;
  ComAsync port{device, portList, LineSettings{}};
  Value selected = Value::text("COM3");
  std::vector<Value> reads;
  std::vector<std::string> found;
  std::vector<PortFailure> failures;
  int opened = 0;
};

}  // namespace

TEST_F(ComAsyncTest, OpenGivesThePortsNameAndTheWholeLineSettings) {
  port.open();
  EXPECT_EQ(device.log, (Log{"open COM3"}));
  EXPECT_TRUE(port.isOpen());
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(failures.empty());

  const LineSettings& s = device.settings;
  EXPECT_EQ(s.baudRate, 9600u);
  EXPECT_EQ(s.dataBits, 8);
  EXPECT_EQ(s.parity, Parity::None);
  EXPECT_EQ(s.stopBits, StopBits::One);
  EXPECT_TRUE(s.dtr);
  EXPECT_TRUE(s.rts);
  EXPECT_EQ(s.inQueue, 4096u);
  EXPECT_EQ(s.outQueue, 4096u);
  EXPECT_EQ(s.writeTimeoutConstantMs, 1000u);
  EXPECT_EQ(s.writeTimeoutPerByteMs, 100u);
}

TEST_F(ComAsyncTest, AFailedOpenIsReportedAndTheNextOpenTriesAgain) {
  device.busy.insert("COM4");
  openOn("COM9");
  openOn("COM4");
  device.fail(Call::Open, SerialError::Other, 87);
  openOn("COM3");
  ASSERT_EQ(failures.size(), 3u);
  for (const PortFailure& f : failures) EXPECT_EQ(f.op, PortFailure::Op::Open);
  EXPECT_EQ(failures[0].port, "COM9");
  EXPECT_EQ(failures[0].status.error, SerialError::NotFound);
  EXPECT_EQ(failures[1].port, "COM4");
  EXPECT_EQ(failures[1].status.error, SerialError::InUse);
  EXPECT_EQ(failures[2].port, "COM3");
  EXPECT_EQ(failures[2].status.error, SerialError::Other);
  EXPECT_EQ(failures[2].status.code, 87u);
  EXPECT_FALSE(port.isOpen());
  EXPECT_EQ(opened, 0);

  // Still closed: nothing reaches the port, read fires nothing.
  device.clearLog();
  port.write(Value::text("12345"));
  port.read(Value::integer(100));
  port.purgeInput();
  port.close();
  EXPECT_TRUE(device.log.empty());
  EXPECT_TRUE(reads.empty());

  device.failures.clear();
  openOn("COM3");
  EXPECT_TRUE(port.isOpen());
  EXPECT_EQ(opened, 1);
}

TEST_F(ComAsyncTest, OpenWhileOpenKeepsThePortItWasOpenedOn) {
  openOn("COM3");
  device.clearLog();
  openOn("COM4");
  EXPECT_TRUE(device.log.empty());
  EXPECT_EQ(device.openName, "COM3");
  port.close();
  openOn("COM4");
  EXPECT_EQ(device.openName, "COM4");
}

TEST_F(ComAsyncTest, ThePortNameComesThroughTheDataPointNothingPickedOpensNothingUnlinkedPort1) {
  // Nothing picked (an empty list): no port is tried, none is named, and a
  // write that follows sends nothing, held as "not found".
  for (Value nothing : {Value(), Value::text("")}) {
    selected = nothing;
    port.open();
    port.write(Value::text("12345"));
    EXPECT_TRUE(device.log.empty());
    EXPECT_FALSE(port.isOpen());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].port, "");
    EXPECT_EQ(failures[0].status.error, SerialError::NotFound);
    EXPECT_EQ(port.sent(), Value::integer(0));
    EXPECT_EQ(port.heldBy(), SerialError::NotFound);
    failures.clear();
  }
  openOn("cNcA0");  // not a COM name: opened as itself, so it is not found
  EXPECT_EQ(device.log.back(), "open cNcA0");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].port, "cNcA0");
  openOn("com4x");
  EXPECT_EQ(device.openName, "COM4");
  port.close();
  // Where ports are not COM numbers the device's name is the name.
  device.comNumberNames = false;
  device.addPort("com4x");
  openOn("com4x");
  EXPECT_EQ(device.openName, "com4x");
  EXPECT_TRUE(port.isOpen());
  port.close();
  device.comNumberNames = true;

  FakeSerial dev;
  dev.addPort("COM1");
  ComAsync unlinked(dev, portList, LineSettings{});
  unlinked.open();
  EXPECT_EQ(dev.openName, "COM1");
  EXPECT_TRUE(unlinked.isOpen());
  // Also where ports are not COM numbers.
  unlinked.close();
  dev.comNumberNames = false;
  dev.openName.clear();
  unlinked.open();
  EXPECT_EQ(dev.openName, "COM1");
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
  EXPECT_EQ(device.log, (Log{"close"}));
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
  EXPECT_TRUE(failures.empty());
}

// The program waits for a write twice the bytes' time on the line, plus a
// second, however long the driver's own time-out is.
TEST_F(ComAsyncTest, AWriteIsWaitedForTwiceItsTimeOnTheLinePlusASecond) {
  struct Case {
    const char* line;
    uint32_t baud;
    uint8_t dataBits;
    Parity parity;
    StopBits stopBits;
    size_t bytes;
    uint32_t boundMs;
  } cases[] = {
      {"TX block", 9600, 8, Parity::None, StopBits::One, 325, 1678},  // 2 x 338.6 ms, rounded up
      {"probe", 9600, 8, Parity::None, StopBits::One, 5, 1012},        // 2 x 5.2 ms, rounded up
      {"one byte", 9600, 8, Parity::None, StopBits::One, 1, 1004},
      {"7E2: 11 bits a byte", 9600, 7, Parity::Even, StopBits::Two, 960, 3200},
      {"fast", 115200, 8, Parity::None, StopBits::One, 325, 1058},
      {"slow", 300, 8, Parity::None, StopBits::One, 325, 22668},
  };
  for (const Case& c : cases) {
    LineSettings ls = LineSettings{};
    ls.baudRate = c.baud;
    ls.dataBits = c.dataBits;
    ls.parity = c.parity;
    ls.stopBits = c.stopBits;
    FakeSerial dev;
    dev.addPort("COM1");
    ComAsync p(dev, portList, ls);
    p.open();
    p.write(Value::text(std::string(c.bytes, 'x')));
    EXPECT_EQ(dev.writeBounds, std::vector<uint32_t>{c.boundMs}) << c.line;
    EXPECT_EQ(dev.settings.writeTimeoutConstantMs, 1000u) << "the driver's own time-out stays";
    EXPECT_EQ(dev.settings.writeTimeoutPerByteMs, 100u);
  }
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

TEST_F(ComAsyncTest, ReadAsksForTheCountAndGivesExactlyWhatCame) {
  port.open();
  std::string zeros("\0a\0", 3);
  struct Case {
    std::string arrived;
    Value count;
    size_t asked;                      // the count the port is given
    std::vector<std::string> results;  // of reads in a row with the same count
  } cases[] = {
      {"1234567", Value::integer(100), 100, {"1234567", ""}},
      {std::string(150, 'x'), Value::integer(100), 100, {std::string(100, 'x'), std::string(50, 'x'), ""}},
      {"12345", Value::text("100"), 100, {"12345"}},
      {"12345", Value::text("3abc"), 3, {"123", "45"}},
      {"12345", Value::text("+2"), 2, {"12", "34", "5"}},
      {"12345", Value::text("abc"), 0, {"", ""}},  // no digits: count 0
      {"12345", Value(), 0, {""}},                 // null: count 0
      {"12345", Value::integer(-5), 0, {""}},
      {zeros, Value::integer(100), 100, {zeros}},  // zero bytes are data
      {"", Value::integer(100), 100, {""}},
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
    EXPECT_EQ(device.log, Log(c.results.size(), "read " + std::to_string(c.asked))) << c.count.toText();
  }
  EXPECT_TRUE(failures.empty());
}

TEST_F(ComAsyncTest, PurgeInputDropsWhatHasArrived) {
  port.open();
  device.deliver("12345");
  device.clearLog();
  port.purgeInput();
  EXPECT_EQ(device.log, (Log{"discardInput"}));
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

// A device that went away is another matter: see ComAsyncReconnect.
TEST_F(ComAsyncTest, AFailedWriteOrReadIsReportedAndThePortStaysOpen) {
  port.open();
  for (SerialError e : {SerialError::Other, SerialError::AccessDenied}) {
    failures.clear();
    reads.clear();
    device.failures.clear();
    device.fail(Call::Write, e, 22);
    device.fail(Call::Read, e, 31);
    device.input = "12345";
    port.write(Value::text("12345"));
    port.read(Value::integer(100));
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].op, PortFailure::Op::Write);
    EXPECT_EQ(failures[0].status.error, e);
    EXPECT_EQ(failures[0].status.code, 22u);
    EXPECT_EQ(failures[0].port, "COM3");
    EXPECT_EQ(failures[1].op, PortFailure::Op::Read);
    EXPECT_EQ(failures[1].status.code, 31u);
    // However the read fails, it reads as nothing arrived, so the echo
    // detection behind onRead sees a mismatch.
    EXPECT_EQ(reads, (std::vector<Value>{Value::text("")}));
    EXPECT_TRUE(port.isOpen());
  }
  device.failures.clear();
  device.clearLog();
  port.close();
  EXPECT_EQ(device.log, (Log{"close"}));
}

// A write or read that ran out of its time may still be stuck in the
// driver: its handle is let go at once, so nothing new joins it, and the
// same port is opened afresh by the next write or read, which then goes on.
TEST_F(ComAsyncTest, AnOperationThatRanOutOfTimeLetsThePortGoAndTheNextOneOpensItAgain) {
  for (Call stuck : {Call::Write, Call::Read}) {
    SCOPED_TRACE(stuck == Call::Write ? "write" : "read");
    failures.clear();
    reads.clear();
    device.failures.clear();
    openOn("COM3");
    ASSERT_TRUE(port.isOpen());
    device.clearLog();
    device.fail(stuck, SerialError::TimedOut, 1460);
    if (stuck == Call::Write) port.write(Value::text("12345"));
    else port.read(Value::integer(100));
    EXPECT_EQ(device.log.back(), "close");
    EXPECT_FALSE(device.isOpen());
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.waitingForDevice());
    EXPECT_EQ(port.lineStalled(), stuck == Call::Write);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].status.error, SerialError::TimedOut);
    EXPECT_EQ(failures[0].op, stuck == Call::Write ? PortFailure::Op::Write : PortFailure::Op::Read);

    // Notices do not touch it; the next write and read open it again first.
    device.failures.clear();
    device.clearLog();
    reads.clear();
    port.devicesChanged();
    port.purgeInput();
    EXPECT_TRUE(device.log.empty());
    if (stuck == Call::Write) port.write(Value::text("12345"));
    else port.read(Value::integer(100));
    EXPECT_EQ(device.log, (Log{"open COM3", stuck == Call::Write ? "write 5" : "read 100"}));
    EXPECT_TRUE(port.isOpen());
    EXPECT_FALSE(port.lineStalled());
    EXPECT_EQ(failures.size(), 1u);  // nothing new to tell
    port.close();
  }
}

// The far end stops taking bytes, then takes them again. Each write waits
// its bound once, lets the port go and leaves nothing behind to be sent
// later; the next write or read opens the port again, and once the line
// takes data the writes go through whole, by themselves.
TEST_F(ComAsyncTest, AStalledLineIsOpenedAgainAtEachWriteOrReadAndFlowsAgainOnceItTakesData) {
  const std::string block(325, '\0');
  port.open();
  device.room = 100;  // a block and a bit more than half go, then nothing
  device.clearLog();
  opened = 0;
  for (int tick = 0; tick < 3; ++tick) {
    port.write(Value::text(block));
    port.read(Value::integer(100));
  }
  EXPECT_EQ(device.log, (Log{"write 325", "close", "open COM3", "read 100",  //
                             "write 325", "close", "open COM3", "read 100",  //
                             "write 325", "close", "open COM3", "read 100"}));
  EXPECT_EQ(device.writeBounds, std::vector<uint32_t>(3, 1678));  // one wait of its bound each
  EXPECT_EQ(device.bytesWritten, (std::vector<std::string>{block.substr(0, 100)}));
  EXPECT_EQ(reads, std::vector<Value>(3, Value::text("")));
  EXPECT_TRUE(port.lineStalled());
  EXPECT_TRUE(port.isOpen());
  // The port is open again, but nothing reaches the wire: the stall's
  // failure stays the last word, and the reopenings are not told.
  EXPECT_EQ(opened, 0);
  ASSERT_EQ(failures.size(), 3u);
  for (const PortFailure& f : failures) EXPECT_EQ(f.status.error, SerialError::TimedOut);

  device.room.reset();  // the far end reads again
  device.clearLog();
  port.write(Value::text(block));
  EXPECT_EQ(device.log, (Log{"write 325"}));
  EXPECT_EQ(device.bytesWritten.back(), block);  // a whole block, never the rest of the cut one
  EXPECT_FALSE(port.lineStalled());
  EXPECT_EQ(opened, 1);  // told once the line took the block
  port.write(Value::text(block));
  EXPECT_EQ(opened, 1);
}

// A stall, then the port cannot be opened again: the line no longer explains
// anything, so the failed try is told, and the port waits as a device that
// went away (device notices try it too).
TEST_F(ComAsyncTest, APortThatCannotBeOpenedAfterAStallIsToldAndWaitedForAsADevice) {
  port.open();
  device.room = 0;
  port.write(Value::text("12345"));
  ASSERT_TRUE(port.lineStalled());
  device.unplug("COM3");
  failures.clear();
  port.write(Value::text("12345"));
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].op, PortFailure::Op::Open);
  EXPECT_EQ(failures[0].status.error, SerialError::NotFound);
  EXPECT_FALSE(port.lineStalled());
  EXPECT_TRUE(port.waitingForDevice());
  port.read(Value::integer(100));
  EXPECT_EQ(failures.size(), 1u);  // and nothing new after that
  device.addPort("COM3");
  device.room.reset();
  device.clearLog();
  port.devicesChanged();
  EXPECT_EQ(device.log, (Log{"open COM3"}));
  EXPECT_TRUE(port.isOpen());
}

// Стоп, a pick of another port or the window closing end the waiting.
TEST_F(ComAsyncTest, CloseOrAnotherPortEndsTheWaitingOfAStalledLine) {
  for (bool another : {false, true}) {
    SCOPED_TRACE(another ? "another port" : "close");
    openOn("COM3");
    device.room = 0;
    port.write(Value::text("12345"));
    ASSERT_TRUE(port.lineStalled());
    device.clearLog();
    if (another) openOn("COM4");
    else port.close();
    EXPECT_FALSE(port.lineStalled());
    device.room.reset();
    port.write(Value::text("1"));
    port.read(Value::integer(1));
    EXPECT_EQ(device.log, another ? (Log{"open COM4", "write 1", "read 1"}) : (Log{}));
    port.close();
  }
}

namespace {
// A port whose driver gives up on a write after part of it, yet says nothing.
class ShortWrites : public FakeSerial {
 public:
  SerialStatus write(const std::string& bytes, uint32_t timeoutMs, size_t& written) override {
    SerialStatus r = FakeSerial::write(bytes, timeoutMs, written);
    written /= 2;
    return r;
  }
};
}  // namespace

TEST_F(ComAsyncTest, AWriteThatEndedEarlyCountsAsTimedOut) {
  ShortWrites dev;
  dev.addPort("COM1");
  ComAsync p(dev, portList, LineSettings{});
  std::vector<PortFailure> seen;
  p.onFailure.connect([&](const Value&) { seen.push_back(p.lastFailure()); });
  p.open();
  p.write(Value::text(std::string(325, '\0')));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].status.error, SerialError::TimedOut);
  EXPECT_FALSE(p.isOpen());
}

TEST_F(ComAsyncTest, ListsThePortsInTheListsOrderAndNothingWhenItCannotBeRead) {
  port.listPorts();
  EXPECT_TRUE(found.empty());
  portList.add("COM3");
  portList.add("COM1");
  portList.add("COM");
  portList.add("COM4\r\n");
  port.listPorts();
  EXPECT_EQ(found, (std::vector<std::string>{"COM3", "COM1", "COM4"}));
  EXPECT_TRUE(device.log.empty());  // ports are listed, not probed
}

TEST_F(ComAsyncTest, DestroyingAnOpenPortClosesIt) {
  {
    ComAsync p(device, portList, LineSettings{});
    p.open();
    ASSERT_TRUE(device.isOpen());
  }
  EXPECT_FALSE(device.isOpen());
  EXPECT_EQ(device.log.back(), "close");
}

// A device that went away while its port was open: the port is released,
// and the element waits for the device, trying the same port again at each
// write, read and device notice.
class ComAsyncReconnect : public ComAsyncTest {
 protected:
  ComAsyncReconnect() {
    port.open();
    device.unplug("COM3");
    port.write(Value::text("12345"));  // fails: the device went away
    failures.clear();
    reads.clear();
    device.clearLog();
  }
};

TEST_F(ComAsyncReconnect, TheFailureReleasesThePortAndTheNextWriteReopensItFirst) {
  EXPECT_FALSE(port.isOpen());
  EXPECT_FALSE(device.isOpen());
  EXPECT_TRUE(port.waitingForDevice());
  // Still away: one try per write, nothing written, nothing new told.
  port.write(Value::text("12345"));
  EXPECT_EQ(device.log, (Log{"open COM3"}));
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(opened, 1);
  // Back: opened again with the same settings, then the write goes out.
  device.addPort("COM3");
  device.clearLog();
  port.write(Value::text("12345"));
  EXPECT_EQ(device.log, (Log{"open COM3", "write 5"}));
  EXPECT_EQ(device.settings.baudRate, 9600u);
  EXPECT_EQ(opened, 2);
  EXPECT_TRUE(port.isOpen());
  EXPECT_FALSE(port.waitingForDevice());
  EXPECT_TRUE(failures.empty());
}

TEST_F(ComAsyncReconnect, AReadReadsNothingWhileAwayAndReadsThePortOnceItIsBack) {
  port.read(Value::integer(100));
  EXPECT_EQ(reads, (std::vector<Value>{Value::text("")}));
  EXPECT_EQ(device.log, (Log{"open COM3"}));
  device.addPort("COM3");
  device.clearLog();
  port.read(Value::integer(100));
  EXPECT_EQ(device.log, (Log{"open COM3", "read 100"}));
  EXPECT_EQ(reads.size(), 2u);
  EXPECT_TRUE(port.isOpen());
}

TEST_F(ComAsyncReconnect, ANoticeTriesThePortUnlessItWasLastFoundBusy) {
  port.devicesChanged();
  EXPECT_EQ(device.log, (Log{"open COM3"}));
  // Back but held by another program: told once per try, and tried again
  // only by the next write or read, however many notices come.
  device.addPort("COM3");
  device.busy.insert("COM3");
  port.devicesChanged();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].op, PortFailure::Op::Open);
  EXPECT_EQ(failures[0].status.error, SerialError::InUse);
  device.clearLog();
  for (int i = 0; i < 10; ++i) port.devicesChanged();
  EXPECT_TRUE(device.log.empty());
  device.busy.clear();
  port.write(Value::text("1"));
  EXPECT_EQ(device.log, (Log{"open COM3", "write 1"}));
  // Open again: notices change nothing.
  device.clearLog();
  port.devicesChanged();
  EXPECT_TRUE(device.log.empty());
}

TEST_F(ComAsyncReconnect, ATryThatFailsOtherwiseSaysNothingNewAndGoesOnWaiting) {
  device.addPort("COM3");
  device.fail(Call::Open, SerialError::Other, 1);  // as under Wine, with the device gone
  port.write(Value::text("1"));
  port.devicesChanged();
  EXPECT_EQ(device.log, (Log{"open COM3", "open COM3"}));
  EXPECT_TRUE(failures.empty());
  EXPECT_TRUE(port.waitingForDevice());
  device.failures.clear();
  port.devicesChanged();
  EXPECT_TRUE(port.isOpen());
}

TEST_F(ComAsyncReconnect, CloseOrAnotherPortEndsTheWaitingTheSamePortKeepsIt) {
  // No other port is opened by the waiting, whatever the selection says now.
  selected = Value::text("COM4");
  port.write(Value::text("1"));
  port.devicesChanged();
  EXPECT_EQ(device.log, (Log{"open COM3", "open COM3"}));
  // An open of the same port tries it and goes on waiting.
  selected = Value::text("com3");
  device.clearLog();
  port.open();
  EXPECT_EQ(device.log, (Log{"open COM3"}));
  EXPECT_TRUE(failures.empty());
  EXPECT_TRUE(port.waitingForDevice());
  // Another port ends it.
  selected = Value::text("COM4");
  port.open();
  EXPECT_EQ(device.openName, "COM4");
  EXPECT_FALSE(port.waitingForDevice());
  port.close();
  // Close ends it too.
  device.addPort("COM3");
  openOn("COM3");
  device.unplug("COM3");
  port.read(Value::integer(1));
  ASSERT_TRUE(port.waitingForDevice());
  port.close();
  EXPECT_FALSE(port.waitingForDevice());
  device.addPort("COM3");
  device.clearLog();
  port.write(Value::text("1"));
  port.read(Value::integer(1));
  port.devicesChanged();
  EXPECT_TRUE(device.log.empty());
}

// Whether the last write went out, and why not: what a search shows at each
// tick. Steps in order on one element; each says what a write then gives.
TEST_F(ComAsyncTest, EachWriteSaysWhetherItWentOutAndWhyNot) {
  struct Step {
    const char* what;
    std::function<void()> before;
    bool sent;
    SerialError heldBy;
  } steps[] = {
      {"never opened", [] {}, false, SerialError::NotFound},
      {"refused", [&] { device.busy.insert("COM3"); openOn("COM3"); }, false, SerialError::InUse},
      {"opened", [&] { device.busy.clear(); openOn("COM3"); }, true, SerialError::None},
      {"a failing write", [&] { device.fail(Call::Write, SerialError::Other, 22); }, false, SerialError::Other},
      {"writes again", [&] { device.failures.clear(); }, true, SerialError::None},
      {"the device pulled", [&] { device.unplug("COM3"); port.write(Value::text("x")); }, false,
       SerialError::Removed},
      {"back but held", [&] { device.addPort("COM3"); device.busy.insert("COM3"); }, false, SerialError::InUse},
      {"back and free", [&] { device.busy.clear(); }, true, SerialError::None},
      {"a write that ran out of time", [&] { device.fail(Call::Write, SerialError::TimedOut, 1460); }, false,
       SerialError::TimedOut},
      {"the line takes data again: opened again and sent", [&] { device.failures.clear(); }, true,
       SerialError::None},
      {"an empty write is no write", [&] { port.close(); openOn("COM3"); port.write(Value::text("x")); }, true,
       SerialError::None},
  };
  for (const Step& s : steps) {
    s.before();
    port.write(Value::text(std::string(s.what) == "an empty write is no write" ? "" : "12345"));
    EXPECT_EQ(port.sent(), Value::integer(s.sent ? 1 : 0)) << s.what;
    EXPECT_EQ(port.heldBy(), s.heldBy) << s.what;
  }
}
