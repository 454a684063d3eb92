// The Linux clock: nanosecond ticks that only go forwards, and a sleep that
// is never short, takes the thread off the processor and runs nothing of the
// GLib loop meanwhile.
#include <gtest/gtest.h>

#include <glib.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/linux/linux_services.h"

namespace {

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

TEST(MonotonicClock, SleepsAtLeastAsLongAsAskedWithoutSpinning) {
  lnx::MonotonicClock clock;
  for (int64_t us : {0, 1, 999, 1500, 20000, 150000}) {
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

int64_t sleptUs(lnx::MonotonicClock& clock, int64_t us) {
  int64_t start = clock.ticks();
  clock.sleep(us);
  return (clock.ticks() - start) / 1000;
}

// The wake-up time is this second's nanoseconds plus the wait's: from the
// middle of a second, 999,999 µs runs into the next one, and its
// nanoseconds must carry into the seconds (a time with 1e9 or more
// nanoseconds is refused at once, and the sleep would come back early).
TEST(MonotonicClock, ASleepThatRunsIntoTheNextSecondIsNeitherShortNorLong) {
  lnx::MonotonicClock clock;
  for (int run = 0; run < 2; ++run) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_nsec < 500000000) {  // to the middle of the second, so the carry is certain
      timespec half{0, 500000000 - now.tv_nsec};
      nanosleep(&half, nullptr);
    }
    int64_t slept = sleptUs(clock, 999999);
    EXPECT_GE(slept, 999999);
    EXPECT_LT(slept, 999999 + 100000);
  }
}

// A signal cuts the system's sleep short; the clock sleeps on to the time it
// was asked for, and no longer: the rest is not slept again from the signal.
std::atomic<int> signalsSeen{0};
void countSignal(int) { ++signalsSeen; }

TEST(MonotonicClock, ASignalInTheMiddleNeitherShortensNorStretchesTheSleep) {
  struct sigaction counting {}, before {};
  counting.sa_handler = countSignal;  // no SA_RESTART: the sleep is interrupted
  sigemptyset(&counting.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR2, &counting, &before), 0);
  lnx::MonotonicClock clock;
  pthread_t sleeper = pthread_self();
  signalsSeen = 0;
  std::thread interrupter([sleeper] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    pthread_kill(sleeper, SIGUSR2);
  });
  int64_t slept = sleptUs(clock, 200000);
  interrupter.join();
  sigaction(SIGUSR2, &before, nullptr);
  EXPECT_EQ(signalsSeen, 1);
  EXPECT_GE(slept, 200000);
  // Sleeping the whole time again from the signal would end near 350 ms.
  EXPECT_LT(slept, 200000 + 100000);
}

TEST(MonotonicClock, SleepRunsNothingOfTheLoop) {
  lnx::MonotonicClock clock;
  int ran = 0;
  auto count = [](gpointer n) {
    ++*static_cast<int*>(n);
    return G_SOURCE_REMOVE;
  };
  g_timeout_add(1, count, &ran);
  g_idle_add(count, &ran);
  clock.sleep(30000);
  EXPECT_EQ(ran, 0);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(ran, 2) << "both ran once the loop did";
}

}  // namespace
