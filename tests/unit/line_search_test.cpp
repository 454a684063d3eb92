// The line searches driven through the whole main schema on the fakes.
#include <gtest/gtest.h>

#include "tests/fakes/schema_rig.h"

using fake::SchemaRig;

TEST(TxSearch, FirstTickComesOneIntervalAfterTheClickThenCaptionAndLamp) {
  SchemaRig rig;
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
