// The monotonic clock's sleep: at least as long as asked, and nothing of the
// GLib loop runs meanwhile (a due timeout and an idle source both wait).
#include <gtest/gtest.h>

#include <glib.h>

#include "platform/linux/linux_services.h"

TEST(LinuxClock, SleepsAtLeastAsLongAsAskedAndRunsNothingOfTheLoop) {
  lnx::MonotonicClock clock;
  int ran = 0;
  auto count = [](gpointer n) {
    ++*static_cast<int*>(n);
    return G_SOURCE_REMOVE;
  };
  g_timeout_add(1, count, &ran);
  g_idle_add(count, &ran);
  for (int64_t us : {1, 999, 30000}) {
    int64_t t0 = clock.ticks();
    clock.sleep(us);
    EXPECT_GE(clock.ticks() - t0, us * 1000) << us;
  }
  EXPECT_EQ(ran, 0);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(ran, 2) << "both ran once the loop did";
}
