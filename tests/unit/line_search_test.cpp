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
