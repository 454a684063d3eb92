// The Linux clock: nanosecond ticks that only go forwards, and a sleep that
// is never short and takes the thread off the processor.
#include <gtest/gtest.h>

#include <time.h>

#include "platform/linux/linux_services.h"

namespace {

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

TEST(MonotonicClock, SleepsAtLeastAsLongAsAskedWithoutSpinning) {
  lnx::MonotonicClock clock;
  for (int64_t us : {0, 1500, 20000, 150000}) {
    double cpu = cpuSeconds();
    int64_t start = clock.ticks();
    clock.sleep(us);
    int64_t slept = (clock.ticks() - start) * 1000000 / clock.ticksPerSecond();
    EXPECT_GE(slept, us);
    // Generous: a busy machine wakes the thread late, never early.
    EXPECT_LT(slept, us + 100000) << us;
    EXPECT_LT(cpuSeconds() - cpu, 0.01 + double(us) / 1e6 / 10) << "the thread spun";
  }
  EXPECT_EQ(clock.ticksPerSecond(), 1000000000);
}

}  // namespace
