// The toolkit's timers on the GLib loop behave as window-message timers: a
// tick comes after waiting input and painting, a tick due while the thread
// is busy comes once (no backlog), and a handler may stop its own timer.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/linux_toolkit.h"

namespace {

class NoResources : public el::Resources {
 public:
  std::optional<std::string> find(const std::string&, int) override { return std::nullopt; }
};

void runFor(double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(LinuxTimers, ADueTickComesAfterInputAndPainting) {
  NoResources res;
  lnx::Toolkit ui(res);
  std::vector<std::string> order;
  int id = ui.startTimer(1, [&] { order.push_back("tick"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the tick is due
  // What GTK dispatches for input (default priority) and for painting.
  g_idle_add_full(GDK_PRIORITY_REDRAW, [](gpointer o) {
    static_cast<std::vector<std::string>*>(o)->push_back("paint");
    return G_SOURCE_REMOVE;
  }, &order, nullptr);
  g_idle_add_full(G_PRIORITY_DEFAULT, [](gpointer o) {
    static_cast<std::vector<std::string>*>(o)->push_back("input");
    return G_SOURCE_REMOVE;
  }, &order, nullptr);
  while (order.size() < 3) g_main_context_iteration(nullptr, TRUE);
  ui.stopTimer(id);
  EXPECT_EQ(order, (std::vector<std::string>{"input", "paint", "tick"}));
}

TEST(LinuxTimers, ABusyHandlerGetsOneLateTickNotABacklog) {
  NoResources res;
  lnx::Toolkit ui(res);
  std::vector<std::chrono::steady_clock::time_point> ticks;
  // An 20 ms timer whose handler holds the thread 100 ms, as the RX search's
  // 80 ms timer with its 200 ms wait.
  int id = ui.startTimer(20, [&] {
    ticks.push_back(std::chrono::steady_clock::now());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  });
  runFor(0.75);
  ui.stopTimer(id);
  // A backlog would bring some 35 ticks; coalesced they come every ~100 ms.
  EXPECT_GE(ticks.size(), 3u);
  EXPECT_LE(ticks.size(), 8u);
  for (size_t i = 1; i < ticks.size(); ++i)
    EXPECT_GE(ticks[i] - ticks[i - 1], std::chrono::milliseconds(99)) << "tick " << i;
}

TEST(LinuxTimers, AHandlerMayStopItsOwnTimerAndOthersGoOn) {
  NoResources res;
  lnx::Toolkit ui(res);
  int own = 0, other = 0, id = 0;
  id = ui.startTimer(5, [&] {
    ++own;
    ui.stopTimer(id);
  });
  int otherId = ui.startTimer(5, [&] { ++other; });
  runFor(0.2);
  ui.stopTimer(otherId);
  ui.stopTimer(id);  // stopping a stopped timer does nothing
  EXPECT_EQ(own, 1);
  EXPECT_GE(other, 3);
}

}  // namespace
