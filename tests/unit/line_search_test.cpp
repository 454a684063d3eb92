// The line searches driven through the whole main schema on the fakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/fakes/schema_rig.h"

using fake::SchemaRig;

TEST(TxSearch, FirstTickComesOneIntervalAfterTheClickThenCaptionAndLamp) {
  SchemaRig rig;
  rig.ports({"COM3"});  // the described tick: a port that takes the bytes
  auto& s = rig.start();
  rig.click("Искать TX");
  EXPECT_TRUE(s.TxTimer.running());
  EXPECT_TRUE(rig.button("Искать TX"));  // nothing changes at the click
  EXPECT_FALSE(s.TxIndicator.lit());
  rig.ui.runFor(799);
  EXPECT_TRUE(rig.button("Искать TX"));
  rig.ui.runFor(2);
  EXPECT_TRUE(rig.button("TX включён"));
  EXPECT_TRUE(s.TxIndicator.lit());
  EXPECT_EQ(s.TxPhase.value(), 1);
  rig.ui.runFor(800);
  EXPECT_FALSE(s.TxIndicator.lit());
  EXPECT_EQ(s.TxPhase.value(), 0);
}

TEST(TxSearch, SecondClickKeepsTheRhythm) {
  SchemaRig rig;
  rig.ports({"COM3"});  // the described tick: a port that takes the bytes
  rig.start();
  rig.click("Искать TX");
  rig.ui.runFor(500);
  rig.click("Искать TX");
  rig.ui.runFor(301);
  EXPECT_TRUE(rig.button("TX включён"));  // tick at 800, not 1300
}

TEST(Stop, InIdleRunsEveryStepAndPlaysTheRxSound) {
  SchemaRig rig;
  auto& s = rig.start();
  rig.click("Стоп");
  EXPECT_EQ(rig.soundsPlayed("wave1"), 1);
  EXPECT_TRUE(rig.button("Искать TX"));
  EXPECT_TRUE(rig.button("Искать RX"));
  EXPECT_FALSE(s.TxIndicator.lit());
  rig.click("Стоп");
  EXPECT_EQ(rig.soundsPlayed("wave1"), 2);
}

TEST(Stop, DuringTxSearchEndsTicksDarkensLampRestoresCaption) {
  SchemaRig rig;
  rig.ports({"COM3"});  // the described tick: a port that takes the bytes
  auto& s = rig.start();
  rig.click("Искать TX");
  rig.ui.runFor(801);
  ASSERT_TRUE(s.TxIndicator.lit());
  rig.click("Стоп");
  EXPECT_FALSE(s.TxTimer.running());
  EXPECT_FALSE(s.TxIndicator.lit());
  EXPECT_TRUE(rig.button("Искать TX"));
  rig.ui.runFor(3000);
  EXPECT_TRUE(rig.button("Искать TX"));
  EXPECT_FALSE(s.TxIndicator.lit());
}

TEST(Switching, RxClickStopsTxAndRestoresItsCaptionAtOnce) {
  SchemaRig rig;
  rig.ports({"COM3"});  // the described tick: a port that takes the bytes
  auto& s = rig.start();
  rig.click("Искать TX");
  rig.ui.runFor(801);
  rig.click("Искать RX");
  EXPECT_FALSE(s.TxTimer.running());
  EXPECT_TRUE(s.RxTimer.running());
  EXPECT_TRUE(rig.button("Искать TX"));
  EXPECT_TRUE(rig.button("Искать RX"));  // until the first RX tick
  rig.ui.runFor(81);
  EXPECT_TRUE(rig.button("RX включён"));
  rig.click("Искать TX");
  EXPECT_FALSE(s.RxTimer.running());
  EXPECT_TRUE(rig.button("Искать RX"));
  EXPECT_TRUE(rig.button("Искать TX"));  // until the first TX tick
}

TEST(Sound, TheCheckBoxIsReadAtEveryTrigger) {
  SchemaRig rig;
  rig.ports({"COM3"});  // the described tick: a port that takes the bytes
  rig.start();
  rig.click("Искать TX");
  rig.ui.runFor(801);
  EXPECT_EQ(rig.soundsPlayed("wave0"), 1);
  EXPECT_TRUE(rig.sound.log.back().async);
  rig.ui.click(rig.ui.find("checkbox", "Звук TX -- RX"));
  rig.ui.runFor(800);
  EXPECT_EQ(rig.soundsPlayed("wave0"), 1);
  rig.click("Стоп");
  EXPECT_EQ(rig.soundsPlayed("wave1"), 0);
  rig.ui.click(rig.ui.find("checkbox", "Звук TX -- RX"));
  rig.click("Стоп");
  EXPECT_EQ(rig.soundsPlayed("wave1"), 1);
  EXPECT_FALSE(rig.sound.log.back().async);
}

TEST(EchoDetection, OnlyTheExactProbeBeforeAnyZeroByteIsAMatch) {
  struct Case {
    const char* name;
    std::string read;
    bool match;
  } cases[] = {
      {"exact", "12345", true},
      {"trailing CR", "12345\r", false},
      {"twice", "1234512345", false},
      {"partial", "123", false},
      {"zero byte then junk", std::string("12345\0junk", 10), true},
      {"leading zero byte", std::string("\0" "12345", 6), false},
      {"empty", "", false},
      {"other case of nothing", std::string(325, '\0'), false},
  };
  for (const Case& c : cases) {
    SchemaRig rig;
    auto& s = rig.start();
    s.ReceivedHub.in(el::Value::text(c.read));
    EXPECT_EQ(s.GaugeTimer.running(), c.match) << c.name;
  }
}

// A read that took the full count may have left more behind: when it does
// not match, the rest of the input goes, as after a match. A shorter
// mismatching read took everything there was and changes nothing.
TEST(EchoDetection, AFullMismatchingReadDiscardsTheRestAShortOneNothing) {
  struct Case {
    const char* name;
    std::string waiting;
    bool match;
    bool discarded;
  } cases[] = {
      {"150 bytes of noise", std::string(150, 'U'), false, true},
      {"exactly 100", std::string(100, 'U'), false, true},
      {"99", std::string(99, 'U'), false, false},
      {"a short mismatch", "1234", false, false},
      {"nothing", "", false, false},
      {"100 zero bytes", std::string(100, '\0'), false, true},
      {"the echo", "12345", true, true},
      {"the echo, then zero bytes", "12345" + std::string(120, '\0'), true, true},
  };
  for (const Case& c : cases) {
    SchemaRig rig;
    rig.ports({"COM3"});
    auto& s = rig.start();
    rig.ui.pick(rig.ui.find("combobox", "COM3"), 0);
    rig.line.deliver(c.waiting);
    rig.line.clearLog();
    s.ReadRequest.emit();
    EXPECT_EQ(s.GaugeTimer.running(), c.match) << c.name;
    std::vector<std::string> expected{"read 100"};
    if (c.discarded) expected.push_back("discardInput");
    EXPECT_EQ(rig.line.log, expected) << c.name;
  }
}

// Foreign data floods the RX wire (a device's own TX, noise), then the
// probe's echo comes back. However much arrived, the echo is recognised (the
// needle set going) at the second RX tick after the noise ends, at the
// latest: the first tick's read may still hold the end of the noise, the
// second reads the echo of the probe the first one sent.
TEST(RxSearch, AfterAFloodTheEchoIsRecognisedByTheSecondTick) {
  for (int phase = 0; phase < 205; phase += 41) {  // where in a tick the noise ends
    SchemaRig rig;
    rig.ports({"COM3"});
    auto& s = rig.start();
    rig.click("Искать RX");
    rig.line.deliver(std::string(20000, 'U'));  // a backlog: 100 reads' worth and more
    // Then 9600 baud of noise, a byte a millisecond, for four seconds.
    double last = rig.clock.nowMs();
    while (rig.clock.nowMs() < 4000 + phase) {
      rig.ui.runFor(5);
      double now = rig.clock.nowMs();
      rig.line.deliver(std::string(size_t(now) - size_t(last), 'U'));
      last = now;
    }
    EXPECT_FALSE(s.GaugeTimer.running()) << phase;
    rig.line.loopback = true;  // the noise ends; the probe comes back from now on
    auto reads = [&] { return std::count(rig.line.log.begin(), rig.line.log.end(), "read 100"); };
    auto readsBefore = reads();
    double ended = rig.clock.nowMs();
    while (!s.GaugeTimer.running() && rig.clock.nowMs() < ended + 2000) rig.ui.runFor(5);
    EXPECT_TRUE(s.GaugeTimer.running()) << phase;
    EXPECT_LE(reads() - readsBefore, 2) << phase;
    EXPECT_LE(rig.clock.nowMs() - ended, 2 * 206.0 + 5) << phase;
  }
}

TEST(EchoDetection, CounterSurvivesAMismatchAndOnlyStopResetsIt) {
  SchemaRig rig;
  auto& s = rig.start();
  rig.ui.click(rig.ui.find("checkbox", "Звук TX -- RX"));  // silent: steps every 25 ms
  s.ReceivedHub.in(el::Value::text("12345"));
  rig.ui.runFor(80);  // ticks at 25, 50, 75
  EXPECT_EQ(s.GaugeCounter.value(), 3);
  s.ReceivedHub.in(el::Value::text(""));
  EXPECT_FALSE(s.GaugeTimer.running());
  rig.ui.runFor(100);
  EXPECT_EQ(s.GaugeCounter.value(), 3);
  s.ReceivedHub.in(el::Value::text("12345"));
  rig.ui.runFor(26);
  EXPECT_EQ(s.GaugeCounter.value(), 4);
  rig.click("Стоп");
  EXPECT_EQ(s.GaugeCounter.value(), 0);
  EXPECT_FALSE(s.GaugeTimer.running());
}

namespace {
const std::string kBlock(325, '\0');
int count(const std::vector<std::string>& writes, const std::string& what) {
  int n = 0;
  for (auto& w : writes) n += w == what;
  return n;
}
}  // namespace

TEST(TxSearch, OpensTheSelectedPortAndWritesExactly325ZeroBytesPerTick) {
  SchemaRig rig;
  rig.ports({"COM3", "COM1"});
  auto& s = rig.start();
  EXPECT_FALSE(rig.line.isOpen());  // nothing opened at start-up
  rig.click("Искать TX");
  EXPECT_TRUE(rig.line.isOpen());
  EXPECT_EQ(rig.line.openName, "COM3");
  rig.ui.runFor(800 * 5 + 100);
  EXPECT_EQ(rig.line.bytesWritten, std::vector<std::string>(5, kBlock));
  rig.click("Стоп");
  EXPECT_FALSE(rig.line.isOpen());
  rig.ui.runFor(3000);
  EXPECT_EQ(rig.line.bytesWritten.size(), 5u);
  EXPECT_FALSE(s.TxTimer.running());
}

TEST(RxSearch, WithTheLoopTheFirstTickMissesThenTheNeedleTwitches) {
  SchemaRig rig;
  rig.ports({"COM3"});
  auto& s = rig.start();
  rig.line.loopback = true;
  rig.click("Искать RX");
  rig.ui.runFor(80 + 201);  // first tick: read before any probe went out
  EXPECT_EQ(s.EchoLabel.text(), el::Value::text(""));
  EXPECT_FALSE(s.GaugeTimer.running());
  EXPECT_EQ(rig.line.bytesWritten, std::vector<std::string>{"12345"});
  std::vector<int> steps = rig.needleSteps(4000);
  ASSERT_GE(steps.size(), 8u);
  EXPECT_EQ(std::vector<int>(steps.begin(), steps.begin() + 8),
            (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 1}));
  EXPECT_EQ(count(rig.line.bytesWritten, "12345"), int(rig.line.bytesWritten.size()));

  rig.line.loopback = false;  // the probe leaves the wire
  rig.ui.runFor(700);
  EXPECT_FALSE(s.GaugeTimer.running());
  EXPECT_EQ(rig.needle(), 0);
}

// A port whose reads fail stays open; a pulled adapter's port is released
// while its device is away; a read that ran out of its time lets the port
// go, and the next probe's write opens it again.
// Whichever way the read fails, the needle must fall to 0 rather than go on
// twitching, which would read as "RX found"; the failure shows on the port
// label.
TEST(RxSearch, AFailingReadStopsTheNeedleAndShowsTheFailure) {
  using Call = fake::FakeSerial::Call;
  using E = el::SerialError;
  for (E e : {E::Removed, E::Other, E::TimedOut}) {
    SchemaRig rig;
    rig.ports({"COM3"});
    auto& s = rig.start();
    rig.line.loopback = true;
    rig.click("Искать RX");
    rig.ui.runFor(1500);
    ASSERT_TRUE(s.GaugeTimer.running());
    if (e == E::Removed) {
      rig.line.unplug("COM3");
    } else {
      rig.line.fail(Call::Read, e, 22);
      rig.line.fail(Call::Write, E::Other, 22);
    }
    rig.ui.runFor(700);
    EXPECT_FALSE(s.GaugeTimer.running()) << int(e);
    EXPECT_EQ(rig.needle(), 0);
    EXPECT_TRUE(s.RxTimer.running());  // the search itself goes on
    EXPECT_EQ(s.SerialPort.isOpen(), e != E::Removed);
    if (e == E::TimedOut) {
      auto closed = std::find(rig.line.log.begin(), rig.line.log.end(), "close");
      ASSERT_NE(closed, rig.line.log.end());
      EXPECT_EQ(*std::next(closed), "open COM3");
    }
    EXPECT_EQ(rig.ui.recordOf(s.PortLabel.native())->textColor, serial::kFailedColor);
    std::vector<int> after = rig.needleSteps(1500);
    EXPECT_EQ(after, std::vector<int>{0});
  }
}

// The same for the probes: while the line takes nothing a tick waits out
// one probe's bound (2 x 6 ms + 1 s), after its read's 200 ms wait at most
// (only the first: later reads find the port let go and need not wait);
// once the line takes data again the probes flow and their echo moves the
// needle, without a click.
TEST(RxSearch, AStalledLineHoldsEachTickForOneProbesBoundAndTheEchoComesBackAfter) {
  SchemaRig rig;
  rig.ports({"COM3"});
  auto& s = rig.start();
  rig.line.loopback = true;
  rig.line.room = 0;
  rig.click("Искать RX");
  double longest = 0;
  for (double t = 0; t < 6000; t += 5) {
    double before = rig.clock.nowMs();
    rig.ui.runFor(5);
    longest = std::max(longest, rig.clock.nowMs() - before);
  }
  EXPECT_GE(rig.line.writeBounds.size(), 4u);
  EXPECT_EQ(rig.line.writeBounds, std::vector<uint32_t>(rig.line.writeBounds.size(), 1012));
  EXPECT_GE(longest, 200.0 + 1012.0);
  EXPECT_LT(longest, 200.0 + 1012.0 + 10.0);
  EXPECT_TRUE(rig.line.bytesWritten.empty());
  EXPECT_EQ(rig.needle(), 0);
  EXPECT_TRUE(s.SerialPort.lineStalled());

  rig.line.room.reset();
  std::vector<int> steps = rig.needleSteps(3000);
  EXPECT_GT(steps.size(), 2u) << "the needle never moved";
  EXPECT_FALSE(s.SerialPort.lineStalled());
  EXPECT_EQ(rig.ui.recordOf(s.PortLabel.native())->textColor, serial::kNormalTextColor);
}

TEST(RxSearch, TicksRunBackToBackAboutEvery205msNotEvery80) {
  SchemaRig rig;
  rig.ports({"COM3"});
  rig.start();
  rig.click("Искать RX");
  rig.ui.runFor(80 + 205 * 10);
  // 5 bytes at 9600 baud take about 5 ms, the wait 200 ms.
  EXPECT_GE(rig.line.bytesWritten.size(), 9u);
  EXPECT_LE(rig.line.bytesWritten.size(), 11u);
}

TEST(Switching, RxToTxWithTheLoopMatchesOnceMoreThenStopsTheNeedle) {
  SchemaRig rig;
  rig.ports({"COM3"});
  auto& s = rig.start();
  rig.line.loopback = true;
  rig.click("Искать RX");
  rig.ui.runFor(1500);
  ASSERT_TRUE(s.GaugeTimer.running());
  rig.click("Искать TX");
  EXPECT_TRUE(rig.line.isOpen());  // the port stays open across the switch
  // First TX tick: the block goes out, the read finds the last probe's echo
  // followed by the block's zero bytes: still a match.
  rig.ui.runFor(800 + 339 + 200 + 5);
  EXPECT_TRUE(s.GaugeTimer.running());
  // Second TX tick reads only zero bytes: the needle falls to 0.
  rig.ui.runFor(800);
  EXPECT_FALSE(s.GaugeTimer.running());
  EXPECT_EQ(rig.needle(), 0);
}

// The far end stops taking bytes: a write would wait for the driver's
// time-out (33.5 s for the block). The program gives each write up at twice
// its time on the line plus a second, shows why, lets the port go and opens
// it again at the next read or write, so the blocks flow again by
// themselves once the far end reads again; no tick holds the loop longer
// than one write's bound: the read after a write given up does not wait
// for an echo that cannot come.
TEST(TxSearch, AStalledLineIsGivenUpEachTickAndTheBlocksFlowAgainOnceItTakesData) {
  SchemaRig rig;
  rig.ports({"COM3"});
  auto& s = rig.start();
  rig.line.room = 0;
  rig.click("Искать TX");
  double longest = 0;  // the longest the loop was held by one tick
  auto run = [&](double ms) {
    for (double t = 0; t < ms; t += 5) {
      double before = rig.clock.nowMs();
      rig.ui.runFor(5);
      longest = std::max(longest, rig.clock.nowMs() - before);
    }
  };
  run(10000);
  size_t ticks = rig.line.writeBounds.size();
  EXPECT_GE(ticks, 3u);
  EXPECT_EQ(rig.line.writeBounds, std::vector<uint32_t>(ticks, 1678));  // 2 x 338.6 ms + 1 s
  // Each tick: the write, its port let go, opened again by the read.
  std::vector<std::string> expected{"open COM3"};
  for (size_t i = 0; i < ticks; ++i)
    expected.insert(expected.end(), {"write 325", "close", "open COM3", "read 100"});
  EXPECT_EQ(rig.line.log, expected);
  EXPECT_TRUE(rig.line.bytesWritten.empty());
  EXPECT_GE(longest, 1678.0);
  EXPECT_LT(longest, 1678.0 + 10.0);  // and at most one loop step of 5 ms
  fake::WindowRecord* label = rig.ui.recordOf(s.PortLabel.native());
  EXPECT_EQ(label->textColor, serial::kFailedColor);
  EXPECT_EQ(el::utf8From1251(label->tooltip), "Ошибка записи в порт COM3: линия не принимает данные.");
  EXPECT_TRUE(s.SerialPort.lineStalled());
  EXPECT_TRUE(s.TxTimer.running());

  // The far end reads again: the next tick's block goes out whole.
  rig.line.room.reset();
  rig.line.clearLog();
  run(2 * 1678 + 800);
  ASSERT_FALSE(rig.line.bytesWritten.empty());
  EXPECT_EQ(rig.line.bytesWritten[0], kBlock);
  EXPECT_FALSE(s.SerialPort.lineStalled());
  EXPECT_EQ(label->textColor, serial::kNormalTextColor);
  EXPECT_TRUE(label->tooltip.empty());

  // Stalled again, Стоп ends the search and the waiting: nothing is opened
  // or written after it.
  rig.line.room = 0;
  run(3000);
  ASSERT_TRUE(s.SerialPort.lineStalled());
  rig.click("Стоп");
  EXPECT_FALSE(s.TxTimer.running());
  EXPECT_FALSE(rig.line.isOpen());
  EXPECT_FALSE(s.SerialPort.lineStalled());
  rig.line.clearLog();
  rig.line.room.reset();
  run(3000);
  EXPECT_TRUE(rig.line.log.empty());
}

TEST(Stop, InEveryStateClosesThePortAndZeroesTheGauge) {
  for (const char* start : {"", "Искать TX", "Искать RX"}) {
    SchemaRig rig;
    rig.ports({"COM3"});
    auto& s = rig.start();
    rig.line.loopback = true;
    if (*start) rig.click(start);
    rig.ui.pick(rig.ui.find("combobox", "COM3"), 0);
    rig.ui.runFor(2000);
    rig.click("Стоп");
    EXPECT_FALSE(rig.line.isOpen()) << start;
    EXPECT_FALSE(s.TxTimer.running() || s.RxTimer.running() || s.GaugeTimer.running()) << start;
    EXPECT_EQ(rig.needle(), 0) << start;
    EXPECT_EQ(s.GaugeCounter.value(), 0) << start;
    EXPECT_FALSE(s.TxIndicator.lit()) << start;
    EXPECT_TRUE(rig.button("Искать TX") && rig.button("Искать RX")) << start;
    size_t writes = rig.line.bytesWritten.size();
    rig.ui.runFor(2000);
    EXPECT_EQ(rig.line.bytesWritten.size(), writes) << start;
  }
}

TEST(Sound, EveryGaugeStepPlaysTheRxSoundToItsEnd) {
  SchemaRig rig;
  rig.ports({"COM3"});
  rig.start();
  rig.line.loopback = true;
  rig.click("Искать RX");
  std::vector<int> steps = rig.needleSteps(3000);
  int played = rig.soundsPlayed("wave1");
  EXPECT_GE(played, 3);
  EXPECT_EQ(played, int(steps.size()) - 1);  // one sound per needle step
  for (auto& p : rig.sound.log)
    if (p.data == "wave1") EXPECT_FALSE(p.async);
}

// The orders below are what the platform sees (the fakes' one trace): a
// swap of two steps changes it. The lamp's and the needle's repaints show
// as their state.

// One TX tick: the block goes out first, then the lamp, the sound and the
// caption follow it, and only after the wait is what came back read (a full
// read of zero bytes, no echo: the rest of the block is discarded).
TEST(TxSearch, ATickWritesTheBlockThenBlinksSoundsShowsAndReadsBackLast) {
  SchemaRig rig;
  rig.ports({"COM3"});
  rig.start();
  rig.line.loopback = true;
  rig.click("Искать TX");
  rig.startTrace();
  rig.ui.runFor(801);
  EXPECT_EQ(rig.trace, (std::vector<std::string>{
                           "serial write 325", "lamp on", "sound wave0 async", "text TX включён",
                           "serial read 100",
                           "text ",  // the echo label: the block's zero bytes show as nothing
                           "serial discardInput",
                       }));
}

// One RX tick with the probe's echo waiting: the read and the verdict come
// first, a match starts the needle and discards whatever else was waiting,
// and only then does the next probe go out, the lamp blink and the caption
// show.
TEST(RxSearch, ATickReadsComparesAndDiscardsOnAMatchBeforeTheNextProbe) {
  SchemaRig rig;
  rig.ports({"COM3"});
  rig.start();
  rig.line.loopback = true;
  rig.click("Искать RX");
  rig.ui.runFor(81);  // the first tick sends the first probe
  rig.startTrace();
  rig.ui.runFor(1);  // the next tick, due at once
  EXPECT_EQ(rig.trace, (std::vector<std::string>{
                           "serial read 100", "text 12345", "timer start 25", "serial discardInput",
                           "serial write 5", "lamp off", "text RX включён",
                       }));
}

// A read asks for up to 100 bytes and takes what is waiting of them.
TEST(RxSearch, AReadTakesWhatIsWaitingUpTo100Bytes) {
  for (size_t waiting : {5u, 100u, 150u}) {
    SchemaRig rig;
    rig.ports({"COM3"});
    auto& s = rig.start();
    rig.click("Искать RX");
    rig.ui.runFor(81);
    rig.line.input.clear();  // no loop: only what is delivered below
    rig.line.deliver(std::string(waiting, 'x'));
    rig.startTrace();
    rig.ui.runFor(1);
    EXPECT_EQ(rig.trace.at(0), "serial read 100") << waiting;
    EXPECT_EQ(s.EchoLabel.text(), el::Value::text(std::string(std::min<size_t>(waiting, 100), 'x')))
        << waiting;
  }
}

// Стоп's steps in order. The Stop sound plays to its end before the port is
// closed; the captions come back after that, and the needle's timer stops
// before the RX ticks do.
TEST(Stop, RunsItsStepsInOrderWithTheSoundBeforeThePortCloses) {
  struct Case {
    const char* search;  // Стоп comes after its first tick, or while the needle is off zero
    std::vector<std::string> steps;
  } cases[] = {
      {"Искать TX",
       {"timer stop 800", "lamp off", "sound wave1", "serial close", "text Искать TX",
        "text Искать RX", "text Искать RX"}},
      {"Искать RX",
       {"lamp off", "needle 0", "sound wave1", "serial close", "text Искать TX", "text Искать RX",
        "timer stop 25", "timer stop 80", "text Искать RX"}},
  };
  for (const Case& c : cases) {
    SchemaRig rig;
    rig.ports({"COM3"});
    auto& s = rig.start();
    rig.line.loopback = true;
    rig.click(c.search);
    rig.ui.runFor(801);
    // With the needle moving, on to a moment it is off zero and the lamp lit.
    auto notYet = [&] { return s.GaugeTimer.running() && (rig.needle() == 0 || !s.TxIndicator.lit()); };
    for (int i = 0; i < 1000 && notYet(); ++i) rig.ui.runFor(5);
    rig.startTrace();
    rig.click("Стоп");
    EXPECT_EQ(rig.trace, c.steps) << c.search;
  }
}

// A timer the system will not start would leave a search that never ticks,
// silently: it shows as a port failure does (and the RX search's open, which
// comes after its timer, does not take it away); the next start tries again
// and, started, takes it away.
TEST(SearchStart, ATimerThatWillNotStartShowsOnThePortLabel) {
  using Schema = app::MainWindowSchema;
  struct Case {
    const char* search;
    el::Timer Schema::*timer;
    bool failAtTheMatch;  // the needle's timer fails, not the search's own
  } cases[] = {
      {"Искать TX", &Schema::TxTimer, false},
      {"Искать RX", &Schema::RxTimer, false},
      {"Искать RX", &Schema::GaugeTimer, true},
  };
  for (const Case& c : cases) {
    SchemaRig rig;
    rig.ports({"COM3"});
    auto& s = rig.start();
    rig.line.loopback = true;
    el::Timer& timer = s.*c.timer;
    if (c.failAtTheMatch) {
      rig.click(c.search);
      rig.ui.runFor(81);  // the first probe goes out
    }
    rig.ui.timersFail = true;
    if (c.failAtTheMatch)
      rig.ui.runFor(1);  // its echo matches
    else
      rig.click(c.search);
    fake::WindowRecord* label = rig.ui.recordOf(s.PortLabel.native());
    const std::string text = el::w1251("Не удалось запустить таймер: поиск не может работать.");
    EXPECT_FALSE(timer.running()) << c.search << c.failAtTheMatch;
    EXPECT_EQ(label->textColor, serial::kFailedColor) << c.search << c.failAtTheMatch;
    EXPECT_EQ(label->tooltip, text);
    EXPECT_EQ(rig.ui.recordOf(s.PortComboBox.native())->tooltip, text);

    rig.ui.timersFail = false;
    if (c.failAtTheMatch)
      rig.ui.runFor(210);
    else
      rig.click(c.search);
    EXPECT_TRUE(timer.running()) << c.search << c.failAtTheMatch;
    EXPECT_EQ(label->textColor, serial::kNormalTextColor);
    EXPECT_EQ(label->tooltip, "");
  }
}

// The wait before each read holds the thread: it sleeps for the bulk, is
// never short, and the read follows at once. No timer tick is delivered
// inside it, though during an RX search with the echo the gauge's 25 ms
// timer and the RX timer both fall due meanwhile.
TEST(LineSearch, EachTickSleepsThroughItsWaitThenReadsWithNothingRunningMeanwhile) {
  for (const char* search : {"Искать TX", "Искать RX"}) {
    SchemaRig rig;
    rig.ports({"COM3"});
    auto& s = rig.start();
    rig.line.loopback = true;
    rig.clock.sleepLateUs = 700;  // a system sleep wakes a little late
    // The wait's own links, observed on their way through.
    struct Wait {
      int64_t from, done = -1, read = -1;
    };
    std::vector<Wait> waits;
    s.ReadHub.out().connect([&](const el::Value& v) {
      waits.push_back({rig.clock.nowUs()});
      s.ReadDelay.wait(v);
    });
    s.ReadDelay.onDone.connect([&](const el::Value& v) {
      waits.back().done = rig.clock.nowUs();
      s.ReadRequest.emit(v);
    });
    s.SerialPort.onRead.connect([&](const el::Value& v) {
      waits.back().read = rig.clock.nowUs();
      s.ReceivedHub.in(v);
    });
    rig.click(search);
    rig.ui.runFor(4000);
    ASSERT_GE(waits.size(), 4u) << search;
    ASSERT_EQ(rig.clock.sleeps.size(), waits.size()) << search << ": one sleep per wait";
    for (size_t i = 0; i < waits.size(); ++i) {
      const Wait& w = waits[i];
      const auto& slept = rig.clock.sleeps[i];
      EXPECT_LE(slept.atUs - w.from, 2) << search << " " << i << ": the sleep comes first";
      EXPECT_EQ(slept.askedUs, 200000 - el::Sleep::kSpinUs) << search << " " << i;
      EXPECT_GE(w.done - w.from, 200000) << search << " " << i << ": never short";
      EXPECT_LE(w.done - w.from, 200000 + 5) << search << " " << i;
      EXPECT_GE(w.read, w.done) << search << " " << i;
      EXPECT_LE(w.read - w.done, 5) << search << " " << i << ": the read follows at once";
      for (int64_t tick : rig.ui.deliveredUs)
        EXPECT_FALSE(tick > w.from && tick < w.read) << search << " " << i << ": a tick at " << tick;
    }
    if (std::string(search) == "Искать RX") EXPECT_TRUE(s.GaugeTimer.running()) << "the echo came back";
  }
}
