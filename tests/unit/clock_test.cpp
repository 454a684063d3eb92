// The clock's fine-timing holds: the system's timer resolution is raised at
// the first hold and lowered at the last release, exactly once each.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/fakes/fake_platform.h"

using Log = std::vector<std::pair<std::string, int64_t>>;

TEST(ClockFineTiming, NestedHoldsRaiseOnceAndLowerOnceAtTheLastRelease) {
  fake::FakeClock clock;
  clock.releaseFineTiming();  // nothing held: nothing happens
  EXPECT_EQ(clock.fineTimingHolds(), 0);
  clock.advanceUs(10);
  clock.holdFineTiming();
  clock.advanceUs(10);
  clock.holdFineTiming();
  EXPECT_EQ(clock.fineTimingHolds(), 2);
  clock.releaseFineTiming();
  EXPECT_TRUE(clock.resolutionRaised()) << "one hold is left";
  clock.advanceUs(10);
  clock.releaseFineTiming();
  clock.releaseFineTiming();
  EXPECT_EQ(clock.fineTimingHolds(), 0);
  EXPECT_FALSE(clock.resolutionRaised());
  EXPECT_EQ(clock.resolutionLog, (Log{{"raise", 10}, {"lower", 30}}));
  clock.holdFineTiming();  // a later search raises it again
  clock.releaseFineTiming();
  EXPECT_EQ(clock.resolutionLog.size(), 4u);
}

TEST(ClockFineTiming, AFailedRaiseIsNeverLoweredAndTheNextHoldTriesAgain) {
  fake::FakeClock clock;
  clock.raiseFails = true;
  clock.holdFineTiming();
  EXPECT_EQ(clock.fineTimingHolds(), 1);
  EXPECT_FALSE(clock.resolutionRaised());
  clock.releaseFineTiming();
  EXPECT_TRUE(clock.resolutionLog.empty());
  clock.raiseFails = false;
  clock.holdFineTiming();
  EXPECT_TRUE(clock.resolutionRaised());
  clock.releaseFineTiming();
  EXPECT_EQ(clock.resolutionLog, (Log{{"raise", 0}, {"lower", 0}}));
}
