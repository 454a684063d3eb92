// The Win32 clock's sleep, under Wine: nothing of the program runs during it
// (a posted message, a due timer and a message sent from another thread all
// wait for the loop), and the pre-read wait on it is never short, whichever
// way the clock sleeps.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>

#include "elements/Sleep.h"
#include "platform/win32/win32_services.h"

using Sleeping = win32::PerformanceClock::Sleeping;

namespace {

std::atomic<int> handled{0};

LRESULT CALLBACK countingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_APP || msg == WM_APP + 1 || msg == WM_TIMER) {
    ++handled;
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND messageWindow() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = countingProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"ClockWineTest";
  RegisterClassW(&wc);
  return CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         wc.hInstance, nullptr);
}

}  // namespace

TEST(PerformanceClock, TakesNoMessageWhileItSleeps) {
  HWND hwnd = messageWindow();
  ASSERT_NE(hwnd, nullptr);
  for (Sleeping how : {Sleeping::Best, Sleeping::PlainTimer}) {
    win32::PerformanceClock clock(how);
    clock.holdFineTiming();
    handled = 0;
    PostMessageW(hwnd, WM_APP, 0, 0);
    SetTimer(hwnd, 1, 10, nullptr);
    // A message sent from another thread runs only when this one takes messages.
    std::thread sender([hwnd] { SendMessageW(hwnd, WM_APP + 1, 0, 0); });
    clock.sleep(150000);
    el::Sleep::hold(clock, 50000);
    EXPECT_EQ(handled, 0) << int(how);
    KillTimer(hwnd, 1);
    MSG msg;
    DWORD until = GetTickCount() + 5000;
    while (handled < 2 && GetTickCount() < until) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    sender.join();
    EXPECT_GE(handled, 2) << int(how) << ": the posted and the sent message ran afterwards";
    clock.releaseFineTiming();
  }
  DestroyWindow(hwnd);
}

TEST(PerformanceClock, TheWaitIsNeverShortWhicheverWayItSleeps) {
  struct Case {
    const char* name;
    Sleeping how;
    bool hold;
  } cases[] = {
      {"best", Sleeping::Best, true},
      {"plain timer, resolution raised", Sleeping::PlainTimer, true},
      {"plain timer, nothing held: spins", Sleeping::PlainTimer, false},
      {"never sleeps", Sleeping::Never, true},
  };
  for (const Case& c : cases) {
    win32::PerformanceClock clock(c.how);
    if (c.hold) clock.holdFineTiming();
    int64_t freq = clock.ticksPerSecond();
    for (int64_t us : {1, 1999, 2001, 30000}) {
      for (int i = 0; i < 5; ++i) {
        int64_t t0 = clock.ticks();
        el::Sleep::hold(clock, us);
        int64_t elapsed = clock.ticks() - t0;
        EXPECT_GE(elapsed * 1000000, us * freq) << c.name << ", " << us << " us";
      }
    }
    if (c.hold) clock.releaseFineTiming();
  }
}
